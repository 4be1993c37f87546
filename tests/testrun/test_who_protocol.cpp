/*
 * Drives WHOProtocol through simulated time to check the three-level WHO test: the workload choice
 * for each level, the heart-rate entries, the advice texts for each age group, and the stored
 * result. On level 1 the workload choice closes at 0:30. On later levels it closes 45 seconds
 * after the level starts, and a heart-rate entry opens at minutes 4, 8 and 12. A workload outside
 * the level's limits, or text that is not a number, abandons the run with an error. A full run
 * finishes at 12:15 with three powers and three rates. Parameterised suites cover the edges of the
 * age groups and the five-watt tolerance of a single-value range.
 */
#include "FixedClock.h"
#include "ParamNames.h"
#include "ProtocolDriver.h"
#include "RecordingSink.h"
#include "WHOProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// These pre-settings are shared by the WHO runs. The force texts are watts divided by this rpm, so
// 75 W at the default 60 rpm shows as 1.25.
TestPreSettings whoSettings(int rpm)
{
    TestPreSettings s;
    s.Of(TestKind::WHO).Rpm = rpm;
    s.Of(TestKind::WHO).MetronomeOn = true;
    // Result() reports this 180 as the maximum heart rate.
    s.MaxHeartRate = 180.0f;
    s.Weight = 82.0f;
    return s;
}

// A 40-year-old man of 82 kg: weight class 85, age group 1.
WhoPowerRanges manOf82Kg()
{
    // EXPECT is used rather than ASSERT because ASSERT cannot appear in a function that returns a
    // value. A failed load or lookup marks the test failed and still returns r, which starts
    // zeroed by r{}.
    WhoWorkloadTables tables;
    EXPECT_TRUE(tables.Load());
    WhoPowerRanges r{};
    EXPECT_TRUE(tables.Lookup("M", 40, 82.0f, r));
    return r;
}

// protocol, drive, sink, finished and messagesWhenStopped are inherited from ProtocolRun, not
// declared here.
class WhoRun : public ProtocolRun<WHOProtocol> {
protected:
    // rpm defaults to 60, the rate behind the force figures the tests check.
    void Make(int age, const WhoPowerRanges &ranges, int rpm = 60) { Begin(age, ranges, whoSettings(rpm)); }
    // Types the workload of the current level during its choice and lets
    // the choice close.
    void ChooseWorkload(const QString &text)
    {
        const int level = protocol->CurrentLevel();
        // For example, level 2 closes at 4:45 and level 3 at 8:45. The text is typed ten seconds
        // earlier (4:35 for level 2), while the field is still open.
        const int closeMinute = level == 1 ? 0 : 4 * (level - 1);
        const int closeSecond = level == 1 ? 30 : 45;
        drive.RunTo(*protocol, closeMinute, closeSecond - 10);
        // A failed ASSERT returns only from this helper, so the calling test keeps running.
        ASSERT_TRUE(protocol->WorkloadEntryOpen()) << "level " << level;
        protocol->SetWorkloadText(text);
        // Running to the close is what makes the protocol judge the typed text: it either accepts
        // it as the level's power or abandons the run.
        drive.RunTo(*protocol, closeMinute, closeSecond);
    }
    void ChooseWorkload(int w) { ChooseWorkload(QString::number(w)); }
};

TEST_F(WhoRun, ManOf40AndEightyTwoKilogramsGetsTheAdviceAndEntryStartsOfHisGroup)
{
    const WhoPowerRanges r = manOf82Kg();
    Make(40, r);
    // For age 40 the advice is a single rate rather than a pair.
    EXPECT_EQ(protocol->Memo().back().toStdString(),
              "Heart rate value in this level should not be too much above 125.");
    // Each entry start equals the single advised rate for its level, the same number the advice
    // memo ends with.
    const int starts[] = {125, 140, 155};
    const char *ends[] = {"125.", "140.", "155."};
    for (int level = 1; level <= 3; ++level) {
        ASSERT_EQ(protocol->CurrentLevel(), level);
        EXPECT_TRUE(protocol->Memo().back().endsWith(QString::fromLatin1(ends[level - 1]))) << level;
        ChooseWorkload(r[static_cast<size_t>(level - 1)].low + 10);
        // The rate entry for level n opens at minute 4·n.
        drive.RunTo(*protocol, 4 * level, 0);
        ASSERT_TRUE(protocol->EntryOpen());
        EXPECT_EQ(protocol->EntryText().toInt(), starts[level - 1]) << level;
        // Entering two above the start closes the level; after the third entry the run is
        // finished.
        drive.Enter(*protocol, starts[level - 1] + 2);
    }
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
}

