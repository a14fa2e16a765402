/*
 * Times sounds at an audio sink by reading a recorder's samples from a named pipe on a thread of
 * its own. The constructor brings up server, pipe, recorder and reader in that order, then waits
 * for the first bytes. The reader splits the stream into sounds at stretches of zero samples. The
 * list of sounds is shared with the callers under the mutex, while the counters of the current
 * sound belong to the reader alone.
 */
#include "SinkListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr int rate = test::sinkRate;
constexpr double secondsPerTick = 0.05492549321979919;
// Silence shorter than this (a busy server's dropout) does not end a sound.
constexpr std::size_t quietEnough = rate / 100;
// Eight ticks are about 0.44 s, so a tune of 0.55 s still counts when some of its samples are
// lost.
constexpr std::size_t tuneLength = static_cast<std::size_t>(8 * secondsPerTick * rate);

}  // namespace

SinkListener::SinkListener() {
    server_ =
        std::make_unique<test::PrivateSoundServer>(scratch_.path(), test::ServerKind::pulseaudio);
    failure_ = server_->failure();
    if (!failure_.empty()) return;
    const auto pipe = scratch_.path() / "sink.pipe";
    mkfifo(pipe.c_str(), 0600);
    // Read and write, so the pipe neither blocks this open nor ends while parec starts.
    fd_ = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        failure_ = "no pipe for the recorder";
        return;
    }
    parec_ = server_->recorder(pipe);
    reader_ = std::thread([this] { listen(); });
    const auto deadline = Clock::now() + 5s;
    while (!recording_.load() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (!recording_.load()) failure_ = "parec recorded nothing at the sink";
}

SinkListener::~SinkListener() {
    stop_.store(true);
    // The reader uses fd_, so it has to be gone before the close; its poll gives up after 20 ms,
    // which lets it see stop_. It was never started if the constructor returned early.
    if (reader_.joinable()) reader_.join();
    parec_.reset();
    if (fd_ >= 0) close(fd_);
    server_.reset();
}

int SinkListener::sounds() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(sounds_.size());
}

Clock::time_point SinkListener::soundStart(int n) {
    std::lock_guard lock(mutex_);
    return sounds_.at(static_cast<std::size_t>(n)).start;
}

std::optional<bool> SinkListener::wasTune(int n, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        {
            // Held only for the look: the reader needs the mutex to mark the sound ended, and the
            // reference may dangle once the vector grows.
            std::lock_guard lock(mutex_);
            const Sound& sound = sounds_.at(static_cast<std::size_t>(n));
            if (sound.ended) return sound.length >= tuneLength;
        }
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

int SinkListener::tunesStartedBetween(Clock::time_point from, Clock::time_point to) {
    int tunes = 0;
    // No lock is held here, because sounds, soundStart and wasTune each take the non-recursive
    // mutex themselves.
    for (int n = 0, count = sounds(); n < count; ++n) {
        const auto start = soundStart(n);
        if (start < from || start >= to) continue;
        // A tune lasts 0.55 s; a busy machine may deliver it late.
        if (wasTune(n, 3s).value_or(false)) ++tunes;
    }
    return tunes;
}

void SinkListener::listen() {
    std::int16_t buffer[4096];
    std::size_t carried = 0;  // bytes of a sample split between reads
    auto* bytes = reinterpret_cast<char*>(buffer);
    while (!stop_.load()) {
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, 20) <= 0) continue;
        ssize_t n = read(fd_, bytes + carried, sizeof buffer - carried);
        const auto arrived = Clock::now();
        if (n <= 0) continue;
        recording_.store(true);
        std::size_t total = carried + static_cast<std::size_t>(n);
        take(buffer, total / sizeof(std::int16_t), arrived);
        carried = total % sizeof(std::int16_t);
        // An odd byte moves to the front and the next read lands behind it: 4097 bytes give 2048
        // samples and one byte carried.
        if (carried) bytes[0] = bytes[total - 1];
    }
}

// The arrival time of a read, less the samples that followed within it, dates each sample.
void SinkListener::take(const std::int16_t* samples, std::size_t count, Clock::time_point arrived) {
    for (std::size_t i = 0; i < count; ++i) {
        if (samples[i] != 0) {
            if (!sounding_) {
                const auto after = std::chrono::duration<double>(double(count - i) / rate);
                std::lock_guard lock(mutex_);
                sounds_.push_back({arrived - std::chrono::duration_cast<Clock::duration>(after)});
                sounding_ = true;
                soundLength_ = 0;
                quietLength_ = 0;
            }
            // A short silence counts towards the length once the sound resumes: 100 samples, 5
            // zeros and 1 more make 106. The silence that ends a sound is not added.
            soundLength_ += quietLength_ + 1;
            quietLength_ = 0;
            continue;
        }
        ++quietLength_;
        if (sounding_ && quietLength_ >= quietEnough) {
            sounding_ = false;
            std::lock_guard lock(mutex_);
            sounds_.back().length = soundLength_;
            sounds_.back().ended = true;
        }
    }
}

}  // namespace triovang::bench
