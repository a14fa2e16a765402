/*
 * Turns a ReplayFile into bytes and back. encodeReplay writes a fixed header, the name, a count,
 * the log entries with their ticks as differences, and a closing check sum through Writer.
 * parseReplay settles size, magic and format version, then parseBody walks the same layout through
 * Reader and returns either a replay or a fault. Both directions share the kind numbers and size
 * constants, so a change of layout has to be made in both and calls for a new format version.
 */
#include "game/ReplayFile.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/Clock.h"
#include "console/Keys.h"
#include "game/RuleVersion.h"

namespace triovang {
namespace {

constexpr std::array<std::uint8_t, 4> magic = {0x54, 0x52, 0x56, 0x1A};
// The fixed part before the name: 4 bytes of magic, 4 single bytes, 8 for the generator, four
// fields of 4 and 8 for playedAt.
constexpr std::size_t headerBytes = 40;
constexpr std::size_t checksumBytes = 4;
constexpr std::uint8_t flagMachineDropsKeys = 1;
constexpr std::uint8_t flagEndedByEsc = 2;
constexpr std::uint8_t knownFlags = flagMachineDropsKeys | flagEndedByEsc;
// An entry's head byte holds its kind in the low three bits and the ticks since the previous entry
// in the high five.
constexpr unsigned kindBits = 3;
constexpr unsigned kindMask = 7;
// The largest value five bits hold, used as a mark: a varint with the ticks beyond 31 follows the
// head byte.
constexpr std::int64_t shortTickLimit = 31;
constexpr int longestVarint = 5;

// These numbers are stored in the file. The first five double as indexes into namedKeys, so both
// orders must agree, and the eight kinds fill the three bits completely.
enum Kind : std::uint8_t { up, down, left, right, escape, otherKey, noText, clock };

const std::array<const std::string*, 5> namedKeys = {&keys::up, &keys::down, &keys::left,
                                                     &keys::right, &keys::escape};

// The clock test comes first, so a clock entry's key is not looked at.
std::uint8_t kindOf(const LogEntry& entry) {
    if (entry.kind == LogEntryKind::clock) return clock;
    if (entry.key.empty()) return noText;
    for (std::size_t k = 0; k < namedKeys.size(); ++k) {
        if (entry.key == *namedKeys[k]) return static_cast<std::uint8_t>(k);
    }
    return otherKey;
}

class Writer {
  public:
    void byte(std::uint8_t b) { out_.push_back(b); }
    // Lowest byte first: 0x1234 in two bytes becomes 34 12.
    void little(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // Seven bits per byte, lowest group first, with the high bit set while more follow: 300
    // becomes AC 02.
    void varint(std::uint64_t value) {
        while (value >= 0x80) {
            byte(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<std::uint8_t>(value));
    }
    std::vector<std::uint8_t>& bytes() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

// Reads within a span; running out is the one fault it knows, which the caller reports.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool byte(std::uint8_t& b) {
        if (at_ >= bytes_.size()) return false;
        b = bytes_[at_++];
        return true;
    }
    // The whole width is tested before the first byte is taken, so a failed read leaves the
    // position and value as they were.
    bool little(std::uint64_t& value, int bytes) {
        if (bytes_.size() - at_ < static_cast<std::size_t>(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{bytes_[at_++]} << (8 * i);
        return true;
    }
    // ok false: ran out; overlong true: a form longer than needed or above 2^32 - 1.
    bool varint(std::uint64_t& value, bool& bad) {
        value = 0;
        for (int i = 0; i < longestVarint; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            value |= std::uint64_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0) {
                // A closing zero byte adds nothing, so 80 00 is refused as a longer form of 00.
                // Five groups carry 35 bits, hence the separate test against 32.
                bad = (i > 0 && b == 0) || value > 0xFFFFFFFFull;
                return true;
            }
        }
        // The fifth byte still announced another one.
        bad = true;
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The number gives the fault its detail: the entry counted from one, or the format or rule version
// found.
ParsedReplay fault(ReplayFault f, std::int64_t number = 0) {
    return ParsedReplay{std::nullopt, ReplayError{f, number}};
}

float floatFrom(std::uint64_t bits) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

}  // namespace

// The table is built on the first call and kept. It holds the result of eight single-bit steps for
// each byte value, so the loop below handles a whole byte per lookup. Empty input gives 0.
std::uint32_t replayChecksum(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Entries must be in order of tick, since a negative difference has no form in the file. The
// generator state and start tick are taken from replay.start, not from the log's copies.
std::vector<std::uint8_t> encodeReplay(const ReplayFile& replay) {
    Writer w;
    for (std::uint8_t b : magic) w.byte(b);
    w.byte(replayFormatVersion);
    w.byte(replay.ruleVersion);
    std::uint8_t flags = (replay.log.machineDropsKeys ? flagMachineDropsKeys : 0) |
                         (replay.endedByEsc ? flagEndedByEsc : 0);
    w.byte(flags);
    // Cut to the length parseBody accepts, which also keeps the size within its single byte.
    std::string name = replay.name.substr(0, longestReplayName);
    w.byte(static_cast<std::uint8_t>(name.size()));
    w.little(replay.start.generatorState, 8);
    w.little(static_cast<std::uint64_t>(replay.start.startTick), 4);
    w.little(std::bit_cast<std::uint32_t>(replay.start.lastSpawnTime), 4);
    w.little(std::bit_cast<std::uint32_t>(replay.start.lastCaptureTime), 4);
    w.little(static_cast<std::uint32_t>(replay.score), 4);
    w.little(static_cast<std::uint64_t>(replay.playedAt), 8);
    for (char c : name) w.byte(static_cast<std::uint8_t>(c));
    w.varint(replay.log.entries.size());
    std::int64_t lastTick = 0;
    for (const LogEntry& entry : replay.log.entries) {
        std::uint8_t kind = kindOf(entry);
        std::int64_t delta = entry.tick - lastTick;
        lastTick = entry.tick;
        // A difference of 5 fits in the head byte. 40 is stored as 31 and a varint 9, and 31
        // itself needs a varint 0.
        std::int64_t shortDelta = delta < shortTickLimit ? delta : shortTickLimit;
        w.byte(static_cast<std::uint8_t>(kind | (shortDelta << kindBits)));
        if (shortDelta == shortTickLimit)
            w.varint(static_cast<std::uint64_t>(delta - shortTickLimit));
        if (kind == otherKey) {
            w.byte(static_cast<std::uint8_t>(entry.key[0]));
            // A key that begins with a zero byte is stored as two bytes; the parser decides by the
            // same zero whether to read a second.
            if (entry.key[0] == '\0') w.byte(static_cast<std::uint8_t>(entry.key[1]));
        }
        w.varint(entry.readsBefore);
    }
    // Taken before the sum itself is appended, so it covers everything in front of it.
    std::uint32_t crc = replayChecksum(w.bytes());
    w.little(crc, 4);
    return std::move(w.bytes());
}

namespace {

// The header after the magic and the format version; the entries; the check sum last.
ParsedReplay parseBody(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    ReplayFile replay;
    std::uint64_t magicAndFormat = 0;
    // Steps over the five bytes parseReplay has already checked. Reading from the file's start
    // keeps r.at() usable as the length the check sum covers.
    r.little(magicAndFormat, 5);
    std::uint8_t rules = 0;
    std::uint8_t flags = 0;
    std::uint8_t nameLength = 0;
    std::uint64_t generator = 0;
    std::uint64_t startTick = 0;
    std::uint64_t spawn = 0;
    std::uint64_t capture = 0;
    std::uint64_t score = 0;
    std::uint64_t playedAt = 0;
    if (!r.byte(rules) || !r.byte(flags) || !r.byte(nameLength) || !r.little(generator, 8) ||
        !r.little(startTick, 4) || !r.little(spawn, 4) || !r.little(capture, 4) ||
        !r.little(score, 4) || !r.little(playedAt, 8)) {
        return fault(ReplayFault::truncated);
    }
    // Tested once for the whole name, which is why the loop can ignore the result of r.byte.
    if (r.left() < nameLength) return fault(ReplayFault::truncated);
    for (int i = 0; i < nameLength; ++i) {
        std::uint8_t c = 0;
        r.byte(c);
        replay.name.push_back(static_cast<char>(c));
    }
    std::uint64_t count = 0;
    bool bad = false;
    if (!r.varint(count, bad)) return fault(ReplayFault::truncated);
    if (bad) return fault(ReplayFault::badHeader);
    // Every entry takes two bytes at least.
    if (count > r.left() / 2) return fault(ReplayFault::truncated);
    // The count is by now at most half the bytes left, so the file's size bounds this reservation.
    replay.log.entries.reserve(count);
    std::int64_t tick = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto number = static_cast<std::int64_t>(i + 1);
        std::uint8_t head = 0;
        if (!r.byte(head)) return fault(ReplayFault::truncated);
        LogEntry entry;
        std::uint8_t kind = head & kindMask;
        std::uint64_t delta = head >> kindBits;
        if (delta == shortTickLimit) {
            std::uint64_t more = 0;
            if (!r.varint(more, bad)) return fault(ReplayFault::truncated);
            if (bad) return fault(ReplayFault::badEntry, number);
            delta += more;
        }
        tick += static_cast<std::int64_t>(delta);
        // Tested after each addition, so an overlong log stops at the entry that passes the limit.
        if (tick > longestLoggedGame) return fault(ReplayFault::tooLong);
        entry.tick = tick;
        if (kind == clock) {
            entry.kind = LogEntryKind::clock;
        } else if (kind == otherKey) {
            std::uint8_t c = 0;
            if (!r.byte(c)) return fault(ReplayFault::truncated);
            entry.key.push_back(static_cast<char>(c));
            if (c == 0) {
                if (!r.byte(c)) return fault(ReplayFault::truncated);
                entry.key.push_back(static_cast<char>(c));
            }
            // A named or empty key has a kind of its own; refusing it here leaves one way to write
            // each key.
            if (kindOf(entry) != otherKey) return fault(ReplayFault::badEntry, number);
        } else if (kind != noText) {
            // Clock, otherKey and noText are ruled out by now, so kind is 0 to 4 and within
            // namedKeys.
            entry.key = *namedKeys[kind];
        }
        std::uint64_t reads = 0;
        if (!r.varint(reads, bad)) return fault(ReplayFault::truncated);
        if (bad) return fault(ReplayFault::badEntry, number);
        entry.readsBefore = static_cast<std::uint32_t>(reads);
        replay.log.entries.push_back(std::move(entry));
    }
    if (r.left() < checksumBytes) return fault(ReplayFault::truncated);
    std::size_t body = r.at();
    std::uint64_t crc = 0;
    r.little(crc, 4);
    // The sum is tested ahead of the trailing bytes, rule version and header values, so a changed
    // byte there is reported as damage rather than as one of those faults.
    if (replayChecksum(bytes.first(body)) != crc) return fault(ReplayFault::damaged);
    if (r.left() > 0) return fault(ReplayFault::trailingBytes);
    if (rules != gameRuleVersion) return fault(ReplayFault::otherRules, rules);

    replay.ruleVersion = rules;
    replay.start.generatorState = generator;
    replay.start.startTick = static_cast<std::int64_t>(startTick);
    replay.start.lastSpawnTime = floatFrom(spawn);
    replay.start.lastCaptureTime = floatFrom(capture);
    // Going through 32 unsigned bits brings a stored negative score back as negative, for the
    // header test to refuse.
    replay.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(score));
    replay.playedAt = static_cast<std::int64_t>(playedAt);
    replay.endedByEsc = (flags & flagEndedByEsc) != 0;
    replay.log.machineDropsKeys = (flags & flagMachineDropsKeys) != 0;
    // The file stores these two once; the log's copies are filled from the header.
    replay.log.generatorState = generator;
    replay.log.startTick = replay.start.startTick;
    if ((flags & ~knownFlags) != 0 || startTick >= static_cast<std::uint64_t>(ticksPerDay) ||
        nameLength > longestReplayName || replay.name.find('\0') != std::string::npos ||
        !std::isfinite(replay.start.lastSpawnTime) ||
        !std::isfinite(replay.start.lastCaptureTime) || replay.score < 0) {
        return fault(ReplayFault::badHeader);
    }
    return ParsedReplay{std::move(replay), {}};
}

}  // namespace

// A structure that breaks the format but whose check sum fails too is a damaged file.
ParsedReplay parseReplay(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > maxReplayBytes) return fault(ReplayFault::tooLarge);
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
        return fault(ReplayFault::notReplay);
    }
    if (bytes.size() <= magic.size()) return fault(ReplayFault::truncated);
    if (bytes[magic.size()] > replayFormatVersion) {
        return fault(ReplayFault::newerFormat, bytes[magic.size()]);
    }
    // Newer versions have returned above, so what is refused here is a lower number, such as 0.
    if (bytes[magic.size()] != replayFormatVersion) return fault(ReplayFault::notReplay);
    ParsedReplay parsed = parseBody(bytes);
    ReplayFault f = parsed.error.fault;
    bool structural =
        f == ReplayFault::badHeader || f == ReplayFault::badEntry || f == ReplayFault::tooLong;
    // These faults can end parsing before the sum is reached, so it is taken from the file's last
    // four bytes instead. The size test keeps the subtraction from wrapping.
    if (structural && bytes.size() >= headerBytes + checksumBytes) {
        std::size_t body = bytes.size() - checksumBytes;
        std::uint32_t stored = 0;
        for (std::size_t i = 0; i < checksumBytes; ++i) {
            stored |= std::uint32_t{bytes[body + i]} << (8 * i);
        }
        if (replayChecksum(bytes.first(body)) != stored) return fault(ReplayFault::damaged);
    }
    return parsed;
}

}  // namespace triovang
