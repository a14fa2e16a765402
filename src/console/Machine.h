// What the Console asks of the machine it runs on: the keys that are ready,
// the time of day, a sleep until a later clock tick or a key, a place to show
// the screen, and a tone output. The console keeps every rule of its own (the
// screen model, when an idle poll may sleep, showing the screen before any key
// or clock read, wait or tone) and a machine only does what it is told, so a
// new machine is a short adapter.
#pragma once

#include <cstdint>
#include <string>

#include "console/Awaiting.h"
#include "console/ScreenModel.h"
#include "console/ToneOutput.h"

namespace triovang {

class Machine {
  public:
    virtual ~Machine() = default;

    // Takes the display over (consoleInit); the console then shows its screen.
    virtual void open() = 0;
    // Catches up with what came since the last look (typed bytes, signals), before
    // the console asks whether a key is ready.
    virtual void takeIn() {}
    virtual bool keyReady() = 0;
    // Takes the oldest ready key in pollKey's form; empty for a key that has no text.
    virtual std::string takeKey() = 0;
    // Drops every key typed so far, the bytes not yet decoded included. False when the
    // machine has no way of its own: the console then takes the keys one by one.
    virtual bool dropTypedKeys() { return false; }
    // Seconds since midnight on the program's clock.
    virtual double clockSeconds() = 0;
    // A key poll found none: sleeps until the tick count has changed ticks times, or a
    // key comes, and takes in what came meanwhile. With ticks 0 it may not sleep.
    virtual void idle(std::int64_t ticks) = 0;
    // Waits for n >= 1 changes of the tick count (the first may come at once); keys
    // typed meanwhile stay queued.
    virtual void waitTicks(std::int64_t n) = 0;
    // Shows the screen as the program drew it.
    virtual void show(const ScreenModel& screen) = 0;
    // Called after every operation that changed the screen or the cursor, shown or not.
    virtual void drew(const ScreenModel&) {}
    // The program now waits for this (see Awaiting.h); told once for each change.
    virtual void awaitingChanged(const Awaiting&) {}
    virtual ToneOutput& speaker() = 0;
    // Burns count units of work (the start-up pause's passes).
    virtual void busyWork(std::int64_t count);
};

// Work that the optimiser cannot remove: the start-up pause's passes on a real machine.
void burnWork(std::int64_t count);

}  // namespace triovang
