/*
 * Runs the Astrand cycle test as a clock-driven sequence on top of TestProtocol. StartTest unlocks
 * the workload list and sets the first alarm, and ClockAlarmStep reacts to the alarms at seconds
 * 45, 0 and 15 of each minute: warn, open the heart-rate entry, then close it, validate and record
 * the value, and finish, abandon or move minute_ on. The workload tables of both sexes are static
 * and shared; a protocol keeps only a pointer to one. hr_ and rows_ grow together, one entry per
 * recorded minute, and Result turns them into a CKadAstrand record.
 */
#include "AstrandProtocol.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString ContinueText = QStringLiteral("Continue pedaling at the same workload and maintain the same rpm.");

} // namespace

const AstrandWorkloads &AstrandWorkloads::ForSex(const std::string &sex)
{
    // Built on the first call and kept for the program's lifetime, so the references handed out
    // stay valid; index i of Workload goes with the heart-rate range at index i of Hr.
    static const AstrandWorkloads men{{300, 450, 600, 750, 900, 1050, 1200, 1350, 1500},
                                      {{{118, 140},
                                        {118, 160},
                                        {118, 170},
                                        {118, 170},
                                        {118, 170},
                                        {120, 170},
                                        {120, 170},
                                        {124, 170},
                                        {130, 170}}},
                                      true};
    static const AstrandWorkloads women{{300, 375, 450, 525, 600, 675, 750, 825, 900},
                                        {{{118, 148},
                                          {118, 158},
                                          {118, 170},
                                          {118, 170},
                                          {120, 170},
                                          {120, 170},
                                          {120, 170},
                                          {120, 170},
                                          {128, 170}}},
                                        false};
    // Only exactly "M" gives the men's table; "m", an empty string or anything else gives the
    // women's.
    return sex == "M" ? men : women;
}

QString AstrandWorkloads::ItemText(int i) const
{
    // i must lie in 0 to 8; it is not checked here.
    const int w = Workload[static_cast<size_t>(i)];
    if (Men)
        return QStringLiteral("%1%2   (%3 Watt)").arg(w < 1000 ? QStringLiteral("  ") : QString()).arg(w).arg(w / 6);
    // Women's watts keep one decimal: 375 / 6.0 gives "62.5".
    return QStringLiteral(" %1  (%2 watt)").arg(w).arg(QString::number(w / 6.0, 'f', 1));
}

QString AstrandWorkloads::RangeText(int i) const
{
    const Range &r = Hr[static_cast<size_t>(i)];
    return QStringLiteral("%1-%2").arg(r.Min).arg(r.Max);
}

AstrandProtocol::AstrandProtocol(const std::string &sex, const TestPreSettings &preSettings)
    : TestProtocol(TestKind::Astrand, preSettings), list_(&AstrandWorkloads::ForSex(sex))
{
}

QStringList AstrandProtocol::GridHeader()
{
    return {QStringLiteral("Minute"), QStringLiteral("Workload [kp]"),
            QStringLiteral("Heart Rate") + QLatin1Char(' ') + QStringLiteral("[bpm]")};
}

void AstrandProtocol::SelectWorkload(int index)
{
    // An out-of-range index or a locked list changes nothing, and Changed is not called.
    if (!listEnabled_ || index < 0 || index >= 9)
        return;
    selected_ = index;
    if (Changed)
        Changed();
}

void AstrandProtocol::StepEntry(int delta)
{
    if (!EntryOpen())
        return;
    bool ok = false;
    int v = EntryText().trimmed().toInt(&ok);
    if (!ok) {
        // The lower limit of the workload in minute 1, later the heart
        // rate entered last.
        v = hr_.empty() ? list_->Hr[static_cast<size_t>(selected_)].Min : hr_.back();
    }
    // Example: empty text in minute 1 with a 118 lower limit and delta 1 gives 119; a typed 250
    // with delta 1 stays 250 through the clamp.
    SetEntryText(QString::number(std::clamp(v + delta, EntryMin, EntryMax)));
    if (Changed)
        Changed();
}

void AstrandProtocol::StartTest()
{
    // Each start begins at the first workload with the list unlocked.
    selected_ = 0;
    listEnabled_ = true;
    SetMemo({QStringLiteral("Select a suitable workload from the table above and adjust the bike accordingly.")
             + QLatin1Char(' ')
             + QStringLiteral("The workload should be difficult enough to maintain a steady heart rate of at least 120 bpm.")
             + QLatin1Char(' ') + QStringLiteral("The final heart rate should be within the indicated limits.")});
    ShowInstructionPictures();
    // The first alarm comes at 0:45, the warning before the minute 1 entry.
    SetAlarm(0, 45);
    StartClock();
    SetTimeComment(QStringLiteral("This operation lasts 3 minutes."));
}

