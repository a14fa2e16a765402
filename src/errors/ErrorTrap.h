// The program-wide error trap: a failing step records its code in lastError
// and execution goes on with the next step. Success never clears lastError;
// only the score file operations reset it before their steps.
#pragma once

#include "errors/ErrorCodes.h"

namespace triovang {

class Console;

struct ErrorState {
    ErrorCode lastError = errorCodes::none;
};

// Each failure overwrites the code of the one before.
inline void recordError(ErrorState& errors, ErrorCode code) {
    if (code != errorCodes::none) errors.lastError = code;
}

// Runs one step; the step returns its error code (0 on success).
template <typename Step>
void runStep(ErrorState& errors, Step&& step) {
    recordError(errors, static_cast<ErrorCode>(step()));
}

// Installs the trap for the whole run: console argument errors land in lastError too.
void installErrorTrap(ErrorState& errors, Console& console);

}  // namespace triovang
