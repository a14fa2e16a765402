/*
 * Supplies Unix time in milliseconds from the system clock, and random bytes from getrandom.
 */
#include "world/server/SystemEnvironment.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace triovang {

std::int64_t SystemEnvironment::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SystemEnvironment::randomBytes(std::span<std::uint8_t> bytes) {
    fillRandom(bytes);
}

void fillRandom(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may return fewer bytes than asked, so each round asks for the rest. A call
        // interrupted by a signal is simply repeated, and an empty span makes no call.
        ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace triovang
