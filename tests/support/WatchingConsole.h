// A virtual console that lets a test look at the screen after every operation
// (set watch).
#pragma once

#include "support/VirtualConsole.h"

namespace triovang::test {

using WatchingConsole = VirtualConsole;

}  // namespace triovang::test
