// A private PulseAudio server with a null sink, and a listener at the sink's
// monitor: it notes when each sound starts at the sink, as the samples arrive,
// and how long it lasts; the capture tunes are the sounds of eight ticks or more,
// each counted by its first sample. The programs measured reach the server
// through its runtime directory.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PtyProcess.h"
#include "TempDir.h"
#include "console/sdl/PrivateSoundServer.h"

namespace triovang::bench {

class SinkListener {
  public:
    SinkListener();
    ~SinkListener();
    SinkListener(const SinkListener&) = delete;
    SinkListener& operator=(const SinkListener&) = delete;

    // Why nothing can be measured at the server; empty when it runs and is heard.
    const std::string& failure() const { return failure_; }
    std::filesystem::path runtimeDir() const { return server_->runtimeDir(); }

    // Sounds started at the sink so far, and when the n-th of them started.
    int sounds();
    Clock::time_point soundStart(int n);
    // Whether the n-th sound was a capture tune; waits up to the timeout for it to end,
    // and is empty when it did not.
    std::optional<bool> wasTune(int n, Clock::duration timeout);
    // Capture tunes whose first sample came in [from, to); a sound that started in the
    // window is waited for until it ends.
    int tunesStartedBetween(Clock::time_point from, Clock::time_point to);

  private:
    void listen();
    void take(const std::int16_t* samples, std::size_t count, Clock::time_point arrived);

    TempDir scratch_;
    std::unique_ptr<test::PrivateSoundServer> server_;
    std::unique_ptr<test::ChildProcess> parec_;
    std::string failure_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> recording_{false};
    struct Sound {
        Clock::time_point start;
        std::size_t length = 0;  // samples, once it has ended
        bool ended = false;
    };
    std::mutex mutex_;
    std::vector<Sound> sounds_;
    // The reader's own: samples of the sound going on, and of the silence after it.
    std::size_t soundLength_ = 0;
    std::size_t quietLength_ = 0;
    bool sounding_ = false;
    std::thread reader_;
};

}  // namespace triovang::bench
