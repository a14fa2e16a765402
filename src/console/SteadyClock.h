// A clock that never jumps, in seconds, for deadlines and the tone schedule.
#pragma once

#include <chrono>

namespace triovang {

inline double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace triovang
