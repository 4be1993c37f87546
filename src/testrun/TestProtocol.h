#pragma once

#include "HeartRateCurve.h"
#include "PreSettings.h"
#include "TestClockCore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// What the picture area of a test window shows.
enum class TestPicture {
    Instruction, // the two-frame instruction animation
    Enter,       // pedalling with the heart: enter the heart rate now
    Pedal,       // pedalling
    Prepare,     // the heart and "15 s": the entry comes soon
};

// Pendulum force for a workload at a pedalling speed: W / (rpm x 6) kp,
// two decimals. The workload in kpm/min.
QString PendulumForceText(int workload, int rpm);

// A finished level of a WHO or YMCA test as its grid shows it: the level
// (1..3), the pendulum force of its workload and its heart rate.
struct LevelRow {
    int Level;
    QString Force;
    int HeartRate;
};

// The rules of a guided test shared by the three protocols, without a window:
// the clock with its chain of alarms, the entry countdown, the heart-rate
// validation and the end of the test. A window shows the state and passes on
// clicks, keys and the edits' texts; it calls CatchUp from its timer, which
// only brings the protocol up to the steady clock.
class HeartRateRecorder;

class TestProtocol {
public:
    enum class State { Ready, Running, Finished, Abandoned };

    TestProtocol(TestKind kind, const TestPreSettings &preSettings);
    virtual ~TestProtocol() = default;
    TestProtocol(const TestProtocol &) = delete;
    TestProtocol &operator=(const TestProtocol &) = delete;

    TestKind Kind() const { return kind_; }
    const TestPreSettings &PreSettings() const { return pre_; }
    int Rpm() const { return pre_.Of(kind_).Rpm; }
    bool MetronomeOn() const { return pre_.Of(kind_).MetronomeOn; }
    double PacerPeriod() const { return PacerPeriodMs(Rpm()); }

    // "Start": Ready -> Running.
    void Start();
    // Runs the clock up to now: the seconds, due alarms and the countdown.
    void CatchUp();
    // "Abort": the test ends without being stored.
    void Abort();

    State CurrentState() const { return state_; }
    bool Running() const { return state_ == State::Running; }
    // The metronome beats only while the test runs.
    bool PacerRunning() const { return state_ == State::Running && MetronomeOn(); }

    const TestClockCore &Clock() const { return clock_; }
    QString TimeText() const { return TestClockCore::TimeText(clock_.Minute(), clock_.Second()); }
    const QStringList &Memo() const { return memo_; }
    const QString &TimeComment() const { return timeComment_; }
    bool CountdownVisible() const { return countdownLeft_ > 0; }
    int CountdownMax() const { return countdownMax_; }
    int CountdownLeft() const { return countdownLeft_; }
    TestPicture Picture() const { return picture_; }
    // 0 instruction animation, 1 static picture, 2 prepare picture.
    int PictureMode() const;

    // The heart-rate entry: open only during the entry window. The window
    // passes on what the user typed; the protocol sets the starting value.
    bool EntryOpen() const { return entryOpen_; }
    const QString &EntryText() const { return entryText_; }
    void SetEntryText(const QString &text) { entryText_ = text; }

    // The minute of the current heart-rate entry (1 for the first).
    virtual int EntryMinute() const = 0;

    // Live heart rates (not owned; null without a strap). With values
    // received in the measuring window, the 15 seconds before an entry
    // opens, the entry starts at their rounded mean instead of its usual
    // proposal; without them it starts as usual.
    void SetHeartRate(HeartRateRecorder *recorder) { heartRate_ = recorder; }
    static constexpr int MeasuringSeconds = 15;
    // The run's heart rate second by second up to now; empty without a
    // strap or before "Start".
    HeartRateCurve Curve() const;

    // Why the test was abandoned, when it was (empty for "Abort").
    const std::string &AbandonMessage() const { return abandonMessage_; }

    // Listeners of the window. Stopped runs when the test stops, before any
    // message is shown, so that the metronome is silent behind it. Changed
    // runs after every change of what is shown. Finished runs once the last
    // heart rate was accepted.
    std::function<void()> Stopped;
    std::function<void()> Changed;
    std::function<void()> Finished;

    // The header of the grid of levels of the WHO and YMCA tests.
    static QStringList LevelGridHeader();

    // "HR must be within limits (0,220)."
    static std::string HrLimitsText();
    static std::string HrNotIntegerText();
    static constexpr int HrMin = 0;
    static constexpr int HrMax = 220;
    // A test without a steady state ends after this many minutes.
    static constexpr int MaxMinutes = 200;
    static std::string NoSteadyStateText();

protected:
    virtual void StartTest() = 0;
    virtual void ClockAlarmStep(int minute, int second) = 0;

    void SetAlarm(int minute, int second) { clock_.AlarmSet(minute, second); }
    void StartClock() { clock_.StartClock(); }
    // Called from an alarm step: the countdown runs from that alarm's time.
    void StartEntryCountdown(int seconds, const QString &text);
    void SetTimeComment(const QString &text);
    void ShowInstructionPictures() { picture_ = TestPicture::Instruction; }
    void ShowEnterPicture() { picture_ = TestPicture::Enter; }
    void ShowPedalPicture() { picture_ = TestPicture::Pedal; }
    void ShowPreparePicture() { picture_ = TestPicture::Prepare; }
    void SetMemo(const QStringList &lines) { memo_ = lines; }
    void OpenEntry(int startValue);
    void CloseEntry() { entryOpen_ = false; }

    // Reads the entered heart rate; on failure the test is abandoned with
    // the message and false is returned.
    bool ValidateHeartRate(int &out);
    // Stops the clock, the countdown and the pictures.
    void StopTest();
    // StopTest, then the message (error icon); nothing will be stored.
    void Abandon(const std::string &message);
    // The last heart rate was accepted: StopTest and "Test has been completed.".
    // An information box, when given, is shown over the stopped test before
    // the test's information is asked for.
    void Complete(const std::string &information = {});

private:
    void CountdownCatchUp();
    void NotifyChanged();

    TestKind kind_;
    TestPreSettings pre_;
    State state_ = State::Ready;
    TestClockCore clock_;
    QStringList memo_;
    QString timeComment_;
    int countdownMax_ = 0;
    int countdownLeft_ = 0;
    int countdownEnd_ = 0; // elapsed seconds at which the entry closes
    TestPicture picture_ = TestPicture::Instruction;
    bool entryOpen_ = false;
    QString entryText_ = QStringLiteral("0");
    std::string abandonMessage_;
    HeartRateRecorder *heartRate_ = nullptr;
    bool started_ = false;
};
