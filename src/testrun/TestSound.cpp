#include "TestSound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

ClickGenerator::ClickGenerator(int sampleRate, double periodMs) : rate_(sampleRate), periodMs_(periodMs)
{
    const int n = rate_ * ClickMs / 1000;
    click_.resize(static_cast<size_t>(n));
    const double tau = n / 4.0;
    for (int i = 0; i < n; ++i) {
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
    qint64 beat = std::max<qint64>(0, static_cast<qint64>((first - ClickLength()) / samplesPerBeat));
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

// Plays each click through the default audio output; without one, the
// desktop's beep.
class ClickPlayer final : public TestSound::Sink {
public:
    void Click() override
    {
        if (!Ready()) {
            QApplication::beep();
            return;
        }
        if (io_)
            io_->write(reinterpret_cast<const char *>(clickBytes_.data()),
                       static_cast<qint64>(clickBytes_.size() * sizeof(int16_t)));
    }

private:
    bool Ready()
    {
        if (!tried_) {
            tried_ = true;
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull())
                return false;
            QAudioFormat format;
            format.setSampleRate(48000);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format))
                return false;
            clickBytes_ = ClickGenerator(format.sampleRate(), 0).Click();
            audio_ = std::make_unique<QAudioSink>(device, format);
            io_ = audio_->start();
        }
        return io_ != nullptr;
    }

    bool tried_ = false;
    std::unique_ptr<QAudioSink> audio_;
    QIODevice *io_ = nullptr;
    std::vector<int16_t> clickBytes_;
};

TestSound::Sink *installed = nullptr;
ClickPlayer *player = nullptr;

void dropPlayer()
{
    delete player;
    player = nullptr;
}

} // namespace

namespace TestSound {

void setSink(Sink *s) { installed = s; }

Sink &sink()
{
    if (installed)
        return *installed;
    // The audio output must close while the application still exists.
    if (!player) {
        player = new ClickPlayer;
        qAddPostRoutine(dropPlayer);
    }
    return *player;
}

} // namespace TestSound
