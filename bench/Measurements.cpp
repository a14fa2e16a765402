/*
 * Times a program in a pty from outside, by the clock stamps on its output, the state of its
 * threads and the sounds heard at a sink. Waits for text search whatever has been read since the
 * last clearOutput, so a caller clears before it sends the key whose answer it waits for. Idle
 * figures are differences between two readings divided by the time that really passed. The key and
 * tone measurements gather milliseconds in a vector, set aside presses held up by a pause, and
 * reduce the rest to a median and a maximum in Figures. A wait that fails gives an empty optional,
 * and a measurement cut short leaves a note beside the samples it has.
 */
#include "Measurements.h"

#include <thread>
#include <vector>

#include "ProcStats.h"
#include "ScreenText.h"
#include "SinkListener.h"
#include "Statistics.h"

namespace triovang::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view escapeKey = "\x1b";
// Reads closer together than this belong to one redraw.
constexpr auto burstGap = 20ms;
// Idle output is read in slices and dropped, so a chatty program cannot fill the memory; the
// threads are read at every slice, so that one living a moment counts nearly whole.
constexpr auto idleSlice = 20ms;

// The read that completed text on screen (the text must be in the output).
std::size_t firstChunkShowing(const PtyProcess& program, std::string_view text) {
    const auto& chunks = program.chunks();
    const std::string_view output = program.output();
    // Searches growing prefixes of the output, since the text may be split over several reads.
    // With reads starting at 0, 40 and 90 in 120 bytes, the prefixes end at 40, 90 and 120, and
    // the first that shows the text names the read.
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const std::size_t end = i + 1 < chunks.size() ? chunks[i + 1].offset : output.size();
        if (showsText(output.substr(0, end), text)) return i;
    }
    return chunks.size() - 1;
}

// Seconds of CPU time per second of wall time, as percent of one core: 0.03 s used in 30 s gives
// 0.1. A missing reading or an empty interval gives no figure instead of a false zero.
std::optional<double> percentOf(std::optional<double> before, std::optional<double> after,
                                double seconds) {
    if (!before || !after || seconds <= 0) return std::nullopt;
    return (*after - *before) / seconds * 100.0;
}

// Spacings from first to last and back, so presses never fall into step with a timer.
Clock::duration spacingFor(const KeyLatencyPlan& plan, int press) {
    const auto span = plan.lastSpacing - plan.firstSpacing;
    // Eleven steps make one round trip. With 30 and 50 ms, presses 0, 1, 5, 6 and 10 get 30, 34,
    // 50, 46 and 30 ms, and press 11 starts again at 30. Multiplying before dividing keeps the
    // fifths from being rounded early.
    const int step = press % 11;
    return plan.firstSpacing + span * (step <= 5 ? step : 10 - step) / 5;
}

}  // namespace

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void recordRunEnd(PtyProcess& program, Figures& figures) {
    // Without any output firstByteTime still holds its default value, and the difference would
    // mean nothing.
    if (program.totalBytes() > 0) {
        figures.firstOutputSeconds = secondsBetween(program.startTime(), program.firstByteTime());
    }
    if (program.exited())
        figures.notes.push_back("the program ended early, " + program.howItEnded());
    // Read from /proc by pid, so this has to run while the process still lives; oursQuit calls it
    // before it sends its first key.
    figures.peakResidentKb = peakResidentKb(program.pid());
}

std::optional<Clock::time_point> waitForText(PtyProcess& program, std::string_view text,
                                             Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // The text is looked for before the deadline and the exit are checked, so output from the last
    // read still counts even if the program has ended since. Text that is already there on entry
    // is accepted at once.
    while (!showsText(program.output(), text)) {
        if (Clock::now() >= deadline || program.exited()) return std::nullopt;
        program.readUntil(deadline, true);
    }
    // The search runs again after each read, so the last byte's time is that of the read that
    // completed the text.
    return program.lastByteTime();
}

std::optional<Clock::time_point> waitForQuietScreen(PtyProcess& program, Clock::duration quiet,
                                                    Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // A program that has not written yet is quiet too, so the first byte has to arrive before
    // silence can mean a finished screen.
    if (program.output().empty() && program.readUntil(deadline, true) == 0) return std::nullopt;
    const auto last = program.readUntilQuiet(quiet, deadline);
    // At the deadline the silence is not proven, so the last byte's time is not passed on as a
    // result.
    if (Clock::now() >= deadline) return std::nullopt;
    return last;
}

void drainFor(PtyProcess& program, Clock::duration duration) {
    program.readUntil(Clock::now() + duration, false);
}

