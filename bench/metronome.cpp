// The metronome at the audio output, under load.
//
// Starts a private sound server with a null sink (the tests' fixture),
// records the sink's monitor, and runs a test's metronome at 70 rpm for 64
// beats -- the beat stream on the audio output and the pacer's beats on the
// main thread -- while the main thread keeps repainting the test clock. Then
// finds every click in the recording and measures each interval between
// clicks against the metronome's exact period (60000 / 140 ms, never
// rounded), and the mean interval from the first click to the last. The last
// line gives the 99th percentile of that error, the clicks found against the
// beats, and the
// processor time of the whole process over the wall time, in percent of one
// core. Runs headless (QT_QPA_PLATFORM=offscreen unless set).
//
//   bench_metronome [--smoke] [beats]     (default 64; --smoke: 4 beats)

#include "BenchSupport.h"
#include "Clock.h"
#include "Ppacer.h"
#include "PreSettings.h"
#include "SoundServer.h"
#include "TestMetronome.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool smoke = false;
    int beats = 64;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
            beats = 4;
        } else {
            beats = std::max(2, std::atoi(argv[i]));
        }
    }
    const double period = PacerPeriodMs(70);

    SoundServer server;
    if (!server.Started()) {
        std::printf("no private sound server: %s\n", qPrintable(server.Problem()));
        return smoke ? 0 : 1;
    }
    if (!server.StartRecording()) {
        std::printf("the sink's monitor could not be recorded\n");
        return 1;
    }

    // The main thread's load: the clock dial drawn again at the rate of a
    // test window's clock timer.
    TClock clock;
    clock.resize(400, 400);
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    int second = 0;
    QTimer repaint;
    repaint.setInterval(100);
    QObject::connect(&repaint, &QTimer::timeout, &clock, [&] {
        ++second;
        clock.SetTime(second / 60 % 60, second % 60);
        clock.render(&canvas);
    });

    TestMetronome metronome(true, period);
    if (metronome.Current() != TestMetronome::State::Sound) {
        std::printf("the metronome found no audio output: %s\n", qPrintable(metronome.Text()));
        return 1;
    }
    TPPacer pacer(period);
    int delivered = 0;
    QObject::connect(&pacer, &TPPacer::Beat, &app, [&](qint64) {
        metronome.Beat();
        if (++delivered == beats) {
            // The last click reaches the output after the output's latency;
            // stop after it and before the next one.
            QTimer::singleShot(static_cast<int>(period * 3 / 4), &app, &QApplication::quit);
        }
    });

    const auto wall0 = bench::Clock::now();
    const double cpu0 = bench::cpuMs();
    repaint.start();
    metronome.Start();
    pacer.Resume();
    app.exec();
    metronome.Stop();
    pacer.Terminate();
    repaint.stop();
    const double wallMs = bench::msSince(wall0);
    const double cpuMs = bench::cpuMs() - cpu0;

    const std::vector<int16_t> recorded = server.StopRecording();
    const std::vector<int64_t> onsets = ClickOnsets(recorded, ClickGenerator::Peak / 4, SoundServer::Rate / 10);
    std::vector<double> errors;
    for (size_t i = 1; i < onsets.size(); ++i)
        errors.push_back(std::abs((onsets[i] - onsets[i - 1]) * 1000.0 / SoundServer::Rate - period));
    std::sort(errors.begin(), errors.end());
    auto pct = [&](double p) {
        if (errors.empty())
            return static_cast<double>(NAN);
        const size_t i = std::min(errors.size() - 1, static_cast<size_t>(std::ceil(p / 100.0 * errors.size())) - 1);
        return errors[i];
    };
    const double meanMs = onsets.size() < 2 ? NAN
                                            : static_cast<double>(onsets.back() - onsets.front()) * 1000.0
                                                  / SoundServer::Rate / static_cast<double>(onsets.size() - 1);
    std::printf("beats = %d, period ms = %.3f, mean interval ms = %.4f, repaints = %d, recorded s = %.2f\n", delivered, period, meanMs, second,
                static_cast<double>(recorded.size()) / SoundServer::Rate);
    std::printf("click interval error ms: median = %.3f, p90 = %.3f, max = %.3f\n", pct(50), pct(90),
                errors.empty() ? NAN : errors.back());
    std::printf("click interval error p99 ms = %.3f, clicks = %zu of %d beats, cpu percent = %.2f\n", pct(99),
                onsets.size(), beats, 100.0 * cpuMs / wallMs);
    if (smoke)
        return onsets.empty() ? 1 : 0;
    return 0;
}