TEST_F(WhoRun, CompleteRunKeepsThePowersAndRatesAndNoMinuteRecords)
{
    const WhoPowerRanges r = manOf82Kg();
    Make(40, r, 60);
    EXPECT_EQ(protocol->Memo().front().toStdString(),
              "Select a suitable workload from the first level and adjust the bike according to the setting in the "
              "pendel force window.");
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation may last only 30 sec.");
    // The workload field proposes five watts above the level 1 lower bound.
    EXPECT_EQ(protocol->WorkloadText().toInt(), r[0].low + 5);

    ChooseWorkload(75);
    EXPECT_FALSE(protocol->WorkloadEntryOpen());
    EXPECT_FALSE(protocol->ForceEnabled());
    EXPECT_EQ(protocol->Picture(), TestPicture::Pedal);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts till the 4th minute.");
    // The picture switches to Prepare fifteen seconds before the entry minute.
    drive.RunTo(*protocol, 3, 45);
    EXPECT_EQ(protocol->Picture(), TestPicture::Prepare);
    drive.RunTo(*protocol, 4, 0);
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Enter Heart Rate taken in the 4th minute.")});
    // From 4:00 the rate entry counts down fifteen seconds.
    EXPECT_EQ(protocol->CountdownLeft(), 15);
    drive.Enter(*protocol, 118);

    EXPECT_EQ(protocol->CurrentLevel(), 2);
    // Accepting the rate reopens the force field and sets the limits to the level 2 range.
    EXPECT_TRUE(protocol->ForceEnabled());
    EXPECT_EQ(protocol->Memo().front(), QStringLiteral("Select the second power from the range (%1:%2) Watt.")
                                            .arg(r[1].low)
                                            .arg(r[1].high));
    EXPECT_EQ(protocol->WorkloadMin(), r[1].low);
    EXPECT_EQ(protocol->WorkloadMax(), r[1].high);
    ChooseWorkload(110);
    // Right after the level 2 choice, the rate entry holds no text.
    EXPECT_EQ(protocol->EntryText(), QString());
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("The subject has to pedal keeping this selected workload.")});
    drive.Enter(*protocol, 135);
    EXPECT_TRUE(protocol->Memo().front().startsWith(QStringLiteral("Select the third power from the range")));
    ChooseWorkload(150);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts till the 12th minute.");
    drive.Enter(*protocol, 152);

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    EXPECT_EQ(finished, 1);
    // The clock stops at 12:15, fifteen seconds after the 12th minute, matching the countdown seen
    // at 4:00.
    EXPECT_EQ(protocol->TimeText().toStdString(), "12:15");
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Test has been completed.")});
    EXPECT_FALSE(protocol->PacerRunning());
    // A valid run raises no message box.
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(protocol->GridRows().size(), 3u);
    // Two decimals of watts divided by rpm.
    EXPECT_EQ(protocol->GridRows()[0].Force.toStdString(), "1.25"); // 75 W at 60 rpm
    EXPECT_EQ(protocol->GridRows()[2].HeartRate, 152);

    // Misc stays 0, Borg is off, and the data list is empty, since no per-minute records are kept.
    const CKadWHO t = protocol->Result();
    EXPECT_EQ(t.GetPower1(), 75.0f);
    EXPECT_EQ(t.GetPower2(), 110.0f);
    EXPECT_EQ(t.GetPower3(), 150.0f);
    EXPECT_EQ(t.GetRate1(), 118);
    EXPECT_EQ(t.GetRate2(), 135);
    EXPECT_EQ(t.GetRate3(), 152);
    EXPECT_EQ(t.GetMaxHeartRate(), 180);
    EXPECT_EQ(t.GetMisc(), 0);
    EXPECT_FALSE(t.GetBorgOn());
    EXPECT_TRUE(t.GetData().empty());
}

