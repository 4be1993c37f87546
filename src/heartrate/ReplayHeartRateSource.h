#pragma once

#include "HeartRateSource.h"
#include "HeartRateTrace.h"

class QTimer;

// Plays a recorded trace as if a strap sent it: from Start() on, each point
// is delivered once the clock seam's steady counter has reached its seconds.
// When the trace is over the signal is lost, SilenceMs after its last value,
// as when a strap goes out of reach.
class ReplayHeartRateSource : public HeartRateSource {
    Q_OBJECT

public:
    explicit ReplayHeartRateSource(std::vector<HeartRateTracePoint> trace, QObject *parent = nullptr);

    void Start() override;
    void Stop() override;
    void CatchUp() override;

    const std::vector<HeartRateTracePoint> &Trace() const { return trace_; }

    // How often a running replay looks at the clock by itself.
    static constexpr int PollMs = 200;
    // How long a strap may stay silent before its signal counts as lost.
    static constexpr int SilenceMs = 2000;

private:
    std::vector<HeartRateTracePoint> trace_;
    size_t next_ = 0;
    qint64 startMs_ = 0;
    qint64 lastDueMs_ = 0;
    bool running_ = false;
    QTimer *timer_;
};
