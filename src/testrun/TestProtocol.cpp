/*
 * Implements the protocol-independent part of a guided test. Start moves Ready to Running and
 * hands over to the subclass's StartTest. The window's timer drives CatchUp, and each due clock
 * alarm reaches the subclass through ClockAlarmStep. Subclasses open and close the heart-rate
 * entry, run its countdown and end the run through Abandon or Complete, both of which go through
 * StopTest. Each change that alters what is shown ends in NotifyChanged so the window redraws, and
 * Stopped fires inside StopTest before any message box appears.
 */
#include "TestProtocol.h"

#include "HeartRateRecorder.h"
#include "Notify.h"

#include <algorithm>

QString PendulumForceText(int workload, int rpm)
{
    // Zero rpm gives 0.00 instead of dividing by zero. Example: 900 kpm/min at 50 rpm gives 900 /
    // 300 = 3.00 kp.
    return QString::number(rpm > 0 ? workload / (rpm * 6.0) : 0.0, 'f', 2);
}

TestProtocol::TestProtocol(TestKind kind, const TestPreSettings &preSettings) : kind_(kind), pre_(preSettings)
{
    memo_ = {QStringLiteral("Press Start Button "), QStringLiteral("to begin the test.")};
    timeComment_ = QStringLiteral("Time description:");
    clock_.ResetClock();
    // Due alarms reach the subclass through ClockAlarmStep with that alarm's minute and second.
    clock_.SetAlarmHandler([this](int m, int s) { ClockAlarmStep(m, s); });
}

QStringList TestProtocol::LevelGridHeader()
{
    return {QStringLiteral("Time [min]"), QStringLiteral("Workload [kp]"), QStringLiteral("Heart Rate [bpm]")};
}

std::string TestProtocol::HrLimitsText()
{
    return "HR must be within limits (" + std::to_string(HrMin) + "," + std::to_string(HrMax) + ").";
}

std::string TestProtocol::HrNotIntegerText() { return "The heart rate must be a valid integer value."; }

std::string TestProtocol::NoSteadyStateText()
{
    return "The heart rate has not become steady within " + std::to_string(MaxMinutes)
           + " minutes. The test has been ended and is not stored.";
}

int TestProtocol::PictureMode() const
{
    switch (picture_) {
    case TestPicture::Instruction:
        return 0;
    case TestPicture::Prepare:
        return 2;
    default:
        return 1;
    }
}

void TestProtocol::Start()
{
    // Only the first Start counts; a repeated click or a Start after the end does nothing.
    if (state_ != State::Ready)
        return;
    state_ = State::Running;
    started_ = true;
    StartTest();
    NotifyChanged();
}

void TestProtocol::CatchUp()
{
    if (state_ != State::Running)
        return;
    // The heart rates due by now arrive before the alarms they may fill.
    if (heartRate_)
        heartRate_->CatchUp();
    // Changed is sent only when a second passed or an alarm step ended the test, so a fast timer
    // does not redraw the window on every tick; the countdown derives from elapsed seconds, so it
    // cannot change without them.
    const int before = clock_.ElapsedSeconds();
    clock_.CatchUp();
    CountdownCatchUp();
    if (before != clock_.ElapsedSeconds() || state_ != State::Running)
        NotifyChanged();
}

void TestProtocol::Abort()
{
    // A Finished or already Abandoned test stays as it is; abandonMessage_ stays empty, which
    // marks an Abort.
    if (state_ == State::Ready || state_ == State::Running) {
        state_ = State::Abandoned;
        StopTest();
        NotifyChanged();
    }
}

void TestProtocol::StartEntryCountdown(int seconds, const QString &text)
{
    // Counted from the alarm that opened it, so that a clock that jumped
    // past the alarm does not give the entry more time than it has.
    countdownMax_ = seconds;
    // Example: an alarm at 2:45 with 30 seconds ends at 195 elapsed seconds; if the clock already
    // reads 200, nothing is left and the comment is cleared at once, while seconds 0 keeps the
    // text without a countdown.
    countdownEnd_ = clock_.AlarmMinute() * 60 + clock_.AlarmSecond() + seconds;
    countdownLeft_ = std::max(0, countdownEnd_ - clock_.ElapsedSeconds());
    timeComment_ = seconds > 0 && countdownLeft_ == 0 ? QString() : text;
}

void TestProtocol::SetTimeComment(const QString &text)
{
    // Zeroing the countdown hides it and stops CountdownCatchUp from clearing the new text later.
    countdownLeft_ = 0;
    timeComment_ = text;
}

void TestProtocol::CountdownCatchUp()
{
    if (countdownLeft_ <= 0)
        return;
    countdownLeft_ = std::max(0, countdownEnd_ - clock_.ElapsedSeconds());
    if (countdownLeft_ == 0)
        timeComment_.clear();
}

void TestProtocol::OpenEntry(int startValue)
{
    entryOpen_ = true;
    if (heartRate_) {
        // The entry opens at its alarm's time, even when the clock has
        // jumped past it.
        const qint64 openMs = clock_.StartMs() + (clock_.AlarmMinute() * 60 + clock_.AlarmSecond()) * 1000LL;
        if (const std::optional<int> mean = heartRate_->MeanBetween(openMs - MeasuringSeconds * 1000LL, openMs))
            startValue = *mean;
    }
    entryText_ = QString::number(startValue);
}

HeartRateCurve TestProtocol::Curve() const
{
    // started_ stays true after the stop, so the curve is still there when the finished test is
    // stored.
    if (!heartRate_ || !started_)
        return {};
    return heartRate_->Curve(clock_.StartMs(), clock_.ElapsedSeconds() + 1);
}

bool TestProtocol::ValidateHeartRate(int &out)
{
    bool ok = false;
    // Surrounding spaces are trimmed; anything else that is not a base-10 integer, such as an
    // empty entry, abandons the test. Both limits are inclusive, so 0 and 220 pass.
    const int value = entryText_.trimmed().toInt(&ok, 10);
    if (!ok) {
        Abandon(HrNotIntegerText());
        return false;
    }
    if (value < HrMin || value > HrMax) {
        Abandon(HrLimitsText());
        return false;
    }
    out = value;
    return true;
}

void TestProtocol::StopTest()
{
    clock_.StopClock();
    // The empty comment also hides the countdown.
    SetTimeComment(QString());
    entryOpen_ = false;
    if (Stopped)
        Stopped();
}

void TestProtocol::Abandon(const std::string &message)
{
    // The state is set before StopTest so that the Stopped listener already sees Abandoned.
    state_ = State::Abandoned;
    abandonMessage_ = message;
    StopTest();
    // The message appears over the stopped window, which closes after it.
    Notify::show(message, Notify::applicationTitle(), Notify::Icon::Error);
    NotifyChanged();
}

void TestProtocol::Complete(const std::string &information)
{
    state_ = State::Finished;
    StopTest();
    // The memo is replaced after StopTest and Changed follows, so the window shows the completed
    // state under the information box; Finished comes last.
    memo_ = {QStringLiteral("Test has been completed.")};
    NotifyChanged();
    if (!information.empty())
        Notify::show(information, Notify::applicationTitle(), Notify::Icon::Information);
    if (Finished)
        Finished();
}

void TestProtocol::NotifyChanged()
{
    if (Changed)
        Changed();
}
