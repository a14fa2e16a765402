// The console in a web page (see WebMachine): what the page's main runs.
#pragma once

#include "console/Console.h"
#include "console/web/WebMachine.h"

namespace triovang {

using WebConsole = ConsoleOn<WebMachine>;

}  // namespace triovang
