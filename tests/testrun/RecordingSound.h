#pragma once

#include "TestSound.h"

// Counts the sounds of a test run instead of playing them.
class RecordingSound : public TestSound::Sink {
public:
    RecordingSound() : scope_(this) {}
    void Click() override { ++clicks; }
    void Beep() override { ++beeps; }

    int clicks = 0;
    int beeps = 0;

private:
    TestSound::ScopedSink scope_;
};
