/*
 * Runs the WHO test as a chain of clock alarms, each set by the step before it. StartTest opens
 * the level-1 workload entry and sets an alarm at 0:30. ClockAlarmStep then walks each level
 * through four steps: take the workload, show the prepare picture, open the heart-rate entry, and
 * check the entered rate. The workload entry's limits, start value and up-down steps all come from
 * the level's power range. power_ and rate_ hold one value per level, rows_ gets a grid row per
 * finished level, and Result copies them out.
 */
#include "WHOProtocol.h"

#include <algorithm>

namespace {

// The heart rate each level aims at, before the age group's correction.
constexpr int AdviceBase[3] = {125, 140, 155};

const QString WattText = QStringLiteral("Watt");
const QString AboutText = QStringLiteral("about");
const QString CountdownText30 = QStringLiteral("This operation may last only 30 sec.");
const QString CountdownText15 = QStringLiteral("This operation may last only 15 sec.");

} // namespace

QString WhoForceText(const QString &workloadText, int rpm)
{
    bool ok = false;
    const int w = workloadText.trimmed().toInt(&ok, 10);
    if (!ok || rpm <= 0)
        return QStringLiteral("???");
    return QString::number(static_cast<double>(w) / rpm, 'f', 2);
}

WHOProtocol::WHOProtocol(int age, const WhoPowerRanges &ranges, const TestPreSettings &preSettings)
    : TestProtocol(TestKind::WHO, preSettings), age_(age), ranges_(ranges)
{
}

std::string WHOProtocol::NoRangesText()
{
    return "There are no WHO workloads for this person's sex (it must be male or female). "
           "The test cannot be run.";
}

QStringList WHOProtocol::GridTimes()
{
    return {QStringLiteral(" 1 to   4"), QStringLiteral(" 4 to   8"), QStringLiteral(" 8 to 12")};
}

// level must be 1..3, because it indexes AdviceBase unchecked. Example: at level 2, age group 0
// gives "145, 150.", group 1 gives "140." and any other group gives "130, 135.".
QString WHOProtocol::AdviceText(int level) const
{
    const int x = AdviceBase[level - 1];
    switch (AgeGroup()) {
    case 0:
        return QStringLiteral("%1, %2.").arg(x + 5).arg(x + 10);
    case 1:
        return QStringLiteral("%1.").arg(x);
    default:
        return QStringLiteral("%1, %2.").arg(x - 10).arg(x - 5);
    }
}

QString WHOProtocol::HrRangeText(int level) const
{
    const int x = AdviceBase[level - 1];
    switch (AgeGroup()) {
    case 0:
        return QStringLiteral("%1-%2").arg(x + 5).arg(x + 10);
    case 1:
        return AboutText + QLatin1Char(' ') + QString::number(x);
    default:
        return QStringLiteral("%1-%2").arg(x - 10).arg(x - 5);
    }
}

// The start value lies between the two advice values of the group. Example: level 2, group 2 gives
// 132, inside 130-135.
int WHOProtocol::HrEntryStart(int level) const
{
    const int x = AdviceBase[level - 1];
    switch (AgeGroup()) {
    case 0:
        return x + 8;
    case 1:
        return x;
    default:
        return x - 8;
    }
}

QString WHOProtocol::AdviceLine(int level) const
{
    return QStringLiteral("Heart rate value in this level should not be too much above ") + AdviceText(level);
}

// Only a level-1 range with equal bounds is shown as "about", matching the special case in
// OpenWorkloadEntry.
QString WHOProtocol::PowerRangeText(int level) const
{
    const WhoPowerRange &r = ranges_[static_cast<size_t>(level - 1)];
    if (level == 1 && r.low == r.high)
        return AboutText + QLatin1Char(' ') + QString::number(r.low);
    return QStringLiteral("%1-%2").arg(r.low).arg(r.high);
}

