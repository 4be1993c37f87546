#pragma once

#include "Ckadwho.h"
#include "TestProtocol.h"
#include "Whocalc.h"

#include <array>
#include <string>
#include <vector>

// Pendulum force of a WHO workload in watts at a pedalling speed: W / rpm,
// two decimals; "???" when the text is not a whole number.
QString WhoForceText(const QString &workloadText, int rpm);

// The WHO test: three levels of four minutes. Before each level the
// supervisor sets a workload inside the level's recommended power range;
// the heart rate is entered at the end of minutes 4, 8 and 12.
class WHOProtocol : public TestProtocol {
public:
    // age: whole years; ranges: the recommended powers of levels 1-3.
    WHOProtocol(int age, const WhoPowerRanges &ranges, const TestPreSettings &preSettings);

    int Age() const { return age_; }
    int AgeGroup() const { return WhoWorkloadTables::AgeGroup(age_); }
    const WhoPowerRanges &Ranges() const { return ranges_; }
    // 1..3.
    int CurrentLevel() const { return level_; }

    // The texts of the heart-rate advice of a level (1..3) for the person's
    // age group: what follows "should not be too much above ", the range of
    // the "Test Info" box and the start of the heart-rate entry.
    QString AdviceText(int level) const;
    QString HrRangeText(int level) const;
    int HrEntryStart(int level) const;
    // "Heart rate value in this level should not be too much above " + advice.
    QString AdviceLine(int level) const;
    // The "Test Info" power limits: "about 50" for one value, else "75-100".
    QString PowerRangeText(int level) const;

    // The workload entry, open while a workload is to be chosen. Its limits
    // and start value follow the level's range.
    bool WorkloadEntryOpen() const { return workloadOpen_ && Running(); }
    int WorkloadMin() const { return workloadMin_; }
    int WorkloadMax() const { return workloadMax_; }
    const QString &WorkloadText() const { return workloadText_; }
    void SetWorkloadText(const QString &text);
    // The up-down: one step from the typed value (from the last position
    // when the text is not a number), held within the limits.
    void StepWorkload(int delta);
    // The up-down of the heart-rate entry, held within 0..220.
    void StepRate(int delta);
    // The pendulum force of the typed workload, and whether it is live.
    QString ForceText() const { return WhoForceText(workloadText_, Rpm()); }
    bool ForceEnabled() const { return forceEnabled_; }

    int EntryMinute() const override { return 4 * level_; }

    const std::vector<LevelRow> &GridRows() const { return rows_; }
    static QStringList GridTimes();

    const std::array<int, 3> &Powers() const { return power_; }
    const std::array<int, 3> &Rates() const { return rate_; }

    // The finished test without its person, date, texts and weight: the
    // three workloads and heart rates and the maximum heart rate of the
    // pre-settings; no minute records.
    CKadWHO Result() const;

    static std::string BadWorkloadText() { return "Bad workload value (not valid according to protocol)."; }
    // A sex without WHO workload tables.
    static std::string NoRangesText();

protected:
    void StartTest() override;
    void ClockAlarmStep(int minute, int second) override;

private:
    // Opens the workload entry with the level's limits and start value.
    void OpenWorkloadEntry();
    // Reads the chosen workload; on failure the test is abandoned.
    bool ValidateWorkload(int &out);
    // The chosen workload is taken: the entry and the force close, the
    // subject pedals. False when the test was abandoned.
    bool TakeWorkload(const QString &memo, const QString &timeComment);
    // The heart rate of the level is taken and the next level begins.
    void NextLevel(const QString &selectText);
    void OpenRateEntry();
    void WriteGridRow();

    int age_;
    WhoPowerRanges ranges_;
    int level_ = 1;
    bool workloadOpen_ = false;
    bool forceEnabled_ = true;
    int workloadMin_ = 0;
    int workloadMax_ = 1000;
    int workloadPosition_ = 0;
    QString workloadText_ = QStringLiteral("0");
    std::array<int, 3> power_{};
    std::array<int, 3> rate_{};
    std::vector<LevelRow> rows_;
};
