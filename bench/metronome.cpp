// The metronome under load.
//
// Runs the pacer at 70 rpm (428 ms) for 64 beats while the main thread keeps
// repainting the test clock, and measures when each beat reaches the main
// thread against its ideal time (start + k x period). Prints the error
// percentiles and, on the last line, the 99th percentile with the processor
// time of the whole process over the wall time, in percent of one core.
// Runs headless (QT_QPA_PLATFORM=offscreen unless set).
//
//   bench_metronome [beats]     (default 64)

#include "BenchSupport.h"
#include "Clock.h"
#include "Ppacer.h"
#include "PreSettings.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int beats = argc > 1 ? std::max(2, std::atoi(argv[1])) : 64;
    const int period = PacerPeriodMs(70);

    // The main thread's load: the clock dial drawn again at the rate of a
    // test window's clock timer.
    TClock clock;
    clock.resize(400, 400);
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    int second = 0;
    QTimer repaint;
    repaint.setInterval(100);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        ++second;
        clock.SetTime(second / 60 % 60, second % 60);
        clock.render(&canvas);
    });

    std::vector<double> errors;
    TPPacer pacer(period);
    QObject::connect(&pacer, &TPPacer::Beat, [&](qint64 k) {
        const auto now = std::chrono::steady_clock::now();
        errors.push_back(std::chrono::duration<double, std::milli>(now - pacer.BeatTime(k)).count());
        if (static_cast<int>(errors.size()) >= beats)
            app.quit();
    });

    const auto wall0 = bench::Clock::now();
    const double cpu0 = bench::cpuMs();
    repaint.start();
    pacer.Resume();
    app.exec();
    pacer.Terminate();
    const double wallMs = bench::msSince(wall0);
    const double cpuMs = bench::cpuMs() - cpu0;

    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(p / 100.0 * sorted.size())) - 1);
        return sorted[i];
    };
    std::printf("beats = %zu, period ms = %d, repaints = %d\n", errors.size(), period, second);
    std::printf("beat error ms: median = %.3f, p90 = %.3f, max = %.3f\n", pct(50), pct(90), sorted.back());
    std::printf("beat error p99 ms = %.3f, cpu percent = %.2f\n", pct(99), 100.0 * cpuMs / wallMs);
    return 0;
}
