#pragma once

#include "TestSound.h"

#include <memory>

// An audio output that records what the metronome asks of it instead of
// playing: the streams opened, started, muted and closed, and the beeps.
// available = false stands for a machine without an audio output.
class RecordingSound : public TestSound::Output {
public:
    class Stream : public TestSound::Stream {
        RecordingSound &owner_;

    public:
        Stream(RecordingSound &owner, double periodMs) : owner_(owner), periodMs(periodMs) {}
        ~Stream() override
        {
            ++owner_.closed;
            if (owner_.current == this)
                owner_.current = nullptr;
        }
        void Start() override { ++starts; }
        void SetMuted(bool m) override { muted = m; }
        bool Failed() const override { return failed; }

        double periodMs;
        int starts = 0;
        bool muted = false;
        bool failed = false;
    };

    RecordingSound() : scope_(this) {}

    std::unique_ptr<TestSound::Stream> Open(double periodMs) override
    {
        ++opened;
        if (!available)
            return nullptr;
        auto s = std::make_unique<Stream>(*this, periodMs);
        ++made;
        current = s.get();
        return s;
    }
    void Beep() override { ++beeps; }

    bool available = true;
    // Open asked, streams made, streams closed.
    int opened = 0;
    int made = 0;
    int closed = 0;
    int beeps = 0;
    // The open stream, null once it is closed.
    Stream *current = nullptr;

private:
    TestSound::ScopedOutput scope_;
};
