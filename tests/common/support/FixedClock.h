#pragma once

#include "KadDateTime.h"

#include <QDateTime>

// A clock that stands still at a given time (movable with set()); installed
// for the lifetime of the object. advance() moves the steady counter and the
// wall time together, so timed code (a running test, its entry countdown)
// can be driven through minutes in milliseconds.
class FixedClock final : public KadDateTime::Clock {
public:
    explicit FixedClock(const QDateTime &t) : t_(t) { KadDateTime::setClock(this); }
    ~FixedClock() override { KadDateTime::setClock(nullptr); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    QDateTime now() const override { return t_; }
    qint64 steadyMs() const override { return steady_; }
    void set(const QDateTime &t) { t_ = t; }
    void advance(qint64 ms)
    {
        steady_ += ms;
        t_ = t_.addMSecs(ms);
    }

private:
    QDateTime t_;
    qint64 steady_ = 0;
};
