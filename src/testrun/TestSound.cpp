/*
 * Renders the metronome's click train as 16-bit samples and holds the process-wide audio output
 * that test windows open streams on. ClickGenerator computes one click up front; Fill then builds
 * any block of the endless stream from the beat index alone, so blocks can be asked for in any
 * order. output() returns the installed output or, without one, a function-local DesktopOutput;
 * ScopedOutput swaps one in and restores the previous one.
 */
#include "TestSound.h"

#include "PulseBeatStream.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

ClickGenerator::ClickGenerator(int sampleRate, double periodMs) : rate_(sampleRate), periodMs_(periodMs)
{
    // Example: at 44100 Hz a 12 ms click has 529 samples and decays with a time constant of 132.25
    // samples.
    const int n = rate_ * ClickMs / 1000;
    click_.resize(static_cast<size_t>(n));
    const double tau = n / 4.0;
    for (int i = 0; i < n; ++i) {
        // Cosine and envelope both start at 1, so sample 0 equals Peak.
        const double v = std::cos(2.0 * M_PI * ToneHz * i / rate_) * std::exp(-i / tau);
        click_[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(Peak * v));
    }
}

qint64 ClickGenerator::BeatSample(qint64 beat) const
{
    return std::llround(static_cast<double>(beat) * periodMs_ * rate_ / 1000.0);
}

void ClickGenerator::Fill(int16_t *out, qint64 first, qint64 count) const
{
    std::fill(out, out + count, int16_t(0));
    if (periodMs_ <= 0)
        return;
    // The beats whose click overlaps [first, first + count).
    const double samplesPerBeat = periodMs_ * rate_ / 1000.0;
    // Subtracting ClickLength lets a click that began before first still be copied; beat 0 is
    // Start and never sounds. Example: 26460 samples per beat and first 26500 give beat 1, whose
    // click overlaps.
    qint64 beat = std::max<qint64>(1, static_cast<qint64>((first - ClickLength()) / samplesPerBeat));
    for (;; ++beat) {
        const qint64 start = BeatSample(beat);
        if (start >= first + count)
            break;
        for (int i = 0; i < ClickLength(); ++i) {
            const qint64 at = start + i;
            if (at >= first && at < first + count)
                out[at - first] = click_[static_cast<size_t>(i)];
        }
    }
}

namespace {

TestSound::Output *installed = nullptr;

} // namespace

namespace TestSound {

std::unique_ptr<Stream> DesktopOutput::Open(double periodMs) { return PulseBeatStream::Open(periodMs); }

void DesktopOutput::Beep() { QApplication::beep(); }

void setOutput(Output *o) { installed = o; }

Output &output()
{
    // Created on first use and kept until the program ends.
    static DesktopOutput desktop;
    return installed ? *installed : desktop;
}

ScopedOutput::ScopedOutput(Output *o) : previous_(installed) { setOutput(o); }

ScopedOutput::~ScopedOutput() { setOutput(previous_); }

} // namespace TestSound
