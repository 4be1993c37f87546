/*
 * Checks TestClockCore, the second-counting core of the test clock, against a FixedClock whose
 * steady counter the tests move by hand, and checks the dial geometry TClock computes for a widget
 * size. The fixture resets the core, installs an alarm handler that records each (minute, second)
 * it receives, and starts it. at() then sets the steady counter and calls CatchUp, the point at
 * which elapsed time, minute, second and any due alarm are brought up to date. Cases cover the
 * mm:ss text, one-shot alarms, alarms inside a jump, an alarm set from the handler, a stopped or
 * reset clock, and dial scaling.
 */
#include "Clock.h"
#include "FixedClock.h"
#include "ParamNames.h"
#include "TestClockCore.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class ClockCoreTest : public ::testing::Test {
protected:
    ClockCoreTest()
    {
        clock.ResetClock();
        clock.SetAlarmHandler([this](int m, int s) { alarms.emplace_back(m, s); });
        clock.StartClock();
    }
    // Moves the steady counter to t seconds after the start and catches up.
    void at(int seconds)
    {
        // Advancing by the difference makes the counter read exactly seconds × 1000 ms, so calls
        // name absolute times, e.g. at(150) after at(149) moves it by 1000 ms.
        fixed.advance(seconds * 1000LL - fixed.steadyMs());
        clock.CatchUp();
    }

    FixedClock fixed{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    TestClockCore clock;
    std::vector<std::pair<int, int>> alarms;
};

struct TimeCase {
    const char *what;
    int seconds;
    const char *text;
};

class ClockTimeText : public ClockCoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ClockTimeText, ShowsMinutesAndSecondsOfTheSteadyCounter)
{
    at(GetParam().seconds);
    // Minutes are not wrapped, so 6000 s shows as 100:00.
    EXPECT_EQ(TestClockCore::TimeText(clock.Minute(), clock.Second()).toStdString(), GetParam().text);
    EXPECT_EQ(clock.ElapsedSeconds(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockTimeText,
                         ::testing::Values(TimeCase{"five_seconds", 5, "00:05"}, TimeCase{"last_second", 599, "09:59"},
                                           TimeCase{"ten_minutes", 600, "10:00"},
                                           TimeCase{"past_hundred", 6000, "100:00"}),
                         NameByWhat());

TEST_F(ClockCoreTest, AlarmFiresOncePerAlarmSet)
{
    clock.AlarmSet(2, 30);
    at(149);
    EXPECT_TRUE(alarms.empty());
    // The alarm rings at 150 s, that is 2:30, and not again at later ticks; the next one needs a
    // new AlarmSet.
    at(150);
    at(151);
    at(190);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0], std::make_pair(2, 30));

    clock.AlarmSet(3, 20);
    // 3:20 is 200 s, so the second alarm rings there.
    at(200);
    at(230);
    EXPECT_EQ(alarms.size(), 2u);
}

struct JumpCase {
    const char *what;
    int alarm;  // seconds
    int before; // last tick before the stall
    int after;  // the tick after it
};

class ClockJump : public ClockCoreTest, public ::testing::WithParamInterface<JumpCase> {};

// A stalled timer makes the clock jump; an alarm inside the jump rings at
// the tick after it, also across a minute boundary.
TEST_P(ClockJump, AlarmInsideAJumpFiresAtTheNextTick)
{
    const JumpCase &c = GetParam();
    // The alarm time in seconds is split into minute and second, e.g. 225 becomes (3, 45).
    clock.AlarmSet(c.alarm / 60, c.alarm % 60);
    at(c.before);
    EXPECT_TRUE(alarms.empty());
    at(c.after);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0], std::make_pair(c.alarm / 60, c.alarm % 60));
    // The jump itself is kept: elapsed time is the tick after the stall, not the alarm time.
    EXPECT_EQ(clock.ElapsedSeconds(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockJump,
                         ::testing::Values(JumpCase{"two_seconds", 42, 41, 43},
                                           JumpCase{"over_a_minute_boundary", 3 * 60 + 45, 3 * 60 + 44, 4 * 60 + 2}),
                         NameByWhat());

TEST_F(ClockCoreTest, AlarmHandlerThatSetsADueAlarmGetsItInTheSameCatchUp)
{
    // The handler sets 1:15 while handling 1:00; at 80 s both are already due, so the same CatchUp
    // delivers both in that order.
    clock.SetAlarmHandler([this](int m, int s) {
        alarms.emplace_back(m, s);
        if (s == 0)
            clock.AlarmSet(m, 15);
    });
    clock.AlarmSet(1, 0);
    at(80);
    EXPECT_EQ(alarms, (std::vector<std::pair<int, int>>{{1, 0}, {1, 15}}));
}

TEST_F(ClockCoreTest, StoppedAndResetClocksDoNotRing)
{
    clock.AlarmSet(0, 10);
    clock.StopClock();
    // After StopClock the counter moves to 20 s, but elapsed time stays 0 and the 0:10 alarm does
    // not ring.
    at(20);
    EXPECT_TRUE(alarms.empty());
    EXPECT_EQ(clock.ElapsedSeconds(), 0);
    // Reset drops the pending alarm and counts from the counter's value at restart: 30 s later
    // elapsed reads 30, not 50.
    clock.ResetClock();
    clock.StartClock();
    fixed.advance(30000);
    clock.CatchUp();
    EXPECT_TRUE(alarms.empty());
    EXPECT_EQ(clock.ElapsedSeconds(), 30);
}

struct DialCase {
    const char *what;
    int width;
    int height;
    int radius;
};

class ClockDial : public ::testing::TestWithParam<DialCase> {};

// The dial follows the smaller side of the widget, the hands the dial.
TEST_P(ClockDial, ScalesWithTheWidget)
{
    // The radius is half the smaller side less 10, so 200×200 gives 90, 400×300 gives 140 and
    // 150×500 gives 65, and the hands are 5 and 8 shorter.
    const TClock::Geometry g = TClock::GeometryFor(GetParam().width, GetParam().height);
    EXPECT_EQ(g.Radius, GetParam().radius);
    EXPECT_EQ(g.SecondHand, GetParam().radius - 5);
    EXPECT_EQ(g.MinuteHand, GetParam().radius - 8);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockDial,
                         ::testing::Values(DialCase{"default_size", 200, 200, 90}, DialCase{"wide", 400, 300, 140},
                                           DialCase{"tall", 150, 500, 65}),
                         NameByWhat());

} // namespace
