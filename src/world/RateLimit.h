// Submissions a client address may make in a minute: a sliding window of its last attempts,
// so that a burst at the turn of a minute cannot double the rate. Held in memory by each
// server (it is a guard against floods, not data: a restart forgets it harmlessly).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace triovang {

class RateLimit {
  public:
    // At most perMinute attempts in any 60 s; 0 lets every attempt through.
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}

    // Counts an attempt at nowMs; false when the address has used its minute's share, and
    // then retryAfterMs tells when the next attempt is allowed.
    bool allow(const std::string& address, std::int64_t nowMs, std::int64_t& retryAfterMs);

  private:
    void forgetIdle(std::int64_t nowMs);

    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> attempts_;
    std::int64_t lastSweepMs_ = 0;
};

}  // namespace triovang
