/*
 * Runs the YMCA cycle test: a workload tree that picks each level's workload from heart rates, and
 * a protocol driven by the test clock. StartTest shows the first pendulum force and sets the first
 * alarm. Each alarm runs ClockAlarmStep, which sets the next one, so the test advances as a chain
 * of alarms through the setting, pedalling, preparing and heart-rate entry of each level. Entered
 * rates fill rate_, which NextWorkload feeds into the tree, and Result reads the finished state
 * back out.
 */
#include "YMCAProtocol.h"

#include <algorithm>

namespace {

const QString PedalText = QStringLiteral("The subject has to pedal keeping this workload.");
const QString SetCurrentText = QStringLiteral("Set Workload to 'Current workload value'.");
const QString CountdownText30 = QStringLiteral("This operation may last only 30 sec.");
const QString CountdownText15 = QStringLiteral("This operation may last only 15 sec.");

} // namespace

// Men: below low is branch 0, low to high inclusive is 1, above high is 2, so at level 1 an HR of
// 90 gives 1 and 106 gives 2. Women have only branches 0 and 2, split at one bound.
int YmcaWorkloadTree::Branch(int level, int hr, int secondWorkload) const
{
    if (Men) {
        const int low = level == 1 ? 90 : 120;
        const int high = level == 1 ? 105 : 135;
        return hr < low ? 0 : (hr <= high ? 1 : 2);
    }
    // Women's level-2 bound depends on the second workload: 138 after 450, 123 after any other
    // value (the tree otherwise yields 300).
    const int bound = level == 1 ? 103 : (secondWorkload == 450 ? 138 : 123);
    return hr < bound ? 0 : 2;
}

// The level-1 branch lowers the second workload in steps: men get 900, 750 or 600, and women get
// 450 (branch 0) or 300 (branch 2).
int YmcaWorkloadTree::SecondWorkload(int hr1) const
{
    const int branch = Branch(1, hr1, 0);
    return Men ? 900 - 150 * branch : 450 - 75 * branch;
}

// Men, worked: HR1 100 gives branch 1 and a second workload of 750; HR2 140 is above 135, so
// branch 2, and the third is 750 + 450 - 300 = 900.
int YmcaWorkloadTree::ThirdWorkload(int hr1, int hr2) const
{
    const int second = SecondWorkload(hr1);
    const int branch = Branch(2, hr2, second);
    return Men ? second + 450 - 150 * branch : second + 300 - 75 * branch;
}

YmcaWorkloadTree::View YmcaWorkloadTree::First() const
{
    View v;
    v.Current = FirstWorkload();
    if (Men) {
        v.Next = {900, 750, 600};
        v.LowHr = 90;
        v.HighHr = 105;
    } else {
        // Women's middle slot is 0, and HighHr is one below LowHr, so HrTexts shows "  < 103" and
        // "  > 102". A rate of 102 or less goes left and 103 or more goes right, as Branch
        // decides.
        v.Next = {450, 0, 300};
        v.LowHr = 103;
        v.HighHr = 102;
    }
    return v;
}

YmcaWorkloadTree::View YmcaWorkloadTree::AfterLevel1(int hr1) const
{
    View v;
    v.Current = SecondWorkload(hr1);
    if (Men) {
        v.Next = {v.Current + 450, v.Current + 300, v.Current + 150};
        v.LowHr = 120;
        v.HighHr = 135;
    } else {
        // The same one-below rule gives women's level-2 texts; after 450 they read "  < 138" and "
        // > 137".
        v.Next = {v.Current + 300, 0, v.Current + 150};
        v.LowHr = v.Current == 450 ? 138 : 123;
        v.HighHr = v.LowHr - 1;
    }
    return v;
}

QStringList YmcaWorkloadTree::HrTexts(const View &v) const
{
    return {QStringLiteral("  < %1").arg(v.LowHr),
            Men ? QStringLiteral("%1-%2").arg(v.LowHr).arg(v.HighHr) : QString(),
            QStringLiteral("  > %1").arg(v.HighHr)};
}

YMCAProtocol::YMCAProtocol(const std::string &sex, const TestPreSettings &preSettings)
    : TestProtocol(TestKind::YMCA, preSettings), tree_(YmcaWorkloadTree::ForSex(sex)), view_(tree_.First())
{
}

std::string YMCAProtocol::HighHeartRateText()
{
    return "Because of the abnormally high heart rate to the initial workload.\n"
           "The test is completed in this level.";
}

QStringList YMCAProtocol::GridTimes()
{
    return {QStringLiteral(" 1 to 3"), QStringLiteral(" 3 to 6"), QStringLiteral(" 6 to 9")};
}

// Levels 2 and 3 read rate_, so the earlier levels' rates must already be stored. Level 2 also
// replaces view_ for the tree box. Level 3 records the branch chosen by HR2 using workload2_,
// which must already hold the second workload.
int YMCAProtocol::NextWorkload(int level)
{
    if (level <= 1)
        return tree_.FirstWorkload();
    if (level == 2) {
        view_ = tree_.AfterLevel1(rate_[0]);
        return view_.Current;
    }
    chosenBranch_ = tree_.Branch(2, rate_[1], workload2_);
    return tree_.ThirdWorkload(rate_[0], rate_[1]);
}

void YMCAProtocol::StepRate(int delta)
{
    if (!EntryOpen())
        return;
    bool ok = false;
    // A typed number steps from itself. An empty or non-numeric entry steps from 100 at level 1,
    // or from the previous level's rate, and the sum is clamped to 0..EntryMax. Example: an empty
    // entry at level 2 with a level-1 rate of 95 and delta +1 gives 96.
    const int typed = EntryText().trimmed().toInt(&ok, 10);
    const int from = ok ? typed : (level_ == 1 ? 100 : rate_[static_cast<size_t>(level_ - 2)]);
    SetEntryText(QString::number(std::clamp(from + delta, 0, EntryMax)));
    if (Changed)
        Changed();
}

