/*
 * Holds the state, its reason and the last value that every heart-rate source shares, and emits
 * the signals for their changes.
 */
#include "HeartRateSource.h"

QString HeartRateSource::StateText(HeartRateState state)
{
    switch (state) {
    case HeartRateState::Off:
        return QStringLiteral("off");
    case HeartRateState::Unavailable:
        return QStringLiteral("no Bluetooth");
    case HeartRateState::Searching:
        return QStringLiteral("searching");
    case HeartRateState::Connected:
        return QStringLiteral("connected");
    case HeartRateState::NoSkinContact:
        return QStringLiteral("no skin contact");
    case HeartRateState::Lost:
        return QStringLiteral("no signal");
    }
    return {};
}

void HeartRateSource::SetState(HeartRateState state, const QString &detail)
{
    // StateChanged fires only on a real change; a call without detail clears an earlier reason,
    // and that counts as a change when there was one.
    if (state == state_ && detail == detail_)
        return;
    state_ = state;
    detail_ = detail;
    emit StateChanged(state);
}

void HeartRateSource::Deliver(const HeartRateSample &sample)
{
    // lastBpm_ is set before the signal, so listeners reading LastBpm see the new value.
    lastBpm_ = sample.Bpm;
    emit Measured(sample);
}
