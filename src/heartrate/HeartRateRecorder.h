#pragma once

#include "HeartRateCurve.h"
#include "HeartRateSource.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

// Keeps every value a source delivers during a test, so that an entry can be
// proposed from the values of a stretch of time and the run's curve stored.
// The source is not owned; when it goes away the values received stay.
class HeartRateRecorder : public QObject {
    Q_OBJECT

public:
    explicit HeartRateRecorder(HeartRateSource *source, QObject *parent = nullptr);

    // Lets the source deliver what is due by now.
    void CatchUp();

    const std::vector<HeartRateSample> &Samples() const { return samples_; }

    // The mean of the values received in [fromMs, toMs), rounded to whole
    // beats; nothing when none arrived then.
    std::optional<int> MeanBetween(qint64 fromMs, qint64 toMs) const;

    // The values second by second from startMs on (the mean of each second,
    // rounded), up to but not including untilSecond.
    HeartRateCurve Curve(qint64 startMs, int untilSecond) const;

private:
    void Add(const HeartRateSample &sample);

    QPointer<HeartRateSource> source_;
    std::vector<HeartRateSample> samples_;
};
