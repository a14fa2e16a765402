// Drives the yardstick game the same way as far as it applies: its start
// screen (a menu), the menu left alone, a game left alone and arrow keys in it.
#include <unistd.h>

#include <string_view>

#include "Measurements.h"
#include "Runs.h"
#include "TempDir.h"

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view playKey = "\r";  // the first menu entry starts a game
constexpr std::string_view gameText = "Level:";
constexpr auto screenQuiet = 500ms;
constexpr auto startTimeout = 10s;
constexpr auto screenTimeout = 5s;
constexpr auto settle = 500ms;

void drive(PtyProcess& program, const RunSettings& settings, Figures& figures) {
    const auto shown = waitForQuietScreen(program, screenQuiet, startTimeout);
    if (!shown) {
        figures.notes.push_back("the start screen did not settle within 10 s");
        return;
    }
    figures.startSeconds = secondsBetween(program.startTime(), *shown);
    figures.menu = measureIdle(program, settings.idleInterval);
    program.clearOutput();
    program.send(playKey);
    if (!waitForText(program, gameText, screenTimeout)) {
        figures.notes.push_back("Enter in the menu did not start a game");
        return;
    }
    drainFor(program, settle);
    figures.game = measureIdle(program, settings.idleInterval);
    measureKeyLatency(program, KeyLatencyPlan{}, figures);
}

}  // namespace

std::optional<Figures> benchmarkYardstick(const RunSettings& settings) {
    if (access(yardstickBinary, X_OK) != 0) return std::nullopt;
    Figures figures;
    const TempDir directory;
    PtyProcess program(
        Launch{{yardstickBinary}, directory.path().string(), benchEnvironment(directory.path())});
    drive(program, settings, figures);
    recordRunEnd(program, figures);
    return figures;
}

}  // namespace triovang::bench
