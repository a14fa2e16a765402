// The framed box that reports a failed score-file step by its code (53, 70 or
// any other) inside the scoreWindow, and waits for a key.
#pragma once

#include "errors/ErrorCodes.h"

namespace triovang {

class Console;

void showDiskErrorBox(Console& console, ErrorCode scoreFileStatus);

}  // namespace triovang
