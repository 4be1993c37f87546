#pragma once

#include "TestSound.h"

#include <atomic>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The metronome's beat stream on a PulseAudio server (PipeWire's PulseAudio
// service included). Each stream has a connection of its own, made when it
// is opened: a server started after an earlier test, or one that replaced a
// server that went away, is found by the next test. The samples are rendered
// on the connection's own thread as the server asks for them, kept a fixed
// margin ahead of the output, so the main thread's load never delays a
// click. A stream is mono 16-bit at 48 kHz on the default sink.
class PulseBeatStream final : public TestSound::Stream {
public:
    static constexpr int SampleRate = 48000;
    // How far the stream is kept ahead of what the server plays.
    static constexpr int AheadMs = 200;
    // A server that does not answer within this time counts as absent.
    static constexpr int ConnectTimeoutMs = 2000;
    // A started stream the server has not asked for samples for this long
    // has stopped (a server that hangs): it counts as failed.
    static constexpr int StalledMs = 3000;

    // Connects and creates the paused stream; null when there is no server,
    // no default sink or no answer in time.
    static std::unique_ptr<PulseBeatStream> Open(double periodMs);
    ~PulseBeatStream() override;
    PulseBeatStream(const PulseBeatStream &) = delete;
    PulseBeatStream &operator=(const PulseBeatStream &) = delete;

    void Start() override;
    void SetMuted(bool muted) override { muted_.store(muted); }
    bool Failed() const override;

private:
    explicit PulseBeatStream(double periodMs);
    bool Connect();
    void Render(size_t bytes);

    static void ContextState(pa_context *context, void *self);
    static void StreamState(pa_stream *stream, void *self);
    static void StreamWrite(pa_stream *stream, size_t bytes, void *self);

    ClickGenerator clicks_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    // The next sample of the beat stream (the connection's thread only).
    qint64 next_ = 0;
    std::atomic<bool> muted_{false};
    std::atomic<bool> failed_{false};
    // Since Start: when the server last asked for samples (steady clock, ms).
    std::atomic<bool> started_{false};
    std::atomic<qint64> lastRequestMs_{0};
    // Set while connecting when the time is up (under the loop's lock).
    bool timedOut_ = false;
};
