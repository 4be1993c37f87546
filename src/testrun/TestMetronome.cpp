/*
 * Chooses between a beat stream on the audio output and the desktop beep, and reports the choice
 * through Current and Changed. A stream that reports Failed is dropped on the next Start or Beat.
 * A Start can open a new one, and until then Beat beeps instead. Stop freezes the state shown.
 */
#include "TestMetronome.h"

// A period of zero or less turns the metronome off.
TestMetronome::TestMetronome(bool on, double periodMs) : on_(on && periodMs > 0), periodMs_(periodMs)
{
    if (on_)
        Open();
}

TestMetronome::~TestMetronome() = default;

TestMetronome::State TestMetronome::Current() const
{
    // After Stop, the state is fixed at what it was when the run ended.
    if (stopped_)
        return final_;
    if (!on_ || muted_)
        return State::Off;
    return stream_ ? State::Sound : State::Beep;
}

QString TestMetronome::StateText(State state)
{
    switch (state) {
    case State::Sound:
        return QStringLiteral("Metronome: sound");
    case State::Beep:
        return QStringLiteral("Metronome: beep (no audio output)");
    case State::Off:
        break;
    }
    return QStringLiteral("Metronome: off");
}

void TestMetronome::Open()
{
    stream_ = TestSound::output().Open(periodMs_);
    if (stream_)
        stream_->SetMuted(muted_);
}

bool TestMetronome::DropFailed()
{
    if (!stream_ || !stream_->Failed())
        return false;
    stream_.reset();
    return true;
}

void TestMetronome::Start()
{
    if (!on_ || stopped_)
        return;
    const State before = Current();
    // A failed or missing stream is reopened on the output as it is now.
    if (DropFailed() || !stream_)
        Open();
    if (stream_)
        stream_->Start();
    if (Current() != before && Changed)
        Changed();
}

void TestMetronome::Beat()
{
    if (!on_ || stopped_)
        return;
    if (DropFailed() && Changed)
        Changed();
    // Muting also silences the beep that stands in for the stream.
    if (!stream_ && !muted_)
        TestSound::output().Beep();
}

void TestMetronome::SetMuted(bool muted)
{
    if (muted == muted_)
        return;
    muted_ = muted;
    if (stream_)
        stream_->SetMuted(muted);
    if (on_ && Changed)
        Changed();
}

void TestMetronome::Stop()
{
    if (stopped_)
        return;
    // The state is recorded before the stream is released, so the window still shows Sound or Beep
    // as it was heard.
    final_ = Current();
    stopped_ = true;
    stream_.reset();
}
