#include "console/pulse/PulseToneOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "console/sdl/SdlToneOutput.h"

namespace triovang {
namespace {

// How far the synthesiser renders ahead of the server, and how much room the server gathers
// before it asks for more: a capture tune (0.55 s) costs about 20 wake-ups in all, against
// 38 with a tenth of a second ahead and requests every 40 ms.
constexpr pa_usec_t aheadUsec = 200 * PA_USEC_PER_MSEC;
constexpr pa_usec_t requestUsec = 100 * PA_USEC_PER_MSEC;
// A run's last write ends with this much silence: PipeWire holds back the samples of a
// stream's last period until more follow (a beep's last 2 ms came one period late).
constexpr std::size_t endPaddingSamples = 1024;
// A server that takes connections but does not answer is given up after this.
constexpr double connectSeconds = 2;
// While no server plays them, tones are timed by the clock in steps of this.
constexpr double clockStepSeconds = 0.02;
// drain() waits for the server at most this long after its buffer should have played out.
constexpr double drainGraceSeconds = 2;

// The loop's lock for one scope.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

pa_sample_spec streamFormat() {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16NE;
    format.rate = PulseToneOutput::sampleRate;
    format.channels = 1;
    return format;
}

}  // namespace

PulseToneOutput::PulseToneOutput(Fallback fallback) : makeFallback_(std::move(fallback)) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_) {
        pa_threaded_mainloop_set_name(loop_, "triovang-sound");
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }
    if (!loop_) {
        link_ = makeFallback_ ? Link::fallback : Link::finished;
        if (makeFallback_) fallback_ = makeFallback_();
        mute_.reset();
        return;
    }
    LoopLock lock(loop_);
    connect();
}

PulseToneOutput::~PulseToneOutput() {
    if (loop_) {
        {
            LoopLock lock(loop_);
            stopTimer(connectTimer_);
            stopTimer(tailTimer_);
            stopTimer(clockTimer_);
            stopTimer(deadlineTimer_);
            forgetContext();
            link_ = Link::finished;
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
    fallback_.reset();
}

double PulseToneOutput::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PulseToneOutput::signal() {
    pa_threaded_mainloop_signal(loop_, 0);
}

pa_time_event* PulseToneOutput::timerIn(double seconds, pa_time_event_cb_t callback) {
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(std::max(0.0, seconds) * 1e6));
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    return api->time_new(api, &when, callback, this);
}

void PulseToneOutput::stopTimer(pa_time_event*& timer) {
    if (!timer) return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    api->time_free(timer);
    timer = nullptr;
}

// The server the sound library would pick: the player's client.conf, PULSE_SERVER, the
// session's runtime directory; autospawn as the player's configuration has it.
void PulseToneOutput::connect() {
    forgetContext();
    link_ = Link::connecting;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Triovang");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Triovang", properties);
    pa_proplist_free(properties);
    if (!context_) {
        connectionFailed(false);
        return;
    }
    pa_context_set_state_callback(context_, &PulseToneOutput::onContextState, this);
    connectTimer_ = timerIn(connectSeconds, &PulseToneOutput::onConnectTimeout);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        connectionFailed(false);
    }
}

void PulseToneOutput::forgetContext() {
    dropStream();
    if (!context_) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseToneOutput::contextChanged() {
    switch (pa_context_get_state(context_)) {
        case PA_CONTEXT_READY:
            if (link_ != Link::connecting) return;
            stopTimer(connectTimer_);
            link_ = Link::ready;
            firstConnection_ = false;
            reached_ = true;
            serve();
            signal();
            return;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            if (link_ == Link::connecting) {
                connectionFailed(false);
                return;
            }
            // The server went away: what it held is lost, the rest is timed by the clock.
            link_ = Link::lost;
            abandonStream();
            return;
        default:
            return;
    }
}

// No server at the first connection: the fallback plays. A server that did not answer in
// time, or a later failure, leaves the tones to the clock until the next run tries again.
void PulseToneOutput::connectionFailed(bool noAnswer) {
    if (link_ != Link::connecting) return;
    stopTimer(connectTimer_);
    forgetContext();
    if (firstConnection_ && !noAnswer && makeFallback_) {
        fallback_ = makeFallback_();
        link_ = Link::fallback;
        handOver();
    } else {
        link_ = Link::lost;
        startClock();
    }
    firstConnection_ = false;
    signal();
}

// Whatever the queue holds goes where it can sound.
void PulseToneOutput::serve() {
    if (link_ == Link::fallback) {
        handOver();
        return;
    }
    if (queue_.pending() == 0) return;
    stopTimer(tailTimer_);
    switch (link_) {
        case Link::ready:
            if (clockTimer_) return;  // this run's stream failed: the clock times it
            if (!stream_) {
                openStream();
            } else {
                writeAhead();
            }
            return;
        case Link::lost:
            if (clockTimer_) return;  // a run goes on silently
            if (finishing_) {
                startClock();
            } else {
                connect();
            }
            return;
        default:
            return;
    }
}

// The stream starts playing with its first sample; PULSE_LATENCY_MSEC, where the player
// set it, replaces these sizes (and the start is then triggered).
void PulseToneOutput::openStream() {
    const pa_sample_spec format = streamFormat();
    stream_ = pa_stream_new(context_, "Triovang", &format, nullptr);
    if (!stream_) {
        startClock();
        return;
    }
    pa_stream_set_state_callback(stream_, &PulseToneOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseToneOutput::onWrite, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(aheadUsec, &format));
    attributes.prebuf = sizeof(std::int16_t);
    attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(requestUsec, &format));
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    runStarts_ = true;
    bufferedUntil_ = 0;
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr) < 0) {
        dropStream();
        startClock();
    }
}

