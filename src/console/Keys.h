// The key texts pollKey returns: one character for an ordinary key, NUL and
// the scan code for an extended key.
#pragma once

#include <cstddef>
#include <string>

#include "console/ScanCodes.h"

namespace triovang::keys {

// The key queue holds this many keys not yet taken; keys beyond it are dropped,
// so a key held down never leaves more than this behind.
constexpr std::size_t queueCapacity = 15;

inline std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

inline const std::string enter = "\r";
inline const std::string escape = "\x1b";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline const std::string ctrlY = "\x19";
inline const std::string space = " ";
inline const std::string up = extended(scanCodes::up);
inline const std::string down = extended(scanCodes::down);
inline const std::string left = extended(scanCodes::left);
inline const std::string right = extended(scanCodes::right);
inline const std::string home = extended(scanCodes::home);
inline const std::string end = extended(scanCodes::end);
inline const std::string pageUp = extended(scanCodes::pageUp);
inline const std::string pageDown = extended(scanCodes::pageDown);
inline const std::string insert = extended(scanCodes::insert);
inline const std::string del = extended(scanCodes::del);
inline const std::string shiftTab = extended(scanCodes::shiftTab);
// A key that no screen takes (a character outside code page 437): refused where keys are.
inline const std::string unknown = extended(scanCodes::none);
// F1..F10.
inline std::string function(int n) {
    return extended(scanCodes::f1 - 1 + n);
}

}  // namespace triovang::keys
