#include "console/IdleRule.h"

#include <utility>

namespace triovang {

// The first empty poll after a wake-up, a key or a drawing lets the loop finish its pass.
std::int64_t IdleRule::emptyPoll(std::int64_t tick) {
    std::int64_t due = std::exchange(dueTick_, -1);
    if (std::exchange(dueAtOnce_, false)) {
        awakeEmptyTick_ = -1;
        return 0;
    }
    if (tick != awakeEmptyTick_) {
        awakeEmptyTick_ = tick;
        return 0;
    }
    awakeEmptyTick_ = -1;
    return due > tick ? due - tick : 1;
}

}  // namespace triovang