void WHOProtocol::SetWorkloadText(const QString &text)
{
    if (!WorkloadEntryOpen())
        return;
    workloadText_ = text;
    if (Changed)
        Changed();
}

// Example: range 75-100, text "abc", last position 80, delta 5 gives 85. Text "98" with delta 5 is
// clamped to 100.
void WHOProtocol::StepWorkload(int delta)
{
    if (!WorkloadEntryOpen())
        return;
    bool ok = false;
    const int typed = workloadText_.trimmed().toInt(&ok, 10);
    const int from = ok ? typed : workloadPosition_;
    workloadPosition_ = std::clamp(from + delta, workloadMin_, workloadMax_);
    SetWorkloadText(QString::number(workloadPosition_));
}

// When the text is not a number, the step starts from the level's HrEntryStart. The result is held
// within HrMin..HrMax.
void WHOProtocol::StepRate(int delta)
{
    if (!EntryOpen())
        return;
    bool ok = false;
    const int typed = EntryText().trimmed().toInt(&ok, 10);
    SetEntryText(QString::number(std::clamp((ok ? typed : HrEntryStart(level_)) + delta, HrMin, HrMax)));
    if (Changed)
        Changed();
}

// Reads level_, so callers must set or advance it first. Example: a level-1 range of 50-50 gives
// limits 45..55 and start 50. A range of 75-100 gives start 80. A range of 75-78 clamps start to
// 78. The std::max keeps clamp's upper bound from falling below its lower one.
void WHOProtocol::OpenWorkloadEntry()
{
    CloseEntry();
    const WhoPowerRange &r = ranges_[static_cast<size_t>(level_ - 1)];
    int start = r.low + 5;
    if (level_ == 1 && r.low == r.high) {
        workloadMin_ = r.low - 5;
        workloadMax_ = r.low + 5;
        start = r.low;
    } else {
        workloadMin_ = r.low;
        workloadMax_ = r.high;
    }
    // A narrow range must not propose a workload it would refuse.
    start = std::clamp(start, workloadMin_, std::max(workloadMin_, workloadMax_));
    workloadPosition_ = start;
    workloadText_ = QString::number(start);
    workloadOpen_ = true;
    forceEnabled_ = true;
}

void WHOProtocol::OpenRateEntry()
{
    workloadOpen_ = false;
    OpenEntry(HrEntryStart(level_));
}

// The limits checked here are those OpenWorkloadEntry set for the current level. On failure the
// test is abandoned and out is left untouched.
bool WHOProtocol::ValidateWorkload(int &out)
{
    bool ok = false;
    const int value = workloadText_.trimmed().toInt(&ok, 10);
    if (!ok) {
        // The heart rate's wording, as the entry's numeric filter shares it.
        Abandon(HrNotIntegerText());
        return false;
    }
    if (value < workloadMin_ || value > workloadMax_) {
        Abandon(BadWorkloadText());
        return false;
    }
    out = value;
    return true;
}

// level_ is set before OpenWorkloadEntry, which reads it. The 0:30 alarm matches level 1's
// choosing time in ClockAlarmStep.
void WHOProtocol::StartTest()
{
    const WhoPowerRange &r = ranges_[0];
    QStringList memo;
    if (r.low == r.high)
        memo << QStringLiteral("Select the first power for about") + QLatin1Char(' ') + QString::number(r.low)
                    + QLatin1Char(' ') + WattText + QLatin1Char('.');
    else
        memo << QStringLiteral("Select a suitable workload from the first level and adjust the bike according to "
                               "the setting in the pendel force window.");
    memo << AdviceLine(1);
    SetMemo(memo);
    ShowInstructionPictures();
    level_ = 1;
    OpenWorkloadEntry();
    StartEntryCountdown(30, CountdownText30);
    SetAlarm(0, 30);
    StartClock();
}

