#pragma once

// A heart-rate source a test drives by hand: values and states arrive when
// the test says so, stamped with the clock seam's steady time.

#include "HeartRateSource.h"
#include "KadDateTime.h"

class FakeHeartRateSource final : public HeartRateSource {
public:
    void Start() override
    {
        ++starts;
        SetState(HeartRateState::Searching);
    }
    void Stop() override { SetState(HeartRateState::Off); }
    void CatchUp() override { ++catchUps; }

    void Beat(int bpm, std::vector<int> rrMs = {})
    {
        SetState(HeartRateState::Connected);
        Deliver({KadDateTime::clock().steadyMs(), bpm, std::move(rrMs)});
    }
    void Become(HeartRateState state, const QString &detail = {}) { SetState(state, detail); }

    int starts = 0;
    int catchUps = 0;
};
