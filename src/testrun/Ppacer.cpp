#include "Ppacer.h"

#include <QMetaObject>

TPPacer::TPPacer(double periodMs, QObject *parent) : QObject(parent), periodMs_(periodMs) {}

TPPacer::~TPPacer() { Terminate(); }

void TPPacer::Resume()
{
    if (thread_.joinable() || periodMs_ <= 0)
        return;
    {
        std::lock_guard lock(mutex_);
        terminated_ = false;
    }
    stopped_.store(false);
    start_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] { Execute(); });
}

void TPPacer::Terminate()
{
    stopped_.store(true);
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TPPacer::Execute()
{
    std::unique_lock lock(mutex_);
    for (qint64 k = 1;; ++k) {
        // Sleep to the absolute deadline of beat k; a wake-up for Terminate
        // ends the loop at once.
        if (wake_.wait_until(lock, BeatTime(k), [this] { return terminated_; }))
            return;
        // Queued to the owner's thread; dropped if the pacer is gone first.
        QMetaObject::invokeMethod(
            this,
            [this, k] {
                if (!stopped_.load())
                    emit Beat(k);
            },
            Qt::QueuedConnection);
        // After a stall (a suspended machine) the beats that are already
        // past are skipped rather than delivered in a burst.
        const auto now = std::chrono::steady_clock::now();
        if (now >= BeatTime(k + 1))
            k = static_cast<qint64>(std::chrono::duration<double, std::milli>(now - start_).count() / periodMs_);
    }
}
