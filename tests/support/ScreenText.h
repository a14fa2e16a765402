// What a test reads off the screen model: code page 437 text as UTF-8, a row's glyphs, the whole
// screen's text and a row's colours, in forms a failing expectation shows plainly.
#pragma once

#include <string>
#include <string_view>

#include "console/ScreenModel.h"

namespace triovang {

// A text of code page 437 bytes as UTF-8; byte 0 shows as a blank.
std::string cp437ToUtf8(std::string_view text);
// Row as UTF-8 glyphs, all 80 columns (NUL shows as a blank).
std::string rowText(const ScreenModel& screen, int row);
// The whole screen as UTF-8, one line per row, trailing blanks cut, lines joined by '\n'.
std::string screenText(const ScreenModel& screen);
// Row's colours as two hex digits a cell (background, foreground), blink as '*' in front.
std::string rowColours(const ScreenModel& screen, int row, int firstColumn = 1,
                       int lastColumn = screenColumns);

}  // namespace triovang
