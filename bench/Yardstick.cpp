// Drives the yardstick game the same way as far as it applies: its start
// screen (a menu), the menu left alone, a game left alone and arrow keys in it.
#include <unistd.h>

#include <string_view>

#include "Measurements.h"
#include "Runs.h"

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view playKey = "\r";  // the first menu entry starts a game
constexpr std::string_view gameText = "Level:";
constexpr auto screenQuiet = 500ms;
constexpr auto startTimeout = 10s;
constexpr auto screenTimeout = 5s;
constexpr auto settle = 500ms;

void fail(Run& run, std::string note) {
    run.figures.notes.push_back(std::move(note));
    run.onTrack = false;
}

}  // namespace

std::unique_ptr<Run> startYardstick() {
    if (access(yardstickBinary, X_OK) != 0) return nullptr;
    auto run = std::make_unique<Run>();
    const auto& directory = run->directory.path();
    run->program = std::make_unique<PtyProcess>(
        Launch{{yardstickBinary}, directory.string(), benchEnvironment(directory)});
    return run;
}

void yardstickToMenu(Run& run) {
    PtyProcess& program = *run.program;
    const auto shown = waitForQuietScreen(program, screenQuiet, startTimeout);
    if (!shown) return fail(run, "the start screen did not settle within 10 s");
    run.figures.startSeconds = secondsBetween(program.startTime(), *shown);
}

void yardstickToGame(Run& run) {
    if (!run.onTrack) return;
    PtyProcess& program = *run.program;
    program.clearOutput();
    program.send(playKey);
    if (!waitForText(program, gameText, screenTimeout))
        return fail(run, "Enter in the menu did not start a game");
    drainFor(program, settle);
}

void yardstickKeys(Run& run) {
    if (run.onTrack) measureKeyLatency(*run.program, KeyLatencyPlan{}, run.figures);
}

void yardstickEnd(Run& run) {
    recordRunEnd(*run.program, run.figures);
}

}  // namespace triovang::bench
