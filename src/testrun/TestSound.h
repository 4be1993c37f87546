#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

// The sound of a test run: the metronome click. It goes through a sink so
// that tests can count the clicks; the program's sink plays a generated
// click through the audio output and falls back to the desktop's beep when
// there is no audio output device.
namespace TestSound {

class Sink {
public:
    virtual ~Sink() = default;
    virtual void Click() = 0;
};

// Installs a sink (not owned); nullptr restores the program's player.
void setSink(Sink *sink);
Sink &sink();

class ScopedSink {
public:
    explicit ScopedSink(Sink *s) { setSink(s); }
    ~ScopedSink() { setSink(nullptr); }
    ScopedSink(const ScopedSink &) = delete;
    ScopedSink &operator=(const ScopedSink &) = delete;
};

} // namespace TestSound

// A metronome click made in code: a short decaying tone whose loudest sample
// is its first. The samples of a beat stream put beat k's click at sample
// round(k x period x rate / 1000).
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
