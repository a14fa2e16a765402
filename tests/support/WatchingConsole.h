// A virtual console that lets a test look at the screen after every operation.
#pragma once

#include <functional>

#include "console/VirtualConsole.h"

namespace triovang::test {

class WatchingConsole : public VirtualConsole {
  public:
    std::function<void(const ScreenModel&)> watch;

  protected:
    void present() override {
        if (watch) watch(screen());
    }
};

}  // namespace triovang::test
