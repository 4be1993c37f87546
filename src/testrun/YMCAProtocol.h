#pragma once

#include "Ckadymca.h"
#include "TestProtocol.h"
#include "Ymcacalc.h"

#include <array>
#include <string>
#include <vector>

// The YMCA workload tree of one sex (kpm/min): a fixed first workload, the
// second chosen by the heart rate at the end of level 1, the third by the
// heart rates of levels 1 and 2. Men ("M") have three branches, women (any
// other sex) two.
struct YmcaWorkloadTree {
    bool Men;

    static YmcaWorkloadTree ForSex(const std::string &sex) { return {sex == "M"}; }

    int FirstWorkload() const { return YMCACalc::FirstWorkload(Men); }
    // The branch (0 left, 1 middle, 2 right) a heart rate takes at a level:
    // level 1 by HR1, level 2 by HR2 under the second workload.
    int Branch(int level, int hr, int secondWorkload) const;
    int SecondWorkload(int hr1) const;
    int ThirdWorkload(int hr1, int hr2) const;

    // What the tree box shows at a level: the current workload, the next
    // workloads of the branches and the heart-rate bounds between them.
    // Women's trees leave the middle branch empty (0).
    struct View {
        int Current = 0;
        std::array<int, 3> Next{};
        int LowHr = 0;
        int HighHr = 0;
    };
    View First() const;
    View AfterLevel1(int hr1) const;
    // "  < 90", "90-105", "  > 105" for the three branches; women's middle
    // branch has no text.
    QStringList HrTexts(const View &v) const;
};

// The YMCA test: up to three levels of three minutes. The first workload
// is fixed by sex, the next ones follow the tree from the heart rates. A
// heart rate above 110 at level 1 ends the test after level 2; the
// supervisor may also stop before level 3.
class YMCAProtocol : public TestProtocol {
public:
    YMCAProtocol(const std::string &sex, const TestPreSettings &preSettings);

    const YmcaWorkloadTree &Tree() const { return tree_; }
    // What the tree box shows now, and the branch chosen for level 3
    // (-1 until then).
    const YmcaWorkloadTree::View &TreeView() const { return view_; }
    int ChosenBranch() const { return chosenBranch_; }

    // 0 before the first heart rate, then the level whose heart rate was
    // asked for last.
    int CurrentLevel() const { return level_; }
    // The row of the grid the indicator points at (0 for level 1).
    int IndicatorRow() const { return indicatorRow_; }
    // The workload the subject is to pedal, and its pendulum force.
    int SelectedWorkload() const { return selected_; }
    QString ForceText(int workload) const { return PendulumForceText(workload, Rpm()); }

    // The next workload of a level (1..3); level 2 redraws the tree, level 3
    // marks the chosen branch.
    int NextWorkload(int level);

    // "&Stop Before 3rd Level": possible while level 3 runs.
    bool StopEnabled() const { return stopEnabled_ && Running(); }
    void StopBeforeThirdLevel();

    // The up-down of the heart-rate entry, held within 0..250.
    void StepRate(int delta);
    static constexpr int EntryMax = 250;

    int EntryMinute() const override { return 3 * (EntryOpen() ? level_ : level_ + 1); }

    const std::vector<LevelRow> &GridRows() const { return rows_; }
    static QStringList GridTimes();

    bool PassedAllThree() const { return passedAll_; }
    const std::array<int, 3> &Rates() const { return rate_; }
    int Workload2() const { return workload2_; }
    int Workload3() const { return workload3_; }

    // The finished test without its person, date, texts and weight. A level
    // that was not done keeps workload and heart rate 0.
    CKadYMCA Result() const;

    static std::string HighHeartRateText();
    static std::string StoppedText() { return "The test has been stopped in the second level."; }
    // A heart rate of level 1 above this ends the test after level 2.
    static constexpr int EarlyEndHr = 110;

protected:
    void StartTest() override;
    void ClockAlarmStep(int minute, int second) override;

private:
    void WriteGridRow(int level, int workload);
    void Pedal(const QString &timeComment);

    YmcaWorkloadTree tree_;
    YmcaWorkloadTree::View view_;
    int chosenBranch_ = -1;
    int level_ = 0;
    int indicatorRow_ = 0;
    int selected_ = 0;
    int workload2_ = 0;
    int workload3_ = 0;
    bool thirdDone_ = false;
    std::array<int, 3> rate_{};
    bool passedAll_ = false;
    bool stopEnabled_ = false;
    std::vector<LevelRow> rows_;
};
