#pragma once

#include "Ckadbasetest.h"

// An Astrand test: one workload held until the heart rate is steady.
class CKadAstrand : public CKadBaseTest {
public:
    CKadAstrand() = default;
    explicit CKadAstrand(const CKadPerson *person) : CKadBaseTest(person) {}

    // kpm/min: the workload at which the steady state was reached.
    int32_t GetWorkload() const { return Workload; }
    void SetWorkload(int32_t kpm) { Workload = kpm; }

    // The accepted steady-state heart rate, beats per minute.
    int32_t GetAcceptedHr() const { return AcceptedHr; }
    void SetAcceptedHr(int32_t bpm) { AcceptedHr = bpm; }

private:
    int32_t Workload = 0;
    int32_t AcceptedHr = 0;
};
