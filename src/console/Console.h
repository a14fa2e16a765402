// The Console: the 80 x 25 colour text screen, the key queue, timed waits,
// queued speaker tones, the clock and random numbers. Every screen of the
// program reaches the machine only through this interface. The screen rules
// live in the shared ScreenModel; backends supply keys, clock and tones.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/IdleRule.h"
#include "console/Random.h"
#include "console/ScreenModel.h"

namespace triovang {

// Thrown by endProgram once the tones have sounded; main lets RAII restore the terminal.
struct ProgramEnded {};

class Console {
  public:
    virtual ~Console() = default;

    virtual void consoleInit() = 0;
    void setColour(int foreground, int background);
    void clearScreen();
    void locate(int row, int column);
    void locate(int row, int column, bool cursorVisible);
    void printText(std::string_view text);
    void printNewLine();
    void printFormatted(std::string_view picture, double number);
    int readCellChar(int row, int column) const;
    virtual std::string pollKey() = 0;
    virtual bool keyWaiting() = 0;
    // Drops every key typed so far: what the queue holds and what the backend still holds
    // undecoded, so that nothing typed before a screen acts on it.
    virtual void flushKeys();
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
    std::string spaces(int n);
    std::string repeatChar(int n, int code);
    // Waits for the queued tones, lets the backend restore the display, throws ProgramEnded.
    [[noreturn]] void endProgram();

    // Burns count units of work that the optimiser cannot remove (the start-up pause).
    virtual void spin(std::int64_t count) = 0;

    // Out-of-range arguments change nothing and report code 5 here (the error trap).
    void setArgumentErrorHandler(std::function<void(int)> handler) {
        argumentError_ = std::move(handler);
    }

    const ScreenModel& screen() const { return screen_; }

  protected:
    // Waits until every queued tone has sounded and silences the speaker.
    virtual void drainTones() = 0;
    // Called after every operation that changed the screen or the cursor.
    virtual void present() {}
    // Ticks since midnight.
    virtual std::int64_t clockTick() = 0;
    // Waits for n changes of the tick count (the first may come at once).
    virtual void waitTicks(std::int64_t n) = 0;
    // Appends a tone; waits only while 32 tones are pending.
    virtual void queueTone(double frequency, double ticks) = 0;

    // The program drew: its loop is doing something, so no idle poll sleeps before it polls.
    void changed() {
        idleRule_.activity();
        present();
    }
    IdleRule& idleRule() { return idleRule_; }
    void raiseArgumentError() const;

  private:
    ScreenModel screen_;
    Random random_;
    IdleRule idleRule_;
    std::function<void(int)> argumentError_;
};

// Work that the optimiser cannot remove: the start-up pause's passes on a real machine.
void burnWork(std::int64_t count);

// The text printFormatted prints: the rounded number right-aligned in as many
// places as the picture has '#', or in full behind a '%' when it does not fit.
std::string formatNumber(std::string_view picture, double number);

}  // namespace triovang
