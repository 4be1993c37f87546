#pragma once

#include "TestSound.h"

#include <QString>

#include <functional>
#include <memory>

// The sound of a test window's metronome and what the window says about it.
// With the metronome on, the window opens a beat stream on the audio output
// as it is when the window opens; "Start" plays it. An output that is missing
// or fails (a sound server that went away) is closed and never used again:
// the desktop's beep stands in on every beat for the rest of the run.
class TestMetronome {
public:
    enum class State { Sound, Beep, Off };

    // on: the metronome chosen in the pre-settings; periodMs: its beat.
    TestMetronome(bool on, double periodMs);
    ~TestMetronome();
    TestMetronome(const TestMetronome &) = delete;
    TestMetronome &operator=(const TestMetronome &) = delete;

    // What is heard now: Off when the metronome is off or muted.
    State Current() const;
    // "Metronome: sound", "Metronome: beep (no audio output)", "Metronome: off".
    static QString StateText(State state);
    QString Text() const { return StateText(Current()); }

    // "Start": the stream plays from its beat 0. A stream that failed since
    // the window opened is replaced by one on the output as it is now.
    void Start();
    // One beat of the pacer (beat k plays at k periods after Start): beeps
    // when there is no stream; notices a stream that failed.
    void Beat();
    void SetMuted(bool muted);
    // The end of the run: the sound stops at once, nothing queued plays.
    void Stop();

    // Runs when Current() changes.
    std::function<void()> Changed;

private:
    void Open();
    // Closes a stream that failed; true when it did.
    bool DropFailed();

    bool on_;
    double periodMs_;
    bool muted_ = false;
    bool stopped_ = false;
    // What the window showed when the run ended.
    State final_ = State::Off;
    std::unique_ptr<TestSound::Stream> stream_;
};
