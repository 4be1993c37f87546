#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

// The sound of a test run. The metronome of a run is one continuous audio
// stream rendered from the beat stream below, opened on the audio output
// that exists when the test window opens; without one (or once it fails) the
// desktop's beep stands in on every beat. The output is a seam so that tests
// can follow what is opened and beeped without a sound server.
namespace TestSound {

// One beat stream on an audio output. Created silent and paused; Start plays
// it from sample 0, so beat k's click starts at sample
// round(k x period x rate / 1000) of what Start plays. Destroying it stops
// the sound at once and drops what is queued.
class Stream {
public:
    virtual ~Stream() = default;
    virtual void Start() = 0;
    // Muted, the stream keeps its time but plays silence.
    virtual void SetMuted(bool muted) = 0;
    // True once the output reported an error or went away (a sound server
    // stopped, a device unplugged). A failed stream plays nothing more and
    // is only to be closed.
    virtual bool Failed() const = 0;
};

class Output {
public:
    virtual ~Output() = default;
    // Opens a paused beat stream with the given period on the default audio
    // output as it is now; null when there is no audio output.
    virtual std::unique_ptr<Stream> Open(double periodMs) = 0;
    // The desktop's beep.
    virtual void Beep() = 0;
};

// The program's output: PulseAudio's default sink (a server found afresh on
// every Open), QApplication::beep for the beep.
class DesktopOutput : public Output {
public:
    std::unique_ptr<Stream> Open(double periodMs) override;
    void Beep() override;
};

// Installs an output (not owned); nullptr restores the program's.
void setOutput(Output *output);
Output &output();

// Installs an output for its lifetime and then restores the one before.
class ScopedOutput {
public:
    explicit ScopedOutput(Output *o);
    ~ScopedOutput();
    ScopedOutput(const ScopedOutput &) = delete;
    ScopedOutput &operator=(const ScopedOutput &) = delete;

private:
    Output *previous_;
};

} // namespace TestSound

// A metronome click made in code: a short decaying tone whose loudest sample
// is its first. The samples of a beat stream put beat k's click at sample
// round(k x period x rate / 1000) for k >= 1: sample 0 is the test's Start,
// and the first click comes one period later, with the first beat.
class ClickGenerator {
public:
    ClickGenerator(int sampleRate, double periodMs);

    int SampleRate() const { return rate_; }
    // The first sample of beat k's click.
    qint64 BeatSample(qint64 beat) const;
    // Samples in one click.
    int ClickLength() const { return static_cast<int>(click_.size()); }
    // Writes count samples of the beat stream starting at sample first.
    void Fill(int16_t *out, qint64 first, qint64 count) const;
    // One click alone.
    const std::vector<int16_t> &Click() const { return click_; }

    static constexpr int ClickMs = 12;
    static constexpr double ToneHz = 1800.0;
    static constexpr int16_t Peak = 20000;

private:
    int rate_;
    double periodMs_;
    std::vector<int16_t> click_;
};
