// Why a replay cannot be played: a fault of the file, found when it is read, or
// of the game it holds, found when it is played. Each has its own message, one
// line in Dutch, for the player and for a server's answer.
#pragma once

#include <cstdint>
#include <string>

namespace triovang {

enum class ReplayFault : std::uint8_t {
    none,
    unreadable,     // the file could not be read at all
    tooLarge,       // more than maxReplayBytes
    notReplay,      // no magic
    newerFormat,    // a format version above ours (number: that version)
    truncated,      // ends before its last entry and check sum
    damaged,        // the check sum does not match
    otherRules,     // another rule version (number: that version)
    badHeader,      // a header field out of range
    badEntry,       // an entry that breaks the format (number: the entry, from 1)
    trailingBytes,  // bytes after the check sum
    tooLong,        // more ticks than a log may span
    wrongRead,      // an entry at a read of the other kind (number: the entry)
    clockBack,      // an entry whose tick the clock has already passed (number: the entry)
    keyNotTaken,    // a key the game never took (number: the entry)
    entriesLeft,    // entries after the game's end (number: how many)
    endsEarly,      // the game asks for more after the last entry
    wrongScore,     // the header's score is not the game's (number: the game's score)
};

struct ReplayError {
    ReplayFault fault = ReplayFault::none;
    std::int64_t number = 0;
    explicit operator bool() const { return fault != ReplayFault::none; }
};

// The message, e.g. "beschadigd: het controlegetal klopt niet".
std::string describe(const ReplayError& error);

// What the replay machine throws when the game it plays does not fit the log.
struct ReplayBroken {
    ReplayError error;
};

}  // namespace triovang
