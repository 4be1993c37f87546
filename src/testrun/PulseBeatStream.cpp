/*
 * Plays the metronome's clicks through a PulseAudio threaded main loop. Open runs Connect, which
 * starts the loop thread and connects a context and a paused stream, then waits under the loop
 * lock until both settle or a deadline passes. After Start unpauses the stream, each server
 * request calls Render on the loop thread, which fills the buffer from the ClickGenerator at
 * sample position next_. The callbacks leave failure and request times in atomics, and Failed
 * reads them from other threads.
 */
#include "PulseBeatStream.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The connection thread's lock for a scope.
class LoopLock {
public:
    // Holding the lock keeps the loop thread's callbacks out while the caller touches the context
    // or stream.
    explicit LoopLock(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

} // namespace

PulseBeatStream::PulseBeatStream(double periodMs) : clicks_(SampleRate, periodMs) {}

std::unique_ptr<PulseBeatStream> PulseBeatStream::Open(double periodMs)
{
    // If Connect fails, dropping the pointer here runs the destructor, which frees whatever
    // Connect had already made.
    std::unique_ptr<PulseBeatStream> s(new PulseBeatStream(periodMs));
    if (!s->Connect())
        return nullptr;
    return s;
}

PulseBeatStream::~PulseBeatStream()
{
    if (!loop_)
        return;
    {
        LoopLock lock(loop_);
        // Closing the connection makes the server drop the stream with
        // whatever it still holds of it.
        if (stream_) {
            // The callbacks are cleared first so that Render and the state handlers cannot run on
            // an object that is being destroyed.
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    // The loop is stopped only after the lock is released, because stopping waits for the loop
    // thread to end.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseBeatStream::Connect()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    LoopLock lock(loop_);

    pa_proplist *props = pa_proplist_new();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, name.isEmpty() ? "kad614" : name.constData());
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), nullptr, props);
    pa_proplist_free(props);
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &PulseBeatStream::ContextState, this);
    // A metronome does not start a sound server of its own.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;

    // A one-shot timer on the loop thread sets timedOut_ and wakes the waits below,
    // ConnectTimeoutMs from now.
    pa_time_event *deadline = pa_context_rttime_new(
        context_, pa_rtclock_now() + static_cast<pa_usec_t>(ConnectTimeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
            auto *s = static_cast<PulseBeatStream *>(self);
            s->timedOut_ = true;
            pa_threaded_mainloop_signal(s->loop_, 0);
        },
        this);
    // pa_threaded_mainloop_wait releases the lock while it sleeps, and each state callback or the
    // deadline wakes it. The wait returns the condition itself, so a success that coincides with
    // the timeout still counts.
    auto waitFor = [&](auto done) {
        while (!done() && !timedOut_)
            pa_threaded_mainloop_wait(loop_);
        return done();
    };
    auto contextSettled = [&] {
        const pa_context_state_t st = pa_context_get_state(context_);
        // The wait is settled on READY or on any failed or terminated state; the connecting states
        // keep it waiting.
        return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
    };
    bool ok = waitFor(contextSettled) && pa_context_get_state(context_) == PA_CONTEXT_READY;

    if (ok) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<uint32_t>(SampleRate), 1};
        stream_ = pa_stream_new(context_, "Metronome", &format, nullptr);
        ok = stream_ != nullptr;
        if (ok) {
            pa_stream_set_state_callback(stream_, &PulseBeatStream::StreamState, this);
            pa_stream_set_write_callback(stream_, &PulseBeatStream::StreamWrite, this);
            // The stream is kept AheadMs ahead. Without prebuffering a late
            // write never shifts the clicks after it: the output keeps its
            // time and only what came too late is left out.
            pa_buffer_attr attr;
            attr.maxlength = static_cast<uint32_t>(-1);
            // 200 ms at 48000 Hz is 9600 samples of 2 bytes, which gives 19200 bytes.
            attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(AheadMs * PA_USEC_PER_MSEC, &format));
            attr.prebuf = 0;
            attr.minreq = static_cast<uint32_t>(-1);
            attr.fragsize = static_cast<uint32_t>(-1);
            // The stream starts paused (corked), so the server asks for no samples until Start.
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
            ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0;
        }
        auto streamSettled = [&] {
            const pa_stream_state_t st = pa_stream_get_state(stream_);
            // A context that fails while the stream is still connecting also ends the wait.
            return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st) || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
        };
        ok = ok && waitFor(streamSettled) && pa_stream_get_state(stream_) == PA_STREAM_READY;
    }
    if (deadline)
        pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
    return ok;
}

bool PulseBeatStream::Failed() const
{
    // For example, with the last request at 10000 and now at 13001, the gap of 3001 exceeds
    // StalledMs, so the stream counts as failed.
    return failed_.load() || (started_.load() && steadyMs() - lastRequestMs_.load() > StalledMs);
}

void PulseBeatStream::Start()
{
    LoopLock lock(loop_);
    // The time is stored before started_, so a Failed call that already sees started_ sees this
    // time and not the initial 0.
    lastRequestMs_.store(steadyMs());
    started_.store(true);
    if (pa_operation *op = pa_stream_cork(stream_, 0, nullptr, nullptr))
        pa_operation_unref(op);
}

void PulseBeatStream::Render(size_t bytes)
{
    lastRequestMs_.store(steadyMs());
    while (bytes >= sizeof(int16_t)) {
        void *data = nullptr;
        // The server may hand back a smaller buffer than asked for, so the loop writes in pieces
        // until fewer than 2 bytes remain.
        size_t n = bytes;
        if (pa_stream_begin_write(stream_, &data, &n) < 0 || !data)
            return;
        // The size is trimmed to whole samples: 4097 bytes become 4096 bytes, which is 2048
        // samples.
        n -= n % sizeof(int16_t);
        const auto count = static_cast<qint64>(n / sizeof(int16_t));
        auto *samples = static_cast<int16_t *>(data);
        // While muted, silence is still written and next_ still advances, so the beat keeps its
        // place.
        if (muted_.load())
            std::fill(samples, samples + count, int16_t(0));
        else
            clicks_.Fill(samples, next_, count);
        if (pa_stream_write(stream_, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        next_ += count;
        bytes -= n;
    }
}

void PulseBeatStream::ContextState(pa_context *context, void *self)
{
    auto *s = static_cast<PulseBeatStream *>(self);
    // Failure is set only for failed or terminated states, but every change signals Connect's
    // wait.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        s->failed_.store(true);
    pa_threaded_mainloop_signal(s->loop_, 0);
}

void PulseBeatStream::StreamState(pa_stream *stream, void *self)
{
    auto *s = static_cast<PulseBeatStream *>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        s->failed_.store(true);
    pa_threaded_mainloop_signal(s->loop_, 0);
}

void PulseBeatStream::StreamWrite(pa_stream *, size_t bytes, void *self) { static_cast<PulseBeatStream *>(self)->Render(bytes); }
