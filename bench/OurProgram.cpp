// Drives our program: title screen, main menu left alone, a game left alone,
// arrow keys in the game, Esc back to the menu, then quits through the menu.
#include <string_view>
#include <vector>

#include "Measurements.h"
#include "Runs.h"
#include "Statistics.h"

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
constexpr std::string_view escapeKey = "\x1b";
// Neither an arrow nor Esc: the game answers it with the refusal beep at once.
constexpr std::string_view refusedKey = "x";
// Eleven presses are enough from any row, as the top is at most ten steps away.
constexpr int boardRows = 11;
constexpr auto titleTimeout = 15s;
constexpr auto screenTimeout = 5s;
constexpr auto settle = 500ms;
constexpr auto quitTimeout = 3s;

// Expects the main menu on screen. The output is cleared first so that the score line of an
// earlier game cannot pass for the new one, and the pause lets the rest of the screen arrive
// before anything is measured.
bool enterGame(PtyProcess& program) {
    program.clearOutput();
    program.send(playKey);
    if (!waitForText(program, gameText, screenTimeout)) return false;
    drainFor(program, settle);
    return true;
}

// Keeps the reason for the report and takes the run off track; the steps that check onTrack then
// do nothing, so one failure does not spread into false figures.
void fail(Run& run, std::string note) {
    run.figures.notes.push_back(std::move(note));
    run.onTrack = false;
}

// Puts the run's own directory in place of the first {dir}: with /tmp/r, "A={dir}/b" becomes
// "A=/tmp/r/b". An entry without the mark is returned as it is.
std::string withDirectory(std::string entry, const std::filesystem::path& directory) {
    const std::string mark = "{dir}";
    if (auto at = entry.find(mark); at != std::string::npos)
        entry.replace(at, mark.size(), directory.string());
    return entry;
}

}  // namespace

std::unique_ptr<Run> startOurs(const std::filesystem::path& binary,
                               const std::filesystem::path& dataDir,
                               const std::vector<std::string>& extraEnvironment) {
    auto run = std::make_unique<Run>();
    const auto& directory = run->directory.path();
    std::error_code error;
    // The program works on a copy in the run's directory, so the file in dataDir stays as it was.
    // The error code form does not throw when the copy fails; the run goes on with a note.
    std::filesystem::copy_file(dataDir / scoreFileName, directory / scoreFileName, error);
    if (error) run->figures.notes.push_back("no score file to copy; run without one");
    // The extra entries follow the common ones, with {dir} filled in, and together they are the
    // child's whole environment.
    auto environment = benchEnvironment(directory);
    for (const auto& entry : extraEnvironment)
        environment.push_back(withDirectory(entry, directory));
    run->program =
        std::make_unique<PtyProcess>(Launch{{binary.string()}, directory.string(), environment});
    return run;
}

void oursToMenu(Run& run) {
    PtyProcess& program = *run.program;
    const auto title = waitForText(program, titleLastText, titleTimeout);
    if (!title) return fail(run, "the title screen did not show \"[Esc] = Einde\" within 15 s");
    // Counts from the launch to the read that completed the title's text, before the pause below
    // adds to it.
    run.figures.startSeconds = secondsBetween(program.startTime(), *title);
    drainFor(program, settle);
    // Cleared before Space is sent, so the menu text has to come from the answer to it.
    program.clearOutput();
    program.send(spaceKey);
    if (!waitForText(program, menuText, screenTimeout))
        return fail(run, "Space on the title screen did not show the main menu");
    drainFor(program, settle);
}

// Needs the main menu on screen, as oursToMenu or the Esc in oursNewGame leaves it.
void oursToGame(Run& run) {
    if (run.onTrack && !enterGame(*run.program))
        fail(run, "\"1\" in the main menu did not show the game screen");
}

// Starts in a game and, if all goes well, ends in a new one, so that later steps find the game
// they need.
void oursKeysAndEscape(Run& run, const RunSettings& settings) {
    if (!run.onTrack) return;
    PtyProcess& program = *run.program;
    Figures& figures = run.figures;
    measureKeyLatency(program, KeyLatencyPlan{}, figures);
    std::vector<double> escapes;
    for (int round = 0; round < settings.escapeRounds; ++round) {
        // The first round leaves the game already running; later ones start their own. Three
        // rounds make two starts here and one more after the loop.
        if (round > 0 && !enterGame(program)) {
            fail(run, "the game did not start again after Esc");
            break;
        }
        const auto ms = escapeLatencyMs(program, menuText, screenTimeout);
        if (!ms) {
            fail(run, "Esc in a game did not bring back the menu within 5 s");
            break;
        }
        escapes.push_back(*ms);
        drainFor(program, settle);
    }
    // Rounds finished before a failure still count, and the sample count tells how many there
    // were.
    figures.escSamples = static_cast<int>(escapes.size());
    figures.escMedianMs = quantile(escapes, 0.5);
    figures.escMaxMs = quantile(escapes, 1.0);
    if (run.onTrack && !enterGame(program))
        fail(run, "the game did not start after the Esc rounds");
}

void oursToneStart(Run& run) {
    if (run.onTrack) measureToneStart(*run.program, refusedKey, ToneStartPlan{}, run.figures);
}

// The box goes to the top of the board, one Up at a time (the board has 11 rows), so that
// every later Up is refused with a beep at once.
void oursBoxToTop(Run& run) {
    if (!run.onTrack) return;
    PtyProcess& program = *run.program;
    for (int press = 0; press < boardRows; ++press) {
        program.send(program.arrowKey('A'));
        // A short pause after each press lets the program answer one step before the next arrives.
        drainFor(program, 30ms);
    }
    drainFor(program, settle);
}

// Relies on oursBoxToTop having run for these games, since Up beeps at once only when the box
// cannot move. The pointers are borrowed from the runs, which must outlive the call.
void oursKeyToSink(const std::vector<Run*>& runs, SinkListener& sink) {
    std::vector<PtyProcess*> programs;
    std::vector<Figures*> figures;
    for (Run* run : runs) {
        if (!run->onTrack) continue;
        // Both lists grow together, so index p means the same run in each after runs off track are
        // left out.
        programs.push_back(run->program.get());
        figures.push_back(&run->figures);
    }
    measureKeyToSink(
        programs, sink, [](const PtyProcess& program) { return program.arrowKey('A'); },
        KeyToSinkPlan{}, figures);
}

void oursNewGame(Run& run) {
    if (!run.onTrack) return;
    PtyProcess& program = *run.program;
    // The menu shown before this game may still be in the output; cleared, it cannot be taken for
    // the answer to Esc.
    program.clearOutput();
    program.send(escapeKey);
    if (!waitForText(program, menuText, screenTimeout))
        return fail(run, "Esc in a game did not bring back the menu");
    drainFor(program, settle);
    oursToGame(run);
}

// From a game: Esc to the menu, then its quit choice.
void oursQuit(Run& run) {
    PtyProcess& program = *run.program;
    // Comes before the quit keys: afterwards a normal end would be noted as an early one, and the
    // process whose memory is read would be gone.
    recordRunEnd(program, run.figures);
    program.send(escapeKey);
    drainFor(program, settle);
    program.send(quitKey);
    // A program still running after 3 s is left to PtyProcess, which ends its child when the
    // object goes.
    const auto deadline = Clock::now() + quitTimeout;
    while (!program.exited() && Clock::now() < deadline) drainFor(program, 20ms);
}

}  // namespace triovang::bench
