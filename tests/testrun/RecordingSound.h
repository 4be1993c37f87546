#pragma once

#include "TestSound.h"

// Counts the metronome's clicks instead of playing them.
class RecordingSound : public TestSound::Sink {
public:
    RecordingSound() : scope_(this) {}
    void Click() override { ++clicks; }

    int clicks = 0;

private:
    TestSound::ScopedSink scope_;
};
