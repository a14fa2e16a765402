// The key texts pollKey returns: one character for an ordinary key, NUL and
// the scan code for an extended key.
#pragma once

#include <string>

namespace triovang::keys {

inline std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

inline const std::string none;
inline const std::string enter = "\r";
inline const std::string escape = "\x1b";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline const std::string ctrlY = "\x19";
inline const std::string space = " ";
inline const std::string up = extended(72);
inline const std::string down = extended(80);
inline const std::string left = extended(75);
inline const std::string right = extended(77);
inline const std::string home = extended(71);
inline const std::string end = extended(79);
inline const std::string pageUp = extended(73);
inline const std::string pageDown = extended(81);
inline const std::string insert = extended(82);
inline const std::string del = extended(83);
inline const std::string shiftTab = extended(15);
// F1..F10 are scan codes 59..68.
inline std::string function(int n) {
    return extended(58 + n);
}

}  // namespace triovang::keys
