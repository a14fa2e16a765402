// The two small key habits every screen shares: waiting for any key, and the
// short low beep that answers a key a screen does not take.
#pragma once

#include <string>

namespace triovang {

class Console;

// Polls until a key comes and returns it.
std::string waitForKey(Console& console);

// A 200 Hz beep of one clock tick.
void refuseKey(Console& console);

}  // namespace triovang
