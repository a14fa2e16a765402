// The stretches in which the program stands still (suspended with Ctrl+Z, or
// waiting for a window large enough), left out of its clock: the program's time
// of day is the machine's less every such stretch, so its waits and the star
// clock go on where they were instead of catching up. Times are given to it, so
// it needs no clock of its own.
#pragma once

namespace triovang {

class StoppedTime {
  public:
    // Stops the program's clock at this steady time; false when it stood still already.
    bool stop(double steadySeconds);
    // Lets the clock run again from this steady time; nothing when it was running.
    void start(double steadySeconds);
    bool stopped() const { return stoppedSince_ >= 0; }

    // The program's time of day at this machine time of day, while the clock runs; it may
    // lie before midnight, which the tick count folds into the day.
    double programSeconds(double secondsSinceMidnight) const {
        return secondsSinceMidnight - stoppedSeconds_;
    }

  private:
    double stoppedSeconds_ = 0;
    double stoppedSince_ = -1;
};

}  // namespace triovang
