#pragma once

#include "KadDateTime.h"

#include <QDateTime>

// A clock that stands still at a given time (movable with set()); installed
// for the lifetime of the object.
class FixedClock final : public KadDateTime::Clock {
public:
    explicit FixedClock(const QDateTime &t) : t_(t) { KadDateTime::setClock(this); }
    ~FixedClock() override { KadDateTime::setClock(nullptr); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    QDateTime now() const override { return t_; }
    qint64 steadyMs() const override { return 0; }
    void set(const QDateTime &t) { t_ = t; }

private:
    QDateTime t_;
};