void AstrandProtocol::ClockAlarmStep(int m, int s)
{
    const int p = minute_;
    // From 3:00 the workload list stays locked for the rest of the test.
    if (m == 3 && s == 0)
        listEnabled_ = false;
    // minute_ is the minute whose heart rate comes next, so the warning fires at second 45 of the
    // minute before it: at 0:45 for minute 1.
    if (p == m + 1 && s == 45) {
        SetMemo({QStringLiteral("Prepare to enter HR at the beginning of the next minute.")});
        SetTimeComment(QString());
        ShowPreparePicture();
        SetAlarm(p, 0);
    }
    if (m == p && s == 0) {
        SetMemo({QStringLiteral("Enter heart rate!")});
        ShowEnterPicture();
        // Later minutes start from the text the entry still holds; text that is not a number gives
        // 0.
        int start = EntryText().toInt();
        if (p == 1) {
            start = list_->Hr[static_cast<size_t>(selected_)].Min;
            // The workload of minute 1 is remembered separately, since the selection can still
            // change until 3:00.
            firstWorkload_ = SelectedWorkload();
        }
        currentWorkload_ = SelectedWorkload();
        OpenEntry(start);
        StartEntryCountdown(15, QStringLiteral("This operation may last only 15 sec."));
        SetAlarm(p, 15);
    }
    if (m == p && s == 15) {
        CloseEntry();
        int hr = 0;
        // When validation fails nothing is recorded and no further alarm is set here.
        if (!ValidateHeartRate(hr))
            return;
        hr_.push_back(hr);
        // The row's pendulum force uses minute 1's own workload for minute 1 and the workload at
        // this minute's entry otherwise.
        rows_.push_back({p, PendulumForceText(p == 1 ? firstWorkload_ : currentWorkload_, Rpm()), hr});
        if (p < 6) {
            SetMemo({ContinueText});
        } else if (std::abs(hr - hr_[static_cast<size_t>(p - 2)]) <= PreSettings().SteadyStateLimit) {
            const AstrandWorkloads::Range &r = list_->Hr[static_cast<size_t>(selected_)];
            if (hr >= r.Min && hr <= r.Max)
                Complete();
            else
                Abandon(OutOfLimitsText());
            return;
        } else {
            SetMemo({QStringLiteral("The test will still continue."),
                     QStringLiteral("The heart rate difference is not accepted (it must be within") + QLatin1Char(' ')
                         + QString::number(PreSettings().SteadyStateLimit) + QLatin1Char(' ')
                         + QStringLiteral(" bpm)."),
                     ContinueText});
        }
        // A minute without steady state at MaxMinutes or later abandons the test instead of going
        // on.
        if (p >= MaxMinutes) {
            Abandon(NoSteadyStateText());
            return;
        }
        minute_ = p + 1;
        SetTimeComment(QStringLiteral("This operation lasts till the end of this minute."));
        ShowPedalPicture();
        // The next alarm is the warning at second 45 of the minute just finished: after the minute
        // 6 entry, minute_ becomes 7 and the alarm is set for 6:45.
        SetAlarm(minute_ - 1, 45);
    }
}

CKadAstrand AstrandProtocol::Result() const
{
    CKadAstrand t;
    t.SetBorgOn(false);
    t.SetMaxHeartRate(static_cast<int32_t>(PreSettings().MaxHeartRate));
    t.SetWorkload(SelectedWorkload());
    std::vector<TestParams::TestData> data;
    for (size_t i = 0; i < hr_.size(); ++i) {
        TestParams::TestData d;
        // Each heart rate is stamped at the end of its minute in seconds: index 0 gives 60, index
        // 5 gives 360.
        d.Time = static_cast<int32_t>(60 * (i + 1));
        d.HeartRate = hr_[i];
        data.push_back(d);
    }
    t.SetData(data);
    t.SetWorkloadInfo(std::vector<int32_t>(list_->Workload.begin(), list_->Workload.end()));
    t.SetMisc(1);
    // Whole kilograms, as the weight of the pre-settings holds them.
    t.SetPersonWeight(static_cast<int>(PreSettings().Weight));
    // The last heart rate entered is the accepted one, or 0 when none was entered.
    t.SetAcceptedHr(hr_.empty() ? 0 : hr_.back());
    return t;
}