void PulseToneOutput::dropStream() {
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    draining_ = false;
}

// A stream the server dropped: the run's rest is timed by the clock.
void PulseToneOutput::abandonStream() {
    dropStream();
    stopTimer(tailTimer_);
    startClock();
    signal();
}

void PulseToneOutput::streamChanged() {
    switch (pa_stream_get_state(stream_)) {
        case PA_STREAM_READY:
            writeAhead();
            signal();
            return;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            abandonStream();
            return;
        default:
            return;
    }
}

// Renders what the stream has room for. A run's last write stops a period after its last
// sample, so a tone queued in the tail follows at once rather than behind silence.
void PulseToneOutput::writeAhead() {
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
    if (queue_.pending() == 0) return;
    const std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1)) return;
    std::size_t samples = writable / sizeof(std::int16_t);
    if (samples == 0) return;
    scratch_.resize(samples);
    synth_.render(scratch_);
    const bool ended = queue_.pending() == 0;
    if (ended) {
        while (samples > 0 && scratch_[samples - 1] == 0) --samples;
        samples = std::min(scratch_.size(), samples + endPaddingSamples);
    }
    if (samples > 0) {
        const double time = now();
        bufferedUntil_ = std::max(time, bufferedUntil_) + static_cast<double>(samples) / sampleRate;
        pa_stream_write(stream_, scratch_.data(), samples * sizeof(std::int16_t), nullptr, 0,
                        PA_SEEK_RELATIVE);
        ++writes_;
        // Where prebuffering is more than a sample (the player's PULSE_LATENCY_MSEC), a
        // short run would otherwise wait for the drain.
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(stream_);
        if (runStarts_ && (!attributes || attributes->prebuf > sizeof(std::int16_t))) {
            if (pa_operation* started = pa_stream_trigger(stream_, nullptr, nullptr)) {
                pa_operation_unref(started);
            }
        }
        runStarts_ = false;
    }
    if (ended) {
        runStarts_ = true;
        startTail();
        signal();
    }
}

void PulseToneOutput::startTail() {
    stopTimer(tailTimer_);
    tailTimer_ = timerIn(bufferedUntil_ - now() + speakerTailSeconds, &PulseToneOutput::onTailEnd);
}

// The tail passed with no tone: the stream is heard out and closed.
void PulseToneOutput::closeStream() {
    if (!stream_ || draining_) return;
    pa_operation* drained = pa_stream_drain(stream_, &PulseToneOutput::onDrained, this);
    if (!drained) {
        dropStream();
        return;
    }
    pa_operation_unref(drained);
    draining_ = true;
    writesAtDrain_ = writes_;
}

void PulseToneOutput::startClock() {
    if (clockTimer_ || queue_.pending() == 0) return;
    clockStart_ = now();
    clockSamples_ = 0;
    clockTimer_ = timerIn(clockStepSeconds, &PulseToneOutput::onClock);
}

// Renders, unheard, the samples the clock says have passed since the run went silent.
void PulseToneOutput::clockTick() {
    const auto due = static_cast<std::int64_t>(std::llround((now() - clockStart_) * sampleRate));
    scratch_.resize(static_cast<std::size_t>(sampleRate / 10));
    while (clockSamples_ < due && queue_.pending() > 0) {
        const auto step =
            std::min<std::int64_t>(due - clockSamples_, static_cast<std::int64_t>(scratch_.size()));
        synth_.render(std::span(scratch_.data(), static_cast<std::size_t>(step)));
        clockSamples_ += step;
    }
    if (queue_.pending() > 0) {
        clockTimer_ = timerIn(clockStepSeconds, &PulseToneOutput::onClock);
        return;
    }
    runStarts_ = true;
    signal();
}