// Each row gives, for one age and level, the tail of the advice, the heart-rate range text and the
// starting value of the rate entry. "what" names the test instance.
struct AdviceCase {
    const char *what;
    int age;
    int level;
    const char *advice;
    const char *hrRange;
    int entryStart;
};

class WhoAdvice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(WhoAdvice, FollowsTheAgeGroup)
{
    const AdviceCase &c = GetParam();
    // The protocol is built outside the fixture with empty power ranges; only age and level vary
    // between cases.
    WHOProtocol p(c.age, WhoPowerRanges{}, whoSettings(60));
    EXPECT_EQ(p.AdviceText(c.level).toStdString(), c.advice);
    EXPECT_EQ(p.HrRangeText(c.level).toStdString(), c.hrRange);
    EXPECT_EQ(p.HrEntryStart(c.level), c.entryStart);
}

// The cases sit on both sides of each group edge. Ages 35 and 36 separate the two-value advice
// from the single "about" value, and 54 and 55 separate that from the lower two-value group. For a
// pair, the entry starts between its two values; for a single value, it starts at that value.
INSTANTIATE_TEST_SUITE_P(Who, WhoAdvice,
                         ::testing::Values(AdviceCase{"age_30_level_1", 30, 1, "130, 135.", "130-135", 133},
                                           AdviceCase{"age_35_level_3", 35, 3, "160, 165.", "160-165", 163},
                                           AdviceCase{"age_36_level_1", 36, 1, "125.", "about 125", 125},
                                           AdviceCase{"age_54_level_2", 54, 2, "140.", "about 140", 140},
                                           AdviceCase{"age_55_level_1", 55, 1, "115, 120.", "115-120", 117},
                                           AdviceCase{"age_70_level_3", 70, 3, "145, 150.", "145-150", 147}),
                         NameByWhat());

// Holds the typed workload text and the error expected for it.
struct WorkloadCase {
    const char *what;
    const char *typed;
    std::string message; // empty: accepted
};

class WhoSingleValueLevel : public WhoRun, public ::testing::WithParamInterface<WorkloadCase> {};

// Level 1 with one recommended value: the entry allows five watts either way.
TEST_P(WhoSingleValueLevel, AcceptsFiveWattsEitherWay)
{
    // On level 1 low equals high at 50, which gives the text "about 50" and the limits 45 to 55.
    Make(30, WhoPowerRanges{{{50, 50}, {75, 100}, {100, 125}}});
    EXPECT_EQ(protocol->Memo().front().toStdString(), "Select the first power for about 50 Watt.");
    EXPECT_EQ(protocol->PowerRangeText(1).toStdString(), "about 50");
    EXPECT_EQ(protocol->PowerRangeText(2).toStdString(), "75-100");
    EXPECT_EQ(protocol->WorkloadMin(), 45);
    EXPECT_EQ(protocol->WorkloadMax(), 55);
    EXPECT_EQ(protocol->WorkloadText().toStdString(), "50");

    ChooseWorkload(QString::fromLatin1(GetParam().typed));
    if (GetParam().message.empty()) {
        EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Running);
        EXPECT_EQ(protocol->Powers()[0], QString::fromLatin1(GetParam().typed).toInt());
        EXPECT_TRUE(sink.messages.empty());
    } else {
        EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
        // Rejection happens at the 0:30 close, so the clock stops there.
        EXPECT_EQ(protocol->TimeText().toStdString(), "00:30");
        EXPECT_EQ(sink.texts(), std::vector<std::string>{GetParam().message});
        EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
        // An abandoned run never signals finished.
        EXPECT_EQ(finished, 0);
    }
}

