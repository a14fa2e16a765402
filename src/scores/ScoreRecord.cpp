/*
 * Converts between the score table and the bytes of its records, in both directions. tableBytes
 * and tableOfBytes go through the places from 1 up and pass each to recordOfPlace or
 * placeOfRecord, which rely on the name and score helpers. No state is kept and no error is
 * reported.
 */
#include "scores/ScoreRecord.h"

namespace triovang {
namespace {

constexpr std::size_t nameOffset = 0;
constexpr std::size_t scoreOffset = scoreNameLength;
constexpr std::uint8_t nameFill = ' ';

}  // namespace

std::string recordName(const ScoreRecord& record) {
    return std::string(record.begin() + nameOffset, record.begin() + scoreOffset);
}

// Two's complement, lowest byte first.
std::int32_t recordScore(const ScoreRecord& record) {
    // Unsigned, so the shift by 24 cannot run into a sign bit; FF FF FF FF gives -1.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(record[scoreOffset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

void putRecordName(ScoreRecord& record, std::string_view name) {
    for (std::size_t i = 0; i < scoreNameLength; ++i) {
        record[nameOffset + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : nameFill;
    }
}

void putRecordScore(ScoreRecord& record, std::int32_t score) {
    auto bits = static_cast<std::uint32_t>(score);
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast keeps the low byte of each shift: 1000 (3E8 hex) is stored as E8 03 00 00.
        record[scoreOffset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

ScorePlace placeOfRecord(const ScoreRecord& record) {
    return ScorePlace{recordName(record), recordScore(record)};
}

ScoreRecord recordOfPlace(const ScorePlace& place) {
    ScoreRecord record{};
    putRecordName(record, place.name);
    putRecordScore(record, place.score);
    return record;
}

std::vector<std::uint8_t> tableBytes(const ScoreTable& table) {
    std::vector<std::uint8_t> bytes;
    for (int r = 1; r <= scorePlaces; ++r) {
        ScoreRecord record = recordOfPlace(table.place(r));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

ScoreTable tableOfBytes(std::span<const std::uint8_t> bytes) {
    ScoreTable table;
    for (int r = 1; r <= scorePlaces; ++r) {
        ScoreRecord record{};
        const std::uint64_t offset = recordOffset(r);
        // Short input ends the copy early: of 40 bytes, record 3 (offset 38) gets two name bytes,
        // and its other bytes stay zero, so its score is 0.
        for (std::size_t i = 0; i < scoreRecordSize && offset + i < bytes.size(); ++i) {
            record[i] = bytes[offset + i];
        }
        table.place(r) = placeOfRecord(record);
    }
    return table;
}

}  // namespace triovang