std::vector<IdleFigures> measureIdleTogether(const std::vector<PtyProcess*>& programs,
                                             Clock::duration interval) {
    struct Reading {
        std::optional<double> stat;
        long switches = 0;
        double sched = 0;
        std::size_t bytes = 0;
    };
    // One tally per program, fed through the whole window, so threads that end in between keep
    // their share in the sums.
    std::vector<ThreadTally> tallies(programs.size());
    std::vector<bool> tallied(programs.size(), true);
    const auto sampleAll = [&] {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // sample() stands left of && so that it runs even after an earlier failure; one failed
            // sample keeps the flag false for good.
            tallied[i] = tallies[i].sample(programs[i]->pid()) && tallied[i];
        }
    };
    const auto read = [&](std::size_t i) {
        // The switches and schedstat time are those of the latest sampleAll, so sampleAll has to
        // come before read.
        return Reading{cpuSecondsFromStat(programs[i]->pid()), tallies[i].switches(),
                       tallies[i].cpuSeconds(), programs[i]->totalBytes()};
    };
    std::vector<Reading> before;
    sampleAll();
    for (std::size_t i = 0; i < programs.size(); ++i) {
        // Output still waiting from before the window is taken in first, so its bytes fall into
        // the first reading and not into the rate.
        programs[i]->readUntil(Clock::now(), false);
        before.push_back(read(i));
    }
    const auto start = Clock::now();
    // Slice ends are counted from start, so the work done in a slice does not add up to a drift.
    // An interval of 60 ms has slices ending at 20 and 40 ms; the sleep after the loop covers the
    // rest up to 60.
    for (auto sliceEnd = start + idleSlice; sliceEnd < start + interval; sliceEnd += idleSlice) {
        for (PtyProcess* program : programs) {
            program->readUntil(Clock::now(), false);
            program->clearOutput();
        }
        sampleAll();
        std::this_thread::sleep_until(sliceEnd);
    }
    std::this_thread::sleep_until(start + interval);
    sampleAll();
    std::vector<IdleFigures> figures(programs.size());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        PtyProcess& program = *programs[i];
        program.readUntil(Clock::now(), false);
        program.clearOutput();
        const Reading after = read(i);
        const auto end = Clock::now();
        // A program that ended or could not be sampled keeps empty figures and 0 seconds, while
        // the others keep theirs.
        if (program.exited() || !tallied[i]) continue;
        IdleFigures& f = figures[i];
        // The real length is used, not the interval asked for, because the last sampling and
        // reading take time as well.
        f.seconds = std::chrono::duration<double>(end - start).count();
        f.cpuPercent = percentOf(before[i].stat, after.stat, f.seconds);
        f.cpuPercentPrecise = percentOf(before[i].sched, after.sched, f.seconds);
        // clearOutput does not reset totalBytes, so the difference holds the bytes of all slices.
        f.bytesPerSecond = static_cast<double>(after.bytes - before[i].bytes) / f.seconds;
        f.wakeupsPerSecond = static_cast<double>(after.switches - before[i].switches) / f.seconds;
    }
    return figures;
}

IdleFigures measureIdle(PtyProcess& program, Clock::duration interval) {
    return measureIdleTogether({&program}, interval).front();
}

void measureToneStart(PtyProcess& program, std::string_view key, const ToneStartPlan& plan,
                      Figures& figures) {
    std::vector<double> starts;
    int heldUp = 0;
    drainFor(program, plan.rest);
    // The thread count at rest is the yardstick for the presses below: with 3 threads at rest, a
    // beep's audio thread shows as a fourth.
    const int resting = threadCount(program.pid());
    for (int press = 0; press < plan.presses && !program.exited(); ++press) {
        const auto restDeadline = Clock::now() + plan.timeout;
        // A thread left from the last beep would hide the start of the next one, so the key waits
        // until the count is back at rest.
        while (threadCount(program.pid()) > resting && Clock::now() < restDeadline) {
            drainFor(program, 5ms);
        }
        if (threadCount(program.pid()) > resting) {
            figures.notes.push_back("the audio device did not rest between beeps");
            break;
        }
        const auto sent = program.send(key);
        const auto deadline = sent + plan.timeout;
        // Polled every 100 microseconds, which limits how finely the start can be timed.
        while (threadCount(program.pid()) <= resting && Clock::now() < deadline) {
            std::this_thread::sleep_for(100us);
        }
        const auto started = Clock::now();
        if (started >= deadline) {
            figures.notes.push_back("a beep after a silence started no audio device thread");
            break;
        }
        if (started - sent > plan.heldUp) {
            ++heldUp;
        } else {
            starts.push_back(millisecondsBetween(sent, started));
        }
        drainFor(program, plan.rest);
    }
    if (heldUp > 0) {
        figures.notes.push_back(std::to_string(heldUp) +
                                " beep(s) held up by a pause of the game's own, left out");
    }
    figures.toneSamples = static_cast<int>(starts.size());
    figures.toneStartMedianMs = quantile(starts, 0.5);
    figures.toneStartMaxMs = quantile(starts, 1.0);
}