void PulseToneOutput::handOver() {
    while (auto tone = queue_.nextTone()) fallback_->play(*tone);
    signal();
}

bool PulseToneOutput::serverReached() {
    if (!loop_) return false;
    LoopLock lock(loop_);
    while (firstConnection_ && link_ == Link::connecting) pa_threaded_mainloop_wait(loop_);
    return reached_;
}

bool PulseToneOutput::streamOpen() {
    if (!loop_) return false;
    LoopLock lock(loop_);
    return stream_ != nullptr;
}

bool PulseToneOutput::resting() {
    if (!loop_) return true;
    LoopLock lock(loop_);
    return queue_.pending() == 0 && !stream_ && !clockTimer_ && link_ != Link::connecting;
}

void PulseToneOutput::play(Tone tone) {
    if (loop_) {
        pa_threaded_mainloop_lock(loop_);
        Link link = link_;
        pa_threaded_mainloop_unlock(loop_);
        if (link == Link::fallback) {
            fallback_->play(tone);
            return;
        }
        if (link != Link::finished) {
            queue_.push(tone);
            LoopLock lock(loop_);
            serve();
            return;
        }
    } else if (fallback_) {
        fallback_->play(tone);
        return;
    }
    silent_.play(tone);
}

void PulseToneOutput::drain() {
    if (!loop_) {
        if (fallback_) fallback_->drain();
        silent_.drain();
        return;
    }
    {
        LoopLock lock(loop_);
        if (link_ != Link::finished) {
            finishing_ = true;
            serve();
            // Every tone rendered (or timed), or handed to the fallback.
            while (link_ == Link::connecting || (link_ != Link::fallback && queue_.pending() > 0)) {
                pa_threaded_mainloop_wait(loop_);
                serve();
            }
            if (stream_) {
                stopTimer(tailTimer_);
                deadlinePassed_ = false;
                deadlineTimer_ = timerIn(bufferedUntil_ - now() + drainGraceSeconds,
                                         &PulseToneOutput::onDeadline);
                pa_operation* drained =
                    pa_stream_drain(stream_, &PulseToneOutput::onFinalDrain, this);
                while (drained && pa_operation_get_state(drained) == PA_OPERATION_RUNNING &&
                       stream_ && !deadlinePassed_) {
                    pa_threaded_mainloop_wait(loop_);
                }
                if (drained) pa_operation_unref(drained);
                stopTimer(deadlineTimer_);
            }
            stopTimer(connectTimer_);
            stopTimer(clockTimer_);
            forgetContext();
            if (link_ != Link::fallback) link_ = Link::finished;
        }
    }
    if (fallback_) fallback_->drain();
    silent_.drain();
    mute_.reset();
}

void PulseToneOutput::onContextState(pa_context*, void* self) {
    static_cast<PulseToneOutput*>(self)->contextChanged();
}

void PulseToneOutput::onStreamState(pa_stream*, void* self) {
    static_cast<PulseToneOutput*>(self)->streamChanged();
}

void PulseToneOutput::onWrite(pa_stream*, std::size_t, void* self) {
    static_cast<PulseToneOutput*>(self)->writeAhead();
}

// A tone written meanwhile keeps the stream: its own tail closes it.
void PulseToneOutput::onDrained(pa_stream* stream, int, void* self) {
    auto& output = *static_cast<PulseToneOutput*>(self);
    if (stream != output.stream_ || !output.draining_) return;
    output.draining_ = false;
    if (output.writes_ == output.writesAtDrain_ && output.queue_.pending() == 0) {
        output.dropStream();
    }
    output.signal();
}

void PulseToneOutput::onFinalDrain(pa_stream*, int, void* self) {
    static_cast<PulseToneOutput*>(self)->signal();
}

void PulseToneOutput::onConnectTimeout(pa_mainloop_api* api, pa_time_event* event,
                                       const struct timeval*, void* self) {
    auto& output = *static_cast<PulseToneOutput*>(self);
    api->time_free(event);
    output.connectTimer_ = nullptr;
    output.connectionFailed(true);
}

void PulseToneOutput::onTailEnd(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                void* self) {
    auto& output = *static_cast<PulseToneOutput*>(self);
    api->time_free(event);
    output.tailTimer_ = nullptr;
    if (output.queue_.pending() == 0) output.closeStream();
}

void PulseToneOutput::onClock(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                              void* self) {
    auto& output = *static_cast<PulseToneOutput*>(self);
    api->time_free(event);
    output.clockTimer_ = nullptr;
    output.clockTick();
}

void PulseToneOutput::onDeadline(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                 void* self) {
    auto& output = *static_cast<PulseToneOutput*>(self);
    api->time_free(event);
    output.deadlineTimer_ = nullptr;
    output.deadlinePassed_ = true;
    output.signal();
}

}  // namespace triovang
