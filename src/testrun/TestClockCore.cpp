#include "TestClockCore.h"

#include "KadDateTime.h"

void TestClockCore::ResetClock()
{
    running_ = false;
    minute_ = second_ = 0;
    alarmMinute_ = alarmSecond_ = 0;
    // A reset clock has nothing to ring for until the next AlarmSet.
    alarmFired_ = true;
}

void TestClockCore::StartClock()
{
    startMs_ = KadDateTime::clock().steadyMs();
    minute_ = second_ = 0;
    running_ = true;
}

void TestClockCore::StopClock() { running_ = false; }

void TestClockCore::AlarmSet(int minute, int second)
{
    alarmMinute_ = minute;
    alarmSecond_ = second;
    alarmFired_ = false;
}

bool TestClockCore::CatchUp()
{
    if (!running_)
        return false;
    const qint64 periods = (KadDateTime::clock().steadyMs() - startMs_) / PeriodMs;
    const int total = static_cast<int>(periods);
    const bool moved = total != ElapsedSeconds();
    minute_ = total / 60;
    second_ = total - 60 * minute_;
    if (moved && onSecond_)
        onSecond_(minute_, second_);
    // Elapsed seconds against the alarm's: a jump over a minute boundary
    // (alarm 3:45, ticks 3:44 then 4:02) still rings at once.
    while (running_ && !alarmFired_ && total >= alarmMinute_ * 60 + alarmSecond_) {
        alarmFired_ = true;
        if (onAlarm_)
            onAlarm_(alarmMinute_, alarmSecond_);
    }
    return moved;
}

QString TestClockCore::TimeText(int minute, int second)
{
    return QStringLiteral("%1:%2").arg(minute, 2, 10, QLatin1Char('0')).arg(second, 2, 10, QLatin1Char('0'));
}
