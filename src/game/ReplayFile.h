// The replay file (doc/replay-format.md): a game's start state and its machine
// log, with the score it ended with, when it was played and the player's name.
// Reading one faces untrusted bytes: bounded, every fault its own ReplayError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/MachineLog.h"
#include "console/ReplayFault.h"

namespace triovang {

// A reader refuses a larger file unread.
constexpr std::size_t maxReplayBytes = 1 << 20;
constexpr std::uint8_t replayFormatVersion = 1;
constexpr std::size_t longestReplayName = 15;

// What a game starts from besides the Board: the random generator's state (a world
// game's "seed"), the clock and the two program-wide times that outlive a game.
struct GameStart {
    std::uint64_t generatorState = 0;
    std::int64_t startTick = 0;  // tick of the day
    float lastSpawnTime = 0;
    float lastCaptureTime = 0;
};

struct ReplayFile {
    std::uint8_t ruleVersion = 0;
    GameStart start;
    MachineLog log;  // log.generatorState and log.startTick are start's
    bool endedByEsc = false;
    std::int32_t score = 0;
    std::int64_t playedAt = 0;  // seconds since 1970 (UTC); 0 when not known
    std::string name;           // code page 437, at most longestReplayName bytes
};

struct ParsedReplay {
    std::optional<ReplayFile> replay;
    ReplayError error;
};

std::vector<std::uint8_t> encodeReplay(const ReplayFile& replay);
ParsedReplay parseReplay(std::span<const std::uint8_t> bytes);

// The CRC-32 of the format's check sum.
std::uint32_t replayChecksum(std::span<const std::uint8_t> bytes);

}  // namespace triovang