void measureKeyToSink(const std::vector<PtyProcess*>& programs, SinkListener& sink,
                      const std::function<std::string(const PtyProcess&)>& key,
                      const KeyToSinkPlan& plan, const std::vector<Figures*>& figures) {
    std::vector<std::vector<double>> times(programs.size());
    std::vector<int> tunes(programs.size());
    std::vector<int> heldUp(programs.size());
    // Waits by draining all programs in turn, so that none blocks on a full pty while another has
    // its press.
    const auto restAll = [&](Clock::duration duration) {
        const auto until = Clock::now() + duration;
        while (Clock::now() < until) {
            for (PtyProcess* program : programs) drainFor(*program, 5ms);
        }
    };
    restAll(plan.rest);
    for (int press = 0; press < plan.presses; ++press) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            if (programs[p]->exited()) continue;
            // The number of sounds heard so far is also the index of the next one: after 7 sounds,
            // the answer to this press is sound 7.
            const int before = sink.sounds();
            const auto sent = programs[p]->send(key(*programs[p]));
            const auto deadline = sent + plan.timeout;
            while (sink.sounds() == before && Clock::now() < deadline) {
                for (PtyProcess* program : programs) drainFor(*program, 1ms);
            }
            if (sink.sounds() == before) {
                // A sound that cannot be told apart in time counts as a tune, so a doubtful one
                // never enters the times.
                figures[p]->notes.push_back("a beep was not heard at the sink");
            } else if (sink.wasTune(before, plan.timeout).value_or(true)) {
                ++tunes[p];
            } else if (sink.soundStart(before) - sent > plan.heldUp) {
                ++heldUp[p];
            } else {
                times[p].push_back(millisecondsBetween(sent, sink.soundStart(before)));
            }
            // The beep dies away before the next program's press, so its sound is not taken for
            // the other's answer.
            restAll(plan.rest);
        }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        if (tunes[p] > 0) {
            figures[p]->notes.push_back(std::to_string(tunes[p]) +
                                        " press(es) met a capture tune, left out");
        }
        if (heldUp[p] > 0) {
            figures[p]->notes.push_back(std::to_string(heldUp[p]) +
                                        " beep(s) held up by a pause of the game's own, left out");
        }
        figures[p]->sinkSamples = static_cast<int>(times[p].size());
        figures[p]->keyToSinkMedianMs = quantile(times[p], 0.5);
        figures[p]->keyToSinkMaxMs = quantile(times[p], 1.0);
    }
}

void measureKeyLatency(PtyProcess& program, const KeyLatencyPlan& plan, Figures& figures) {
    std::vector<double> latencies;
    const auto giveUp = Clock::now() + plan.budget;
    int unanswered = 0;
    // Missed and held-up presses use up maxPresses but give no sample; with 260 presses for 200
    // samples, 60 may be lost before the sample falls short.
    for (int press = 0;
         press < plan.maxPresses && static_cast<int>(latencies.size()) < plan.samples; ++press) {
        if (program.exited() || Clock::now() > giveUp || unanswered >= plan.unansweredInARow) break;
        // Takes in what was written before the press, so that the next byte read can count as the
        // answer.
        program.readUntil(Clock::now(), false);
        const std::string key = program.arrowKey(press % 2 == 0 ? 'C' : 'D');
        // Taken before send, so the time the write needs is part of the latency.
        const auto sent = Clock::now();
        program.send(key);
        if (program.readUntil(sent + plan.timeout, true) == 0) {
            ++figures.keyMissed;
            ++unanswered;
            continue;
        }
        unanswered = 0;
        const auto answered = program.lastByteTime();
        if (answered - sent > plan.heldUp) {
            ++figures.keyHeldUp;
        } else {
            latencies.push_back(millisecondsBetween(sent, answered));
        }
        // Keeps the rhythm from press to press but leaves at least 5 ms after the answer: an
        // answer after 100 ms has already passed a 30 ms spacing, so the next press comes 5 ms
        // later. The rest of the redraw is read meanwhile.
        program.readUntil(std::max(sent + spacingFor(plan, press), Clock::now() + 5ms), false);
    }
    if (unanswered >= plan.unansweredInARow) {
        figures.notes.push_back("arrow keys went unanswered; key latency measurement stopped");
    } else if (Clock::now() > giveUp) {
        figures.notes.push_back("key latency measurement ran out of time");
    }
    figures.keySamples = static_cast<int>(latencies.size());
    figures.keyMedianMs = quantile(latencies, 0.5);
    figures.keyP99Ms = quantile(latencies, 0.99);
    figures.keyMaxMs = quantile(latencies, 1.0);
}

std::optional<double> escapeLatencyMs(PtyProcess& program, std::string_view menuText,
                                      Clock::duration timeout) {
    program.readUntil(Clock::now(), false);
    // A menu text still in the output from earlier would end the wait at once.
    program.clearOutput();
    const auto sent = Clock::now();
    program.send(escapeKey);
    if (!waitForText(program, menuText, timeout)) return std::nullopt;
    const auto& chunks = program.chunks();
    // Goes back from the read that completed the menu to the first read of the same redraw. With
    // reads at 3, 5 and 9 ms and the text complete at 9, the result is 3 ms; had the read before
    // come at 3 and the menu at 40, it would be 40.
    std::size_t first = firstChunkShowing(program, menuText);
    while (first > 0 && chunks[first].time - chunks[first - 1].time < burstGap) --first;
    return millisecondsBetween(sent, chunks[first].time);
}

}  // namespace triovang::bench
