// What a recorded game read from its machine, as a replay plays it back: the
// state it started from and every answer of the keyboard and the clock that
// differed from what a plain machine would have answered (doc/replay-format.md
// tells the rules). The recorder writes it; the replay machine answers from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace triovang {

// A key check that found a key ready, or a clock read that the model did not foresee.
enum class LogEntryKind : std::uint8_t { key, clock };

struct LogEntry {
    LogEntryKind kind = LogEntryKind::key;
    // The clock at this read, in ticks since the game's start; never below the entry before.
    std::int64_t tick = 0;
    // The reads (clock reads and key checks) between the entry before and this one.
    std::uint32_t readsBefore = 0;
    // A key entry's key as pollKey returns it; empty for a key without a text.
    std::string key;
};

struct MachineLog {
    std::uint64_t generatorState = 0;
    // The clock's tick of the day when the game started.
    std::int64_t startTick = 0;
    // How the machine answered the program's request to empty its key queue.
    bool machineDropsKeys = true;
    std::vector<LogEntry> entries;
};

// The longest game a log may span: two days of ticks.
constexpr std::int64_t longestLoggedGame = 2 * 1573040;

}  // namespace triovang
