// The sink's monitor of a private sound server, heard while the test runs: parec
// writes into a pipe that a thread reads, and every read is dated on its arrival,
// so a sound's first sample gets a time (the arrival of its read, less the samples
// behind it in that read) that a test compares with the moment it queued the tone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "console/ToneSignal.h"
#include "console/sdl/HeardAtTheSink.h"
#include "console/sdl/PrivateSoundServer.h"

namespace triovang::test {

class LiveSink {
  public:
    using Clock = std::chrono::steady_clock;

    LiveSink(const PrivateSoundServer& server, const fs::path& pipe) {
        mkfifo(pipe.c_str(), 0600);
        // Read and write, so the pipe neither blocks this open nor ends while parec starts.
        fd_ = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        parec_ = server.recorder(pipe);
        reader_ = std::thread([this] { listen(); });
    }
    ~LiveSink() { stop(); }
    LiveSink(const LiveSink&) = delete;
    LiveSink& operator=(const LiveSink&) = delete;

    // Whether the monitor's samples arrive (it sends silence from the start).
    bool started() {
        return waitUntil([&] { return samples_.size() > sinkRate / 10; }, std::chrono::seconds(10));
    }

    // Waits until that many stretches of sound (dropouts of a busy server joined) have been
    // heard, the last followed by the silence (samples, more than a dropout) that shows it
    // has ended.
    bool heard(std::size_t stretches, std::chrono::milliseconds timeout,
               std::size_t silence = sinkRate / 10) {
        return waitUntil(
            [&] {
                auto found = heardStretches(samples_);
                return found.size() >= stretches &&
                       samples_.size() - found[stretches - 1].end > silence;
            },
            timeout);
    }
    // Where the n-th stretch of sound ends (samples), once heard.
    std::size_t stretchEnd(std::size_t n) {
        std::lock_guard lock(mutex_);
        auto found = heardStretches(samples_);
        return n < found.size() ? found[n].end : samples_.size();
    }
    // The first sound at or after sample `from`, or the end of what was heard.
    std::size_t firstSoundAfter(std::size_t from) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = from; i < samples_.size(); ++i) {
            if (samples_[i] != 0) return i;
        }
        return samples_.size();
    }
    // Waits until some sound has begun after sample `from`.
    bool soundAfter(std::size_t from, std::chrono::milliseconds timeout) {
        return waitUntil(
            [&] {
                for (std::size_t i = from; i < samples_.size(); ++i) {
                    if (samples_[i] != 0) return true;
                }
                return false;
            },
            timeout);
    }

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }
    // When sample i reached the monitor.
    Clock::time_point dated(std::size_t i) {
        std::lock_guard lock(mutex_);
        for (const Read& read : reads_) {
            if (i < read.end) {
                const auto behind = std::chrono::duration<double>(double(read.end - i) / sinkRate);
                return read.arrived - std::chrono::duration_cast<Clock::duration>(behind);
            }
        }
        return Clock::time_point::max();
    }
    std::vector<std::int16_t> samples() {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    void stop() {
        stop_.store(true);
        if (reader_.joinable()) reader_.join();
        parec_.reset();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    struct Read {
        std::size_t end;  // samples heard up to the end of this read
        Clock::time_point arrived;
    };

    template <typename Condition>
    bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return condition(); });
    }

    void listen() {
        std::vector<char> buffer(65536);
        std::size_t carried = 0;  // a byte of a sample split between reads
        while (!stop_.load()) {
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, 20) <= 0) continue;
            ssize_t n = read(fd_, buffer.data() + carried, buffer.size() - carried);
            const auto arrived = Clock::now();
            if (n <= 0) continue;
            std::size_t total = carried + static_cast<std::size_t>(n);
            {
                std::lock_guard lock(mutex_);
                std::size_t count = total / sizeof(std::int16_t);
                std::size_t at = samples_.size();
                samples_.resize(at + count);
                std::memcpy(samples_.data() + at, buffer.data(), count * sizeof(std::int16_t));
                reads_.push_back({samples_.size(), arrived});
            }
            changed_.notify_all();
            carried = total % sizeof(std::int16_t);
            if (carried) buffer[0] = buffer[total - 1];
        }
    }

    int fd_ = -1;
    std::unique_ptr<ChildProcess> parec_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> samples_;
    std::vector<Read> reads_;
    std::thread reader_;
};

}  // namespace triovang::test