// 45 and 55 are the exact edges and pass. 44 and 56 fail with the workload error. Text that is not
// a number, or empty text, fails with the integer error shared with heart-rate entry.
INSTANTIATE_TEST_SUITE_P(
    Who, WhoSingleValueLevel,
    ::testing::Values(WorkloadCase{"lowest", "45", ""}, WorkloadCase{"highest", "55", ""},
                      WorkloadCase{"below", "44", WHOProtocol::BadWorkloadText()},
                      WorkloadCase{"above", "56", WHOProtocol::BadWorkloadText()},
                      WorkloadCase{"not_a_number", "5o", TestProtocol::HrNotIntegerText()},
                      WorkloadCase{"empty", "", TestProtocol::HrNotIntegerText()}),
    NameByWhat());

TEST_F(WhoRun, WorkloadBelowTheSecondRangeAbandonsAtFourFortyFiveAfterStopping)
{
    // The level 2 range is 75-100. 60 passes on level 1 (50-75) but fails at the level 2 close,
    // 4:45.
    Make(40, WhoPowerRanges{{{50, 75}, {75, 100}, {100, 125}}});
    ChooseWorkload(60);
    drive.Enter(*protocol, 120);
    ASSERT_EQ(protocol->CurrentLevel(), 2);
    ChooseWorkload(60);

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
    EXPECT_EQ(protocol->TimeText().toStdString(), "04:45");
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Bad workload value (not valid according to protocol)."});
    // Clock and metronome stopped before the message appeared.
    ASSERT_FALSE(messagesWhenStopped.empty());
    // No messages had been raised when the clock stopped, so the stop came before the error box.
    EXPECT_EQ(messagesWhenStopped.front(), 0u);
    EXPECT_FALSE(protocol->PacerRunning());
    // Running on to 8:00 shows that an abandoned run opens no later entry and never finishes.
    drive.RunTo(*protocol, 8, 0);
    EXPECT_FALSE(protocol->EntryOpen());
    EXPECT_EQ(finished, 0);
}

TEST_F(WhoRun, UpDownsStepFromTheTypedValueWithinTheLimits)
{
    Make(40, WhoPowerRanges{{{50, 75}, {75, 100}, {100, 125}}});
    protocol->SetWorkloadText(QStringLiteral("74"));
    protocol->StepWorkload(+1);
    EXPECT_EQ(protocol->WorkloadText().toStdString(), "75");
    // 75 is the top of the level 1 range, so a second step up leaves it unchanged.
    protocol->StepWorkload(+1);
    EXPECT_EQ(protocol->WorkloadText().toStdString(), "75");
    protocol->SetWorkloadText(QStringLiteral("x"));
    // The unreadable text is ignored, and the step starts from the last value, 75.
    protocol->StepWorkload(-1);
    EXPECT_EQ(protocol->WorkloadText().toStdString(), "74"); // from the last position
    EXPECT_EQ(protocol->ForceText().toStdString(), "1.23");   // 74 W at 60 rpm
    protocol->SetWorkloadText(QStringLiteral("7x"));
    EXPECT_EQ(protocol->ForceText().toStdString(), "???");

    protocol->SetWorkloadText(QStringLiteral("60"));
    // The level 1 choice already closed at 0:30 with 60.
    drive.RunTo(*protocol, 4, 0);
    EXPECT_FALSE(protocol->WorkloadEntryOpen());
    protocol->StepWorkload(+1); // closed: no effect
    EXPECT_EQ(protocol->Powers()[0], 60);
    protocol->SetEntryText(QStringLiteral("220"));
    // A step up from 220 leaves the text unchanged.
    protocol->StepRate(+1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "220");
    protocol->SetEntryText(QString());
    // With no text, the step down starts from the level 1 entry start for age 40, 125, giving 124.
    protocol->StepRate(-1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "124");
}

} // namespace
