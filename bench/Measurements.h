// The measuring steps the benchmark applies to a program in a pty: waiting
// for a screen, an idle interval, arrow-key latency and the time to answer Esc.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Figures.h"
#include "PtyProcess.h"

namespace triovang::bench {

// The time of the read that completed text on screen (blanks ignored), or nothing at timeout.
std::optional<Clock::time_point> waitForText(PtyProcess& program, std::string_view text,
                                             Clock::duration timeout);
// For a screen without a known last text: the last byte before the output stayed quiet.
std::optional<Clock::time_point> waitForQuietScreen(PtyProcess& program, Clock::duration quiet,
                                                    Clock::duration timeout);
// Reads (and discards) output for a while; keeps the program from blocking on a full pty.
void drainFor(PtyProcess& program, Clock::duration duration);

// CPU use, wake-ups and output rate while the program is left alone for the interval.
IdleFigures measureIdle(PtyProcess& program, Clock::duration interval);
// The same for programs left alone side by side in one time window, so that a busy
// machine weighs on each of them alike.
std::vector<IdleFigures> measureIdleTogether(const std::vector<PtyProcess*>& programs,
                                             Clock::duration interval);

struct ToneStartPlan {
    int presses = 10;
    // Long enough after a beep for the audio device to have played its tail and rested.
    Clock::duration rest = std::chrono::milliseconds(800);
    Clock::duration timeout = std::chrono::milliseconds(1000);
    // A beep later than this waited for a pause of the program's own (a capture): left out.
    Clock::duration heldUp = std::chrono::milliseconds(250);
};

// A key the program answers with a beep, pressed while its audio device rests: the time
// from the key to the device's audio thread, which fills its first buffer as it starts.
void measureToneStart(PtyProcess& program, std::string_view key, const ToneStartPlan& plan,
                      Figures& figures);

class SinkListener;

struct KeyToSinkPlan {
    int presses = 10;
    // Long enough after a beep for a resting speaker to have closed its stream or device.
    Clock::duration rest = std::chrono::milliseconds(800);
    Clock::duration timeout = std::chrono::milliseconds(1500);
    // A beep later than this waited for a pause of the program's own (a capture): left out.
    Clock::duration heldUp = std::chrono::milliseconds(250);
};

// The programs take turns with a key each answers with a beep at once (the key for each
// program's terminal): the time from the key to the first sample of the next sound at the
// sink, for each program's figures. A capture tune that sounds instead is left out.
void measureKeyToSink(const std::vector<PtyProcess*>& programs, SinkListener& sink,
                      const std::function<std::string(const PtyProcess&)>& key,
                      const KeyToSinkPlan& plan, const std::vector<Figures*>& figures);

struct KeyLatencyPlan {
    int samples = 200;
    int maxPresses = 260;
    Clock::duration firstSpacing = std::chrono::milliseconds(30);
    Clock::duration lastSpacing = std::chrono::milliseconds(50);
    // A press answered later than this was held up by a pause of the program's own.
    Clock::duration heldUp = std::chrono::milliseconds(250);
    Clock::duration timeout = std::chrono::milliseconds(1500);
    // A program that stops answering is given up on after this many presses in a row.
    int unansweredInARow = 10;
    Clock::duration budget = std::chrono::seconds(60);
};

// Alternate Right and Left presses; each time to the first output byte after it.
void measureKeyLatency(PtyProcess& program, const KeyLatencyPlan& plan, Figures& figures);

// Writes Esc and returns the milliseconds to the first byte after it, once menuText is shown.
std::optional<double> escapeLatencyMs(PtyProcess& program, std::string_view menuText,
                                      Clock::duration timeout);

double millisecondsBetween(Clock::time_point from, Clock::time_point to);
double secondsBetween(Clock::time_point from, Clock::time_point to);

// The figures of a run that hold for any program: first output, an early end, peak memory.
void recordRunEnd(PtyProcess& program, Figures& figures);

}  // namespace triovang::bench
