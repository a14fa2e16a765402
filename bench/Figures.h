// The figures one benchmark run gathers for one program; a figure that could
// not be measured stays empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace triovang::bench {

struct IdleFigures {
    std::optional<double> cpuPercent;         // from utime + stime
    std::optional<double> cpuPercentPrecise;  // from schedstat
    std::optional<double> bytesPerSecond;
    std::optional<double> wakeupsPerSecond;  // voluntary context switches of all threads
    double seconds = 0;
};

struct Figures {
    std::optional<double> firstOutputSeconds;
    std::optional<double> startSeconds;
    IdleFigures menu;
    IdleFigures game;
    std::optional<double> keyMedianMs;
    std::optional<double> keyP99Ms;
    std::optional<double> keyMaxMs;
    int keySamples = 0;
    int keyHeldUp = 0;  // presses answered only after a pause of the program's own (left out)
    int keyMissed = 0;  // presses that got no output at all
    std::optional<double> escMedianMs;
    std::optional<double> escMaxMs;
    int escSamples = 0;
    // A refused key's beep after a silence: from the key to the audio device's thread.
    std::optional<double> toneStartMedianMs;
    std::optional<double> toneStartMaxMs;
    int toneSamples = 0;
    // At a sound server: from an arrow refused at the board's edge to the first sample of
    // its beep at the sink.
    std::optional<double> keyToSinkMedianMs;
    std::optional<double> keyToSinkMaxMs;
    int sinkSamples = 0;
    // Capture tunes whose first sample was heard at the sink while the game was left alone.
    std::optional<int> catchesGameIdle;
    std::optional<long> peakResidentKb;
    std::vector<std::string> notes;
};

}  // namespace triovang::bench