// The entry and the force display are closed before validation, so they are shut whether or not
// the workload is accepted. From level 2 on, the heart-rate entry's text left from the previous
// level is cleared.
bool WHOProtocol::TakeWorkload(const QString &memo, const QString &timeComment)
{
    forceEnabled_ = false;
    workloadOpen_ = false;
    CloseEntry();
    int power = 0;
    if (!ValidateWorkload(power))
        return false;
    power_[static_cast<size_t>(level_ - 1)] = power;
    if (level_ > 1)
        SetEntryText(QString());
    ShowPedalPicture();
    SetMemo({memo});
    SetTimeComment(timeComment);
    return true;
}

// Must run before level_ is advanced, since it reads the current level's power and rate.
void WHOProtocol::WriteGridRow()
{
    const size_t i = static_cast<size_t>(level_ - 1);
    rows_.push_back({level_, WhoForceText(QString::number(power_[i]), Rpm()), rate_[i]});
}

void WHOProtocol::NextLevel(const QString &selectText)
{
    WriteGridRow();
    ++level_;
    OpenWorkloadEntry();
    const WhoPowerRange &r = ranges_[static_cast<size_t>(level_ - 1)];
    SetMemo({selectText + QStringLiteral(" (%1:%2) ").arg(r.low).arg(r.high) + WattText + QLatin1Char('.'),
             AdviceLine(level_)});
    StartEntryCountdown(30, CountdownText30);
    ShowInstructionPictures();
}

// Trace for level 2 (end 8): choose at 4:45, prepare at 7:45, enter at 8:00, check at 8:15. The
// next alarm is then 8:45, which is level 3's choosing time (end-4 = 8, second 45). Level 1
// chooses at 0:30 instead. Any early return sets no alarm, so the chain stops there.
void WHOProtocol::ClockAlarmStep(int m, int s)
{
    const int end = 4 * level_; // the minute of this level's heart rate
    const bool choosing = level_ == 1 ? (m == 0 && s == 30) : (m == end - 4 && s == 45);
    if (choosing) {
        const QString memo = level_ == 1
                                 ? QStringLiteral("Continue pedaling at the same workload and maintain the same rpm.")
                                 : QStringLiteral("The subject has to pedal keeping this selected workload.");
        if (!TakeWorkload(memo, QStringLiteral("This operation lasts till the %1th minute.").arg(end)))
            return;
        SetAlarm(end - 1, 45);
    } else if (m == end - 1 && s == 45) {
        ShowPreparePicture();
        SetAlarm(end, 0);
    } else if (m == end && s == 0) {
        SetMemo({QStringLiteral("Enter Heart Rate taken in the %1th minute.").arg(end)});
        StartEntryCountdown(15, CountdownText15);
        ShowEnterPicture();
        OpenRateEntry();
        SetAlarm(end, 15);
    } else if (m == end && s == 15) {
        CloseEntry();
        int hr = 0;
        if (!ValidateHeartRate(hr))
            return;
        rate_[static_cast<size_t>(level_ - 1)] = hr;
        if (level_ == 3) {
            WriteGridRow();
            Complete();
            return;
        }
        NextLevel(level_ == 1 ? QStringLiteral("Select the second power from the range")
                              : QStringLiteral("Select the third power from the range"));
        SetAlarm(end, 45);
    }
}

// The whole-watt powers are stored as floats. The rates are copied as entered.
CKadWHO WHOProtocol::Result() const
{
    CKadWHO t;
    t.SetBorgOn(false);
    t.SetMaxHeartRate(static_cast<int32_t>(PreSettings().MaxHeartRate));
    t.SetMisc(0);
    t.SetPower1(static_cast<float>(power_[0]));
    t.SetPower2(static_cast<float>(power_[1]));
    t.SetPower3(static_cast<float>(power_[2]));
    t.SetRate1(rate_[0]);
    t.SetRate2(rate_[1]);
    t.SetRate3(rate_[2]);
    return t;
}
