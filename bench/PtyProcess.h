// A program run in a pseudo-terminal of a fixed size, with its output read
// back and timed. The child is killed when the object goes, and also when
// the benchmark itself dies, so no run is ever left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace triovang::bench {

using Clock = std::chrono::steady_clock;

struct Launch {
    std::vector<std::string> argv;
    std::string workingDirectory;
    std::vector<std::string> environment;  // "NAME=value", the child's whole environment
    int rows = 25;
    int columns = 80;
};

class PtyProcess {
  public:
    explicit PtyProcess(const Launch& launch);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    pid_t pid() const { return pid_; }
    Clock::time_point startTime() const { return started_; }
    bool exited();
    // After exited(): how it ended, as "exit status N" or "killed by signal N".
    std::string howItEnded() const;

    // Writes all of bytes (or gives up at the deadline); returns the time the write completed.
    Clock::time_point send(std::string_view bytes);
    // The bytes a terminal sends for an arrow key ('A' up, 'B' down, 'C' right, 'D' left),
    // in the cursor-key mode the program last selected.
    std::string arrowKey(char direction) const;

    // Reads whatever arrives until the deadline or, when waitForFirst, until the first read
    // that got bytes; returns the number of bytes read.
    std::size_t readUntil(Clock::time_point deadline, bool waitForFirst);
    // Reads until no byte came for quiet, or the deadline; returns the time of the last byte.
    Clock::time_point readUntilQuiet(Clock::duration quiet, Clock::time_point deadline);

    // One read: when it returned and where its bytes start in output().
    struct Chunk {
        Clock::time_point time;
        std::size_t offset;
    };

    // Everything read since the last clearOutput, and the reads it came in.
    const std::string& output() const { return output_; }
    const std::vector<Chunk>& chunks() const { return chunks_; }
    void clearOutput() {
        output_.clear();
        chunks_.clear();
    }
    std::size_t totalBytes() const { return totalBytes_; }
    Clock::time_point lastByteTime() const { return lastByte_; }
    Clock::time_point firstByteTime() const { return firstByte_; }

    // Ends the child: SIGTERM, then SIGKILL after a grace period; always reaps it.
    void stop();

  private:
    enum class ReadResult { nothing, bytes, closed };
    ReadResult readOnce();
    void trackKeyMode(std::string_view chunk);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    bool applicationCursorKeys_ = false;
    std::string modeTail_;
    std::string output_;
    std::vector<Chunk> chunks_;
    std::size_t totalBytes_ = 0;
    Clock::time_point started_;
    Clock::time_point firstByte_{};
    Clock::time_point lastByte_{};
};

}  // namespace triovang::bench
