// The error codes a failing step records in lastError (0 = no error), and the
// mapping of the operating system's errno values onto them.
#pragma once

#include <cstdint>

namespace triovang {

using ErrorCode = std::int16_t;

namespace errorCodes {
constexpr ErrorCode none = 0;
constexpr ErrorCode badArgument = 5;
constexpr ErrorCode outOfMemory = 7;
constexpr ErrorCode otherFailure = 51;
constexpr ErrorCode fileNotFound = 53;
constexpr ErrorCode fileNotOpen = 54;
constexpr ErrorCode deviceIoError = 57;
constexpr ErrorCode tooManyFiles = 67;
constexpr ErrorCode writeProtected = 70;
constexpr ErrorCode driveNotReady = 71;
constexpr ErrorCode mediaError = 72;
constexpr ErrorCode accessDenied = 75;
constexpr ErrorCode pathNotFound = 76;
}  // namespace errorCodes

// The code for an errno value of a failed file operation (0 for 0).
ErrorCode errorCodeFromErrno(int err);

}  // namespace triovang
