/*
 * Collects every sample a source emits and answers two questions from them by linear scans: the
 * rounded mean over a half-open time window, and a curve of rounded means second by second from a
 * start time.
 */
#include "HeartRateRecorder.h"

#include <cmath>

namespace {

int roundedMean(long long sum, long long count)
{
    // Callers pass a count above zero; llround rounds halves away from zero, so samples of 150 and
    // 151 give 151.
    return static_cast<int>(std::llround(static_cast<double>(sum) / static_cast<double>(count)));
}

} // namespace

HeartRateRecorder::HeartRateRecorder(HeartRateSource *source, QObject *parent) : QObject(parent), source_(source)
{
    if (source)
        connect(source, &HeartRateSource::Measured, this, &HeartRateRecorder::Add);
}

void HeartRateRecorder::CatchUp()
{
    if (source_)
        source_->CatchUp();
}

void HeartRateRecorder::Add(const HeartRateSample &sample) { samples_.push_back(sample); }

std::optional<int> HeartRateRecorder::MeanBetween(qint64 fromMs, qint64 toMs) const
{
    long long sum = 0;
    long long count = 0;
    for (const HeartRateSample &s : samples_) {
        if (s.AtMs >= fromMs && s.AtMs < toMs) {
            sum += s.Bpm;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return roundedMean(sum, count);
}

HeartRateCurve HeartRateRecorder::Curve(qint64 startMs, int untilSecond) const
{
    // Samples arrive in time order; a second's values are neighbours.
    HeartRateCurve curve;
    long long sum = 0;
    long long count = 0;
    int second = -1;
    auto flush = [&] {
        if (count > 0)
            curve.push_back({second, roundedMean(sum, count)});
        sum = 0;
        count = 0;
    };
    for (const HeartRateSample &s : samples_) {
        if (s.AtMs < startMs)
            continue;
        // Seconds are whole seconds since startMs: with startMs 1000, a sample at 2500 falls in
        // second 1, and a second with no sample gets no point.
        const int at = static_cast<int>((s.AtMs - startMs) / 1000);
        // Relies on the time order: the first sample at or past untilSecond ends the scan.
        if (at >= untilSecond)
            break;
        if (at != second) {
            flush();
            second = at;
        }
        sum += s.Bpm;
        ++count;
    }
    flush();
    return curve;
}
