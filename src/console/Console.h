// The Console: the 80 x 25 colour text screen, the key queue, timed waits,
// queued speaker tones, the clock and random numbers. Every screen of the
// program reaches the machine only through it. It keeps the rules on every
// machine alike: the screen model, when an idle key poll may sleep, showing
// what was drawn before any key or clock read, wait or tone; the Machine it
// runs on supplies keys, clock, sleeps, the real screen and the speaker.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/Awaiting.h"
#include "console/GameRecorder.h"
#include "console/IdleRule.h"
#include "console/Machine.h"
#include "console/Random.h"
#include "console/ScreenModel.h"

namespace triovang {

// Thrown by endProgram once the tones have sounded; main lets RAII restore the terminal.
struct ProgramEnded {};

class Console {
  public:
    // The machine outlives the console.
    explicit Console(Machine& machine) : machine_(machine) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void consoleInit();
    void setColour(int foreground, int background);
    void clearScreen();
    void locate(int row, int column);
    void locate(int row, int column, bool cursorVisible);
    // A row and a visibility would place the cursor in column 1: the column is always given.
    void locate(int row, bool cursorVisible) = delete;
    void printText(std::string_view text);
    void printNewLine();
    void printFormatted(std::string_view picture, double number);
    int readCellChar(int row, int column) const;
    std::string pollKey();
    bool keyWaiting();
    // Drops every key typed so far: what the queue holds and what the machine still holds
    // undecoded, so that nothing typed before a screen acts on it.
    void flushKeys();
    void waitSeconds(double seconds);
    void soundTone(double frequency, double ticks);
    float timerSeconds();
    // For the next key poll only: keys apart, nothing the program does changes while
    // timerSeconds() reads less than this, so an idle poll may sleep until then.
    void nothingDueBefore(double reading);
    // For the next key poll only: the loop repeats a step at once, so the poll must not sleep.
    void dueAtOnce() { idleRule_.dueAtOnce(); }
    double randomUnit() { return random_.unit(); }
    void seedRandom(double seed) { random_.seed(seed); }
    std::uint64_t generatorState() const { return random_.state(); }
    void setGeneratorState(std::uint64_t state) { random_.setState(state); }
    // Records what the program reads from the machine from now on (see GameRecorder),
    // until finishRecording, which gives the log, or nothing when a replay could not
    // give the same answers back.
    void startRecording();
    std::optional<MachineLog> finishRecording();
    std::string spaces(int n);
    std::string repeatChar(int n, int code);
    // What the program waits for from now on, told the machine when it changes.
    void await(const Awaiting& what);
    const Awaiting& awaiting() const { return awaiting_; }
    // Waits for the queued tones, throws ProgramEnded; the machine's owner restores the display.
    [[noreturn]] void endProgram();

    // Burns count units of work that the optimiser cannot remove (the start-up pause).
    void spin(std::int64_t count);

    // Out-of-range arguments change nothing and report code 5 here (the error trap).
    void setArgumentErrorHandler(std::function<void(int)> handler) {
        argumentError_ = std::move(handler);
    }

    const ScreenModel& screen() const { return screen_; }
    // The tick of the day the program's last clock read gave: what its screen belongs to.
    std::int64_t tickLastRead() const { return tickLastRead_; }

  private:
    // The program drew: its loop is doing something, so no idle poll sleeps before it polls.
    void changed();
    // True when a key is ready, after as long an idle sleep as the idle rule allows.
    bool lookForKey();
    // Moves the keys the machine has ready into the key queue; those beyond its capacity
    // are dropped.
    void takeReadyKeys();
    // Asks the machine whether a key is ready, and tells the recorder.
    bool checkKey();
    // Ticks since midnight.
    std::int64_t clockTick();
    // What one step of the program drew reaches the machine in one go, before the
    // program next reads a key or the clock, waits, or sounds a tone: nothing in
    // between takes a visible time, and the machine is given a fraction of the work.
    void showDrawn();
    void raiseArgumentError() const;

    Machine& machine_;
    ScreenModel screen_;
    Random random_;
    IdleRule idleRule_;
    std::optional<GameRecorder> recorder_;
    std::int64_t tickLastRead_ = 0;
    bool drawnUnshown_ = false;
    Awaiting awaiting_;
    std::function<void(int)> argumentError_;
    // The keys typed and not taken yet, at most keys::queueCapacity of them on every machine.
    std::deque<std::string> keys_;
    // While a game is recorded: the keys that were queued when it started, not taken yet.
    std::deque<std::string> heldBack_;
};

// A console with a machine of its own. The machine is a base, so it is built before the
// console that uses it and taken apart after it.
template <class OwnMachine>
class ConsoleOn : private OwnMachine, public Console {
  public:
    template <class... Args>
    explicit ConsoleOn(Args&&... args)
        : OwnMachine(std::forward<Args>(args)...), Console(static_cast<OwnMachine&>(*this)) {}
};

// The text printFormatted prints: the rounded number right-aligned in as many
// places as the picture has '#', or in full behind a '%' when it does not fit.
std::string formatNumber(std::string_view picture, double number);

}  // namespace triovang
