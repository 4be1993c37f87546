/*
 * Replays a trace against the clock seam's steady counter: Start records the start time and arms
 * the poll timer, and every CatchUp, from the timer or a direct call, delivers the points now due
 * in order, then ends the replay once the silence after the last due point has lasted SilenceMs.
 */
#include "ReplayHeartRateSource.h"

#include "KadDateTime.h"

#include <QTimer>

#include <cmath>

ReplayHeartRateSource::ReplayHeartRateSource(std::vector<HeartRateTracePoint> trace, QObject *parent)
    : HeartRateSource(parent), trace_(std::move(trace)), timer_(new QTimer(this))
{
    timer_->setInterval(PollMs);
    connect(timer_, &QTimer::timeout, this, &ReplayHeartRateSource::CatchUp);
}

void ReplayHeartRateSource::Start()
{
    if (running_)
        return;
    running_ = true;
    next_ = 0;
    startMs_ = KadDateTime::clock().steadyMs();
    SetState(HeartRateState::Searching);
    timer_->start();
    CatchUp();
}

void ReplayHeartRateSource::Stop()
{
    running_ = false;
    timer_->stop();
    SetState(HeartRateState::Off);
}

void ReplayHeartRateSource::CatchUp()
{
    if (!running_)
        return;
    const qint64 now = KadDateTime::clock().steadyMs();
    while (next_ < trace_.size()) {
        const HeartRateTracePoint &p = trace_[next_];
        // A point at 1.5 s after a start at 10000 ms falls due at 11500 ms; each later point waits
        // until its own due time has passed.
        const qint64 due = startMs_ + std::llround(p.Seconds * 1000.0);
        if (due > now)
            return;
        ++next_;
        lastDueMs_ = due;
        // A no-contact point only changes the state, yet its due time still counts as the last
        // value for the silence check.
        if (p.Bpm == 0) {
            SetState(HeartRateState::NoSkinContact);
            continue;
        }
        SetState(HeartRateState::Connected);
        Deliver({due, p.Bpm, p.RrMs});
    }
    if (now < lastDueMs_ + SilenceMs)
        return;
    running_ = false;
    timer_->stop();
    SetState(HeartRateState::Lost, QStringLiteral("The replayed trace has ended."));
}
