// Records a game as a MachineLog while it is played: the Console tells it every
// answer the machine gives (the clock reads, the key checks, the keys taken, the
// sleeps and waits) and it keeps what a replay needs to give the same answers in
// the same order. It keeps the same model tick as the replay machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/MachineLog.h"

namespace triovang {

class GameRecorder {
  public:
    GameRecorder(std::uint64_t generatorState, double clockSeconds);

    void clockRead(double clockSeconds);
    // A key check; clockSeconds is the machine's clock at that moment (read for the log alone).
    void keyChecked(bool ready, double clockSeconds);
    void keyTaken(const std::string& key);
    void keysDropped(bool byMachine);
    void idled(std::int64_t ticks);
    void waited(std::int64_t ticks);

    // False when the game read something a replay cannot give back (a machine that
    // answered a request to empty its queue in two ways, or a game of more than two days).
    bool faithful() const { return faithful_; }
    MachineLog finish();

  private:
    std::int64_t gameTick(double clockSeconds);
    void entry(LogEntryKind kind, std::int64_t tick);

    MachineLog log_;
    std::int64_t lastDayTick_ = 0;
    std::int64_t realTick_ = 0;   // game ticks as the machine's clock gives them
    std::int64_t modelTick_ = 0;  // what a replay's clock reads without an entry
    std::uint32_t reads_ = 0;     // since the last entry
    bool keyHeld_ = false;        // a logged key is ready and not yet taken
    std::size_t heldEntry_ = 0;
    bool dropAnswered_ = false;
    bool faithful_ = true;
};

}  // namespace triovang
