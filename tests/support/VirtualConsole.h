// The console the tests drive: the console players run, on the VirtualMachine,
// with the machine's test controls at hand.
#pragma once

#include "console/Console.h"
#include "support/VirtualMachine.h"

namespace triovang {

// The machine is a base, built before the console that uses it.
class VirtualConsole : public VirtualMachine, public Console {
  public:
    // Starts at noon unless told otherwise, so no test meets midnight by accident.
    explicit VirtualConsole(double startSeconds = 12 * 3600.0)
        : VirtualMachine(startSeconds), Console(static_cast<VirtualMachine&>(*this)) {
        describeScreen(screen());
    }
};

}  // namespace triovang
