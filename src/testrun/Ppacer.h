#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

// The metronome of a running test: a worker thread that sleeps until each
// beat's absolute deadline, start + k x period (the period in fractions of a
// millisecond, so beats never drift by rounding), so a late wake-up never
// shifts the beats after it and no processor is kept busy. Each beat is
// handed to the thread that owns the pacer (the window's) as Beat(k).
class TPPacer : public QObject {
    Q_OBJECT

public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    // Created suspended.
    explicit TPPacer(double periodMs, QObject *parent = nullptr);
    // Terminates the thread and waits for it.
    ~TPPacer() override;
    TPPacer(const TPPacer &) = delete;
    TPPacer &operator=(const TPPacer &) = delete;

    double PeriodMs() const { return periodMs_; }
    // Starts beating; the first beat comes one period from now.
    void Resume();
    // Stops beating and waits for the thread; beats not yet delivered are
    // dropped.
    void Terminate();
    bool Running() const { return thread_.joinable(); }

    // When beat 0 would have been (one period before the first beat).
    SteadyTime StartTime() const { return start_; }
    // The ideal time of beat k.
    SteadyTime BeatTime(qint64 k) const
    {
        return start_ + std::chrono::nanoseconds(std::llround(periodMs_ * 1e6 * static_cast<double>(k)));
    }

signals:
    void Beat(qint64 index);

private:
    void Execute();

    double periodMs_;
    SteadyTime start_{};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool terminated_ = false;
    // Set by Terminate: beats already on their way are not delivered.
    std::atomic<bool> stopped_{false};
};
