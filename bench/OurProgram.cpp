// Drives our program: title screen, main menu left alone, a game left alone,
// arrow keys in the game, Esc back to the menu, then quits through the menu.
#include <string_view>
#include <vector>

#include "Measurements.h"
#include "Runs.h"
#include "Statistics.h"
#include "TempDir.h"

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view scoreFileName = "TRIOVANG.HS";
constexpr std::string_view titleLastText = "[Esc] = Einde";
constexpr std::string_view menuText = "Maak Uw keuze";
constexpr std::string_view gameText = "Score :";
constexpr std::string_view playKey = "1";
constexpr std::string_view quitKey = "9";
constexpr std::string_view spaceKey = " ";
constexpr auto titleTimeout = 15s;
constexpr auto screenTimeout = 5s;
constexpr auto settle = 500ms;
constexpr auto quitTimeout = 3s;

bool enterGame(PtyProcess& program) {
    program.clearOutput();
    program.send(playKey);
    if (!waitForText(program, gameText, screenTimeout)) return false;
    drainFor(program, settle);
    return true;
}

void measureEscape(PtyProcess& program, const RunSettings& settings, Figures& figures) {
    std::vector<double> escapes;
    for (int round = 0; round < settings.escapeRounds; ++round) {
        if (round > 0 && !enterGame(program)) {
            figures.notes.push_back("the game did not start again after Esc");
            break;
        }
        const auto ms = escapeLatencyMs(program, menuText, screenTimeout);
        if (!ms) {
            figures.notes.push_back("Esc in a game did not bring back the menu within 5 s");
            break;
        }
        escapes.push_back(*ms);
        drainFor(program, settle);
    }
    figures.escSamples = static_cast<int>(escapes.size());
    figures.escMedianMs = quantile(escapes, 0.5);
    figures.escMaxMs = quantile(escapes, 1.0);
}

// Each step needs the screen the one before reached; the first that fails ends the run.
void drive(PtyProcess& program, const RunSettings& settings, Figures& figures) {
    const auto title = waitForText(program, titleLastText, titleTimeout);
    if (!title) {
        figures.notes.push_back("the title screen did not show \"[Esc] = Einde\" within 15 s");
        return;
    }
    figures.startSeconds = secondsBetween(program.startTime(), *title);
    drainFor(program, settle);
    program.clearOutput();
    program.send(spaceKey);
    if (!waitForText(program, menuText, screenTimeout)) {
        figures.notes.push_back("Space on the title screen did not show the main menu");
        return;
    }
    drainFor(program, settle);
    figures.menu = measureIdle(program, settings.idleInterval);
    if (!enterGame(program)) {
        figures.notes.push_back("\"1\" in the main menu did not show the game screen");
        return;
    }
    figures.game = measureIdle(program, settings.idleInterval);
    measureKeyLatency(program, KeyLatencyPlan{}, figures);
    measureEscape(program, settings, figures);
}

void quitThroughMenu(PtyProcess& program) {
    program.send(quitKey);
    const auto deadline = Clock::now() + quitTimeout;
    while (!program.exited() && Clock::now() < deadline) drainFor(program, 20ms);
}

}  // namespace

Figures benchmarkOurs(const std::filesystem::path& binary, const std::filesystem::path& dataDir,
                      const RunSettings& settings) {
    Figures figures;
    const TempDir directory;
    std::error_code error;
    std::filesystem::copy_file(dataDir / scoreFileName, directory.path() / scoreFileName, error);
    if (error) figures.notes.push_back("no score file to copy; run without one");
    PtyProcess program(
        Launch{{binary.string()}, directory.path().string(), benchEnvironment(directory.path())});
    drive(program, settings, figures);
    recordRunEnd(program, figures);
    quitThroughMenu(program);
    return figures;
}

}  // namespace triovang::bench
