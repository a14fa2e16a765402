/*
 * Counts up through a volatile, one store per unit; zero or less returns at once.
 */
#include "console/Machine.h"

namespace triovang {

void Machine::busyWork(std::int64_t count) {
    burnWork(count);
}

void burnWork(std::int64_t count) {
    volatile std::int64_t done = 0;
    for (std::int64_t i = 0; i < count; ++i) done = done + 1;
}

}  // namespace triovang
