// The scan codes of the extended keys: the second byte of their key text, and
// minus their KeyCode in the field editor.
#pragma once

namespace triovang::scanCodes {

// No key has it: the scan code of a key the program knows nothing of.
constexpr int none = 0;
constexpr int shiftTab = 15;
constexpr int f1 = 59;  // F1..F10 are 59..68
constexpr int f10 = 68;
constexpr int home = 71;
constexpr int up = 72;
constexpr int pageUp = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int pageDown = 81;
constexpr int insert = 82;
constexpr int del = 83;

}  // namespace triovang::scanCodes
