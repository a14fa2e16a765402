// The machine of a replay: it answers the program's key checks and clock reads
// from a MachineLog, so the same program code plays the recorded game again.
// Without a stage it runs as fast as the processor goes, shows nothing and is
// silent (to verify a replay). On a stage (the terminal's or the page's machine)
// it shows the screen there, sounds the tones there and keeps the game's own
// speed on the stage's clock, which stands still when the stage does (a window
// too small); Esc typed on the stage stops the playback with ReplayStopped.
// A log that does not fit the game ends the playback with ReplayBroken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/Machine.h"
#include "console/MachineLog.h"
#include "console/ReplayFault.h"
#include "console/ToneOutput.h"

namespace triovang {

// Thrown when the viewer typed Esc on the stage.
struct ReplayStopped {};

class ReplayMachine : public Machine {
  public:
    // The log and the stage outlive the machine.
    explicit ReplayMachine(const MachineLog& log, Machine* stage = nullptr);

    void open() override;
    void takeIn() override;
    bool keyReady() override;
    std::string takeKey() override;
    bool dropTypedKeys() override;
    double clockSeconds() override;
    void idle(std::int64_t ticks) override;
    void waitTicks(std::int64_t n) override;
    void show(const ScreenModel& screen) override;
    void drew(const ScreenModel& screen) override;
    ToneOutput& speaker() override;
    void busyWork(std::int64_t) override {}

    // After the game's end: throws ReplayBroken when the log still holds entries or a
    // key the game did not take.
    void checkFinished() const;
    // Game ticks since the start, as the replay's clock stands.
    std::int64_t tick() const { return modelTick_; }

  private:
    class Silence : public ToneOutput {
      public:
        void play(Tone) override {}
        void drain() override {}
    };

    // Counts a read; the entry that belongs to it, or nullptr.
    const LogEntry* read(LogEntryKind kind);
    [[noreturn]] void broken(ReplayFault fault, std::int64_t number) const;
    void setTick(std::int64_t tick);
    // On a stage: waits until its clock has gone as far as the game's.
    void keepPace();
    void watchStage();

    const MachineLog& log_;
    Machine* stage_;
    Silence silence_;
    std::size_t next_ = 0;     // the next entry
    std::uint32_t reads_ = 0;  // since the last entry
    std::int64_t modelTick_ = 0;
    std::int64_t floorTick_ = 0;  // the clock has reached at least this tick
    bool keyHeld_ = false;
    std::string heldKey_;
    std::size_t heldEntry_ = 0;
    // The stage's clock: its tick of the day when the playback began, and how far it went.
    bool paced_ = false;
    std::int64_t stageLastTick_ = 0;
    std::int64_t stageTicks_ = 0;
};

}  // namespace triovang
