#include "console/GameRecorder.h"

#include "console/Clock.h"

namespace triovang {

GameRecorder::GameRecorder(std::uint64_t generatorState, double clockSeconds) {
    log_.generatorState = generatorState;
    lastDayTick_ = tickAt(clockSeconds);
    log_.startTick = lastDayTick_;
}

// The tick of the day restarts at midnight; the log counts on.
std::int64_t GameRecorder::gameTick(double clockSeconds) {
    std::int64_t dayTick = tickAt(clockSeconds);
    realTick_ += ((dayTick - lastDayTick_) % ticksPerDay + ticksPerDay) % ticksPerDay;
    lastDayTick_ = dayTick;
    if (realTick_ > longestLoggedGame) faithful_ = false;
    return realTick_;
}

void GameRecorder::entry(LogEntryKind kind, std::int64_t tick) {
    log_.entries.push_back(LogEntry{kind, tick, reads_, {}});
    reads_ = 0;
    modelTick_ = tick;
}

void GameRecorder::clockRead(double clockSeconds) {
    std::int64_t tick = gameTick(clockSeconds);
    if (tick != modelTick_) {
        entry(LogEntryKind::clock, tick);
    } else {
        ++reads_;
    }
}

// A key that stays ready for more checks before it is taken has its one entry.
void GameRecorder::keyChecked(bool ready, double clockSeconds) {
    if (ready && !keyHeld_) {
        entry(LogEntryKind::key, gameTick(clockSeconds));
        keyHeld_ = true;
        heldEntry_ = log_.entries.size() - 1;
    } else {
        ++reads_;
    }
}

void GameRecorder::keyTaken(const std::string& key) {
    if (!keyHeld_) {
        faithful_ = false;
        return;
    }
    log_.entries[heldEntry_].key = key;
    keyHeld_ = false;
}

// A key the machine dropped keeps the entry of its arrival, without a text.
void GameRecorder::keysDropped(bool byMachine) {
    if (!dropAnswered_) {
        log_.machineDropsKeys = byMachine;
        dropAnswered_ = true;
    } else if (log_.machineDropsKeys != byMachine) {
        faithful_ = false;
    }
    if (byMachine) keyHeld_ = false;
}

void GameRecorder::idled(std::int64_t ticks) {
    if (ticks > 0) modelTick_ += ticks;
}

void GameRecorder::waited(std::int64_t ticks) {
    modelTick_ += ticks;
}

MachineLog GameRecorder::finish() {
    return std::move(log_);
}

}  // namespace triovang
