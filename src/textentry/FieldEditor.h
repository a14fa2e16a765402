// The field editor: a text typed and changed inside a field of fixed width on
// one screen row, ended by Enter, Esc or an extra key that exitMask enables.
#pragma once

#include <cstdint>
#include <string>

#include "textentry/KeyCode.h"

namespace triovang {

class Console;

// exitMask bits beyond F1..F10 (bits 0..9, F n is bit n - 1).
namespace exitMaskBits {
constexpr std::int16_t upDown = 1024;
constexpr std::int16_t pageUpDown = 2048;
constexpr std::int16_t tabs = 4096;
}  // namespace exitMaskBits

// Edits text in columns column .. column + fieldLength - 1 of row; on return
// text is exactly fieldLength long and exitKey holds the key that ended it.
void editField(Console& console, std::int16_t row, std::int16_t column, std::int16_t fieldLength,
               std::string& text, KeyCode& exitKey, std::int16_t exitMask);

// Waits for one key press.
KeyCode readKeyCode(Console& console);

}  // namespace triovang
