#include "world/RateLimit.h"

#include <iterator>

namespace triovang {
namespace {
constexpr std::int64_t windowMs = 60'000;
}

bool RateLimit::allow(const std::string& address, std::int64_t nowMs, std::int64_t& retryAfterMs) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    forgetIdle(nowMs);
    auto& times = attempts_[address];
    while (!times.empty() && times.front() <= nowMs - windowMs) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) {
        retryAfterMs = times.front() + windowMs - nowMs;
        return false;
    }
    times.push_back(nowMs);
    return true;
}

// Addresses whose last attempt is a minute old are dropped once a minute, so that the map
// holds only the addresses of the last minute, however many have come by.
void RateLimit::forgetIdle(std::int64_t nowMs) {
    if (nowMs - lastSweepMs_ < windowMs) return;
    lastSweepMs_ = nowMs;
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->second.empty() || it->second.back() <= nowMs - windowMs)
            it = attempts_.erase(it);
        else
            ++it;
    }
}

}  // namespace triovang
