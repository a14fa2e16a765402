// Keeps the process's standard error away from the terminal while it lives:
// the sound libraries write their complaints there, and the terminal is the
// game's screen. Puts standard error back as it was when it ends.
#pragma once

namespace triovang {

class StderrMute {
  public:
    StderrMute();
    ~StderrMute();
    StderrMute(const StderrMute&) = delete;
    StderrMute& operator=(const StderrMute&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace triovang
