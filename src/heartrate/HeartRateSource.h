#pragma once

#include <QObject>
#include <QString>

#include <vector>

// One heart-rate value as it arrived: when (the steady counter of the clock
// seam, KadDateTime::clock().steadyMs()), beats per minute, and the RR
// intervals the strap sent with it, in milliseconds.
struct HeartRateSample {
    qint64 AtMs = 0;
    int Bpm = 0;
    std::vector<int> RrMs;
};

enum class HeartRateState {
    Off,           // not started
    Unavailable,   // this computer cannot reach a strap (no adapter, no Bluetooth service)
    Searching,     // looking for the strap or connecting to it
    Connected,     // values arrive
    NoSkinContact, // connected, but the strap does not touch the skin
    Lost,          // the signal is gone; a strap is looked for again
};

// Where live heart-rate values come from: a strap, a replayed trace, or a
// test's fake. The source only reports; it never stops or waits for anyone.
class HeartRateSource : public QObject {
    Q_OBJECT

public:
    explicit HeartRateSource(QObject *parent = nullptr) : QObject(parent) {}

    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Delivers whatever is due by the clock seam's time now. A source driven
    // by its own events (a strap) has nothing to do here.
    virtual void CatchUp() {}

    HeartRateState State() const { return state_; }
    // Why the source is unavailable or lost, in words for the supervisor.
    const QString &Detail() const { return detail_; }
    // The last value received, 0 before the first.
    int LastBpm() const { return lastBpm_; }

    // The state in words, as a test window shows it beside the value.
    static QString StateText(HeartRateState state);

signals:
    void Measured(const HeartRateSample &sample);
    void StateChanged(HeartRateState state);

protected:
    void SetState(HeartRateState state, const QString &detail = {});
    void Deliver(const HeartRateSample &sample);

private:
    HeartRateState state_ = HeartRateState::Off;
    QString detail_;
    int lastBpm_ = 0;
};
