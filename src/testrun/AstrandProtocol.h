#pragma once

#include "Ckadastrand.h"
#include "TestProtocol.h"

#include <array>
#include <string>
#include <vector>

// The Astrand workloads (kpm/min) and the accepted final heart rates of one
// sex: men ("M") and women (any other sex).
struct AstrandWorkloads {
    struct Range {
        int Min;
        int Max;
    };
    std::array<int, 9> Workload;
    std::array<Range, 9> Hr;
    bool Men;

    static const AstrandWorkloads &ForSex(const std::string &sex);
    // The radio item of workload i: "  300   (50 Watt)" for men,
    // " 375  (62.5 watt)" for women.
    QString ItemText(int i) const;
    // "118-140"
    QString RangeText(int i) const;
};

// The Astrand test: one workload chosen during the first three minutes, a
// heart rate at the start of every minute, the end from minute 6 on as soon
// as two consecutive minutes differ by no more than the steady-state limit
// and the last one lies within the workload's accepted range.
class AstrandProtocol : public TestProtocol {
public:
    AstrandProtocol(const std::string &sex, const TestPreSettings &preSettings);

    const AstrandWorkloads &Workloads() const { return *list_; }
    int SelectedIndex() const { return selected_; }
    int SelectedWorkload() const { return list_->Workload[static_cast<size_t>(selected_)]; }
    // "WorkloadRadioGroupClick": ignored while the list is locked.
    void SelectWorkload(int index);
    bool WorkloadListEnabled() const { return listEnabled_; }
    // The pendulum force of the selected workload.
    QString SelectedForceText() const { return PendulumForceText(SelectedWorkload(), Rpm()); }

    int EntryMinute() const override { return minute_; }
    // The up-down of the heart-rate entry: one step from the typed number,
    // or from the fallback when the text is not a number.
    void StepEntry(int delta);
    static constexpr int EntryMin = 0;
    static constexpr int EntryMax = 250;

    struct GridRow {
        int Minute;
        QString Force;
        int HeartRate;
    };
    const std::vector<GridRow> &GridRows() const { return rows_; }
    static QStringList GridHeader();

    // The heart rates entered so far, minute 1 first.
    const std::vector<int> &HeartRates() const { return hr_; }
    int FirstWorkload() const { return firstWorkload_; }
    int CurrentWorkload() const { return currentWorkload_; }

    // The finished test without its person, date and texts: workload, the
    // minute records in time order, the workload list, maximum heart rate and
    // weight of the pre-settings, the accepted heart rate.
    CKadAstrand Result() const;

    static std::string OutOfLimitsText() { return "The Heart Rate is out of steady state Heart Rate limits!"; }

protected:
    void StartTest() override;
    void ClockAlarmStep(int minute, int second) override;

private:
    const AstrandWorkloads *list_;
    int selected_ = 0;
    bool listEnabled_ = false;
    int minute_ = 1;
    std::vector<int> hr_;
    int firstWorkload_ = 0;
    int currentWorkload_ = 0;
    std::vector<GridRow> rows_;
};
