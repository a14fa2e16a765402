// The ScoreRecord of the score file: 19 bytes, a 15-byte name (code page 437,
// filled up with blanks, no terminator) and a signed 32-bit little-endian
// score. Six records, 114 bytes, make the file; bytes behind them are kept.
// Pure byte work, so any bytes can be fed in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/ScoreTable.h"

namespace triovang {

// The score file's name, in a directory of the system or in the browser's storage.
constexpr std::string_view scoreFileName = "TRIOVANG.HS";

constexpr std::size_t scoreRecordSize = 19;
constexpr std::size_t scoreFileSize = scorePlaces * scoreRecordSize;

// The record buffer; bytes a file does not have stay zero.
using ScoreRecord = std::array<std::uint8_t, scoreRecordSize>;

// The byte offset of record r (1..6).
constexpr std::uint64_t recordOffset(int r) {
    return static_cast<std::uint64_t>(r - 1) * scoreRecordSize;
}

// The 15 name bytes as they are, blanks and NULs included.
std::string recordName(const ScoreRecord& record);
std::int32_t recordScore(const ScoreRecord& record);

// Left-aligned, filled up with blanks or cut to 15 characters.
void putRecordName(ScoreRecord& record, std::string_view name);
void putRecordScore(ScoreRecord& record, std::int32_t score);

// A place as a record holds it, and back.
ScorePlace placeOfRecord(const ScoreRecord& record);
ScoreRecord recordOfPlace(const ScorePlace& place);

// The table's six records, the first 114 bytes of the file.
std::vector<std::uint8_t> tableBytes(const ScoreTable& table);

// The six places that the first 114 bytes of a file hold; bytes it does not have read as zeros.
ScoreTable tableOfBytes(std::span<const std::uint8_t> bytes);

}  // namespace triovang
