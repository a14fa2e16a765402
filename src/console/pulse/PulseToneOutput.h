// The speaker straight through the sound server (PulseAudio, or PipeWire through its
// PulseAudio service), with libpulse's threaded main loop: the server the sound library
// picks by the player's own settings (client.conf, PULSE_SERVER, the runtime directory).
// It connects in the background once, at the start, and never makes the program wait for
// it. Each run of back-to-back tones gets a stream of its own, which the synthesiser
// fills a little ahead of the server (a fifth of a second), so the stream wakes the
// program a few times a run and not for every buffer; a tone queued while a run plays
// joins it. Once the last tone has played and speakerTailSeconds more have passed with
// no tone, the stream is drained and closed, so a resting speaker costs nothing.
// Where no server answers the first connection, the fallback (the SDL speaker) plays
// instead. A server that goes away while tones play leaves them timed by the clock,
// silently; the next run of tones looks for the server again.
// drain() waits until the server has played everything, then closes the connection.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console/SilentToneOutput.h"
#include "console/ToneOutput.h"
#include "console/ToneQueue.h"
#include "console/ToneSynth.h"
#include "console/sdl/StderrMute.h"

namespace triovang {

class PulseToneOutput : public ToneOutput {
  public:
    using Fallback = std::function<std::unique_ptr<ToneOutput>()>;

    // Starts connecting and returns at once. Without a fallback, tones are timed silently
    // where no server answers.
    explicit PulseToneOutput(Fallback fallback = {});
    ~PulseToneOutput() override;
    PulseToneOutput(const PulseToneOutput&) = delete;
    PulseToneOutput& operator=(const PulseToneOutput&) = delete;

    void play(Tone tone) override;
    void drain() override;

    // Whether the first connection reached a server; waits until it has been decided.
    bool serverReached();
    // Whether a stream is open at the server now (a run of tones or its tail plays).
    bool streamOpen();
    // Whether the speaker rests: no tone pending, no stream, no connection under way.
    bool resting();
    // The rate of the stream's samples.
    static constexpr int sampleRate = 48000;

  private:
    enum class Link { connecting, ready, lost, fallback, finished };

    void connect();
    void forgetContext();
    void contextChanged();
    void connectionFailed(bool noAnswer);
    void serve();
    void openStream();
    void dropStream();
    void abandonStream();
    void streamChanged();
    void writeAhead();
    void startTail();
    void closeStream();
    void startClock();
    void clockTick();
    void handOver();
    void signal();
    pa_time_event* timerIn(double seconds, pa_time_event_cb_t callback);
    void stopTimer(pa_time_event*& timer);
    double now() const;

    static void onContextState(pa_context*, void* self);
    static void onStreamState(pa_stream*, void* self);
    static void onWrite(pa_stream*, std::size_t, void* self);
    static void onDrained(pa_stream*, int, void* self);
    static void onFinalDrain(pa_stream*, int, void* self);
    static void onConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                 void* self);
    static void onTailEnd(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onClock(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    Fallback makeFallback_;
    std::unique_ptr<ToneOutput> fallback_;
    SilentToneOutput silent_;
    std::optional<StderrMute> mute_{std::in_place};
    ToneQueue queue_;
    ToneSynth synth_{queue_, sampleRate};
    std::vector<std::int16_t> scratch_;

    // Everything below is the main loop's, used with its lock held.
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    Link link_ = Link::connecting;
    bool firstConnection_ = true;
    bool reached_ = false;    // a connection has been ready
    bool finishing_ = false;  // drain(): no new connection, the clock times what is left
    bool draining_ = false;   // the tail's drain of the stream is under way
    bool runStarts_ = true;   // the next write begins a run of tones
    bool deadlinePassed_ = false;
    // When what was written to the stream has left its buffer, as far as this side knows.
    double bufferedUntil_ = 0;
    // Bumped by every write, so a drain that a new tone overtook keeps the stream open.
    std::uint64_t writes_ = 0;
    std::uint64_t writesAtDrain_ = 0;
    pa_time_event* connectTimer_ = nullptr;
    pa_time_event* tailTimer_ = nullptr;
    pa_time_event* clockTimer_ = nullptr;
    pa_time_event* deadlineTimer_ = nullptr;
    double clockStart_ = 0;
    std::int64_t clockSamples_ = 0;
};

}  // namespace triovang
