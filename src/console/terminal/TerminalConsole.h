// The console on a real terminal (see TerminalMachine): what main runs.
#pragma once

#include "console/Console.h"
#include "console/terminal/TerminalMachine.h"

namespace triovang {

using TerminalConsole = ConsoleOn<TerminalMachine>;

}  // namespace triovang
