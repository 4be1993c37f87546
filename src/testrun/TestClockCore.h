#pragma once

#include <QString>

#include <functional>

// The test clock without its dial: elapsed time always comes from the steady
// counter of the clock seam (KadDateTime::clock()), never from the number of
// timer events, so a late or merged timer event makes the seconds jump
// instead of lag. Whoever shows the clock only asks it to catch up.
class TestClockCore {
public:
    using AlarmHandler = std::function<void(int minute, int second)>;
    using SecondHandler = std::function<void(int minute, int second)>;

    // Stopped at 0:00 with no alarm pending.
    void ResetClock();
    // Counts from now, starting at 0:00.
    void StartClock();
    void StopClock();
    bool Running() const { return running_; }

    // The next alarm; clears "fired", so each call fires at most once.
    void AlarmSet(int minute, int second);
    int AlarmMinute() const { return alarmMinute_; }
    int AlarmSecond() const { return alarmSecond_; }
    bool AlarmFired() const { return alarmFired_; }

    // Brings the clock up to the steady counter. When the second moved the
    // second handler runs; then every due alarm fires in turn (an alarm
    // handler that sets an alarm which is already due gets it at once).
    // Returns true when the shown time changed.
    bool CatchUp();

    int Minute() const { return minute_; }
    int Second() const { return second_; }
    int ElapsedSeconds() const { return minute_ * 60 + second_; }
    // The steady counter's value at 0:00 of the running (or last) count.
    qint64 StartMs() const { return startMs_; }

    void SetAlarmHandler(AlarmHandler h) { onAlarm_ = std::move(h); }
    void SetSecondHandler(SecondHandler h) { onSecond_ = std::move(h); }

    // "mm:ss": the minute with at least two digits, the second with two.
    static QString TimeText(int minute, int second);

    // Length of one clock period in milliseconds.
    static constexpr int PeriodMs = 1000;

private:
    bool running_ = false;
    qint64 startMs_ = 0;
    int minute_ = 0;
    int second_ = 0;
    int alarmMinute_ = 0;
    int alarmSecond_ = 0;
    bool alarmFired_ = true;
    AlarmHandler onAlarm_;
    SecondHandler onSecond_;
};