void YMCAProtocol::StopBeforeThirdLevel()
{
    if (!StopEnabled())
        return;
    // Stopping here completes the test without level 3, so it is not counted as passed.
    passedAll_ = false;
    stopEnabled_ = false;
    Complete(StoppedText());
}

void YMCAProtocol::StartTest()
{
    ShowInstructionPictures();
    selected_ = NextWorkload(1);
    SetMemo({QStringLiteral("Set Workload to 'Pendel Force' value.")});
    StartEntryCountdown(30, CountdownText30);
    CloseEntry();
    // The first alarm, at 0:30, starts the chain that ClockAlarmStep continues.
    SetAlarm(0, 30);
    StartClock();
}

void YMCAProtocol::WriteGridRow(int level, int workload)
{
    rows_.push_back({level, ForceText(workload), rate_[static_cast<size_t>(level - 1)]});
}

void YMCAProtocol::Pedal(const QString &timeComment)
{
    SetMemo({PedalText});
    SetTimeComment(timeComment);
    ShowPedalPicture();
}

void YMCAProtocol::ClockAlarmStep(int m, int s)
{
    // Each level lasts three minutes: the workload is set in the first 30
    // seconds, the heart rate entered at the end.
    const int end = 3 * (level_ + 1); // the minute of the coming heart rate
    // With level_ 0, end is 3. 0:30 starts pedalling and sets 2:45; 2:45 shows the prepare picture
    // and sets 3:00; 3:00 raises level_ to 1 and opens the entry until 3:15. Later levels start
    // pedalling from the 45-second branch at the bottom instead.
    if (m == end - 3 && s == 30) {
        Pedal(QStringLiteral("This operation lasts till the %1th minute.").arg(end));
        SetAlarm(end - 1, 45);
    } else if (m == end - 1 && s == 45) {
        ShowPreparePicture();
        SetAlarm(end, 0);
    } else if (m == end && s == 0) {
        // end / 3 is the level whose heart rate is now due: 6 / 3 gives 2.
        level_ = end / 3;
        ShowEnterPicture();
        if (level_ == 1)
            SetMemo({QStringLiteral("Enter Heart rate in the 3th minute."),
                     QStringLiteral("The Heart rate must be less than 110 bpm otherwise the test will terminate at "
                                    "the end of the second level.")});
        else
            SetMemo({QStringLiteral("Enter heart rate in the end of the %1th minute.").arg(end)});
        StartEntryCountdown(15, CountdownText15);
        // The entry opens prefilled with 100 at level 1, or with the previous level's rate.
        OpenEntry(level_ == 1 ? 100 : rate_[static_cast<size_t>(level_ - 2)]);
        SetAlarm(end, 15);
    } else if (m == 3 * level_ && s == 15) {
        CloseEntry();
        if (level_ == 1)
            indicatorRow_ = 1;
        else
            SetMemo({SetCurrentText});
        int hr = 0;
        // If the rate is rejected, the step returns here: nothing is stored and this call sets no
        // further alarm.
        if (!ValidateHeartRate(hr))
            return;
        rate_[static_cast<size_t>(level_ - 1)] = hr;
        if (level_ == 1) {
            workload2_ = NextWorkload(2);
            selected_ = workload2_;
            SetMemo({SetCurrentText});
            WriteGridRow(1, tree_.FirstWorkload());
        } else if (level_ == 2) {
            WriteGridRow(2, workload2_);
            // A level-1 rate above EarlyEndHr ends the test, unpassed, once level 2's row is
            // written; at exactly 110 the test goes on.
            if (rate_[0] > EarlyEndHr) {
                passedAll_ = false;
                Complete(HighHeartRateText());
                return;
            }
            indicatorRow_ = 2;
            workload3_ = NextWorkload(3);
            selected_ = workload3_;
            // StopBeforeThirdLevel can act only from here until level 3's rate is taken.
            stopEnabled_ = true;
        } else {
            thirdDone_ = true;
            passedAll_ = true;
            stopEnabled_ = false;
            WriteGridRow(3, workload3_);
            Complete();
            return;
        }
        StartEntryCountdown(30, CountdownText30);
        ShowInstructionPictures();
        // The next call, at 45 seconds of this same minute, falls into the last branch and starts
        // the pedalling.
        SetAlarm(m, 45);
    } else if (m == 3 * level_ && s == 45) {
        Pedal(QStringLiteral("This operation lasts till the %1th minute.").arg(3 * (level_ + 1)));
        SetAlarm(3 * (level_ + 1) - 1, 45);
    }
}

CKadYMCA YMCAProtocol::Result() const
{
    CKadYMCA t;
    t.SetBorgOn(false);
    t.SetMaxHeartRate(static_cast<int32_t>(PreSettings().MaxHeartRate));
    t.SetMisc(0);
    t.SetPassed3(passedAll_);
    // Two grid rows mean level 2's rate was accepted. Rates 1 and 2 are copied as stored, so they
    // are 0 if never entered.
    const bool secondDone = rows_.size() >= 2;
    t.SetWorkload2(secondDone ? static_cast<float>(workload2_) : 0.0f);
    // Stopped before level 3: its workload was chosen but never pedalled.
    t.SetWorkload3(thirdDone_ ? static_cast<float>(workload3_) : 0.0f);
    t.SetRate1(rate_[0]);
    t.SetRate2(rate_[1]);
    t.SetRate3(thirdDone_ ? rate_[2] : 0);
    return t;
}
