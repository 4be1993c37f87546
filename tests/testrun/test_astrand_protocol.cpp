/*
 * Drives AstrandProtocol through a scripted clock without any window, checking its states, memo
 * texts, heart-rate validation, workload list and the CKadAstrand result it builds. Each TEST_F
 * starts a run through the AstrandRun fixture, whose Make hands the sex and pre-settings to Begin.
 * From there drive moves the fixed clock with RunTo or types a rate with Enter, while the
 * fixture's sink, finished counter and messagesWhenStopped record what the protocol reported. A
 * rate is entered from the start of each minute and taken when the entry closes at second 15, and
 * workload changes are only possible before three minutes.
 */
#include "AstrandProtocol.h"
#include "FixedClock.h"
#include "ParamNames.h"
#include "ProtocolDriver.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the Astrand block of the settings is filled; SteadyStateLimit is the largest heart-rate
// difference in bpm that still counts as steady, as the runs below show with 4 accepted and 5
// refused.
TestPreSettings astrandSettings(int rpm, int limit)
{
    TestPreSettings s;
    s.Of(TestKind::Astrand).Rpm = rpm;
    s.Of(TestKind::Astrand).MetronomeOn = true;
    s.SteadyStateLimit = limit;
    s.MaxHeartRate = 183.0f;
    s.Weight = 79.0f;
    return s;
}

class AstrandRun : public ProtocolRun<AstrandProtocol> {
protected:
    // The defaults of 50 rpm and a 4 bpm limit are what most tests below assume for their forces
    // and steady-state checks.
    void Make(const std::string &sex, int rpm = 50, int limit = 4) { Begin(sex, astrandSettings(rpm, limit)); }
};

// The last two rates, 130 and 134, differ by 4, which the limit of 4 still accepts, so the run
// ends when the minute-6 entry closes at 06:15 and the result holds one row per minute.
TEST_F(AstrandRun, SteadyStateWithinTheLimitEndsAtSixFifteen)
{
    Make("M");
    drive.RunTo(*protocol, 0, 30);
    protocol->SelectWorkload(2); // 600 kpm/min, 118-170
    EnterAll({120, 125, 128, 129, 130, 134});

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(protocol->TimeText().toStdString(), "06:15");
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Test has been completed.")});
    EXPECT_FALSE(protocol->PacerRunning());
    EXPECT_TRUE(sink.messages.empty());

    const CKadAstrand t = protocol->Result();
    EXPECT_EQ(t.GetWorkload(), 600);
    EXPECT_EQ(t.GetAcceptedHr(), 134);
    EXPECT_EQ(t.GetMaxHeartRate(), 183);
    EXPECT_EQ(t.GetPersonWeight(), 79.0);
    EXPECT_EQ(t.GetMisc(), 1);
    EXPECT_FALSE(t.GetBorgOn());
    // The men's list runs from 300 to 1500 kpm/min in steps of 150, and index 2 chosen above is
    // its 600.
    EXPECT_EQ(t.GetWorkloadInfo(), (std::vector<int32_t>{300, 450, 600, 750, 900, 1050, 1200, 1350, 1500}));
    ASSERT_EQ(t.GetData().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // Row i is stamped 60 × (i + 1) seconds, the minute of its entry, so the six rows run from
        // 60 to 360.
        EXPECT_EQ(t.GetData()[i].Time, static_cast<int32_t>(60 * (i + 1)));
        EXPECT_EQ(t.GetData()[i].HeartRate, protocol->HeartRates()[i]);
    }
}

// Here 130 and 135 differ by 5, over the limit of 4, so the run goes on into minute 7 and the memo
// says why.
TEST_F(AstrandRun, DifferenceAboveTheLimitGoesOnToTheNextMinute)
{
    Make("M");
    protocol->SelectWorkload(2);
    EnterAll({120, 125, 128, 129, 130, 135});

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Running);
    EXPECT_EQ(protocol->EntryMinute(), 7);
    ASSERT_EQ(protocol->Memo().size(), 3);
    EXPECT_EQ(protocol->Memo()[1].toStdString(),
              "The heart rate difference is not accepted (it must be within 4  bpm).");
    // Fifteen seconds before the next entry the picture switches to Prepare, as it does at 0:45 in
    // the first minute.
    drive.RunTo(*protocol, 6, 45);
    EXPECT_EQ(protocol->Picture(), TestPicture::Prepare);
    drive.RunTo(*protocol, 7, 0);
    EXPECT_TRUE(protocol->EntryOpen());
    // The new entry is prefilled with the previous minute's rate rather than the lower limit of
    // the range.
    EXPECT_EQ(protocol->EntryText().toStdString(), "135");

    // 137 is within 4 of 135, so minute 7 closes the test with seven data rows.
    drive.Enter(*protocol, 137);
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    EXPECT_EQ(protocol->Result().GetData().size(), 7u);
}

TEST_F(AstrandRun, SteadyHeartRateOutsideTheWorkloadsRangeIsRefused)
{
    Make("M"); // 300 kpm/min accepts 118-140
    // The rates settle at 145, so the difference passes, but 145 lies above the 140 upper limit of
    // the default first workload, which abandons the run with an error and no result.
    EnterAll({140, 142, 144, 145, 145, 145});

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{AstrandProtocol::OutOfLimitsText()});
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    // The metronome was stopped before the message appeared.
    ASSERT_FALSE(messagesWhenStopped.empty());
    EXPECT_EQ(messagesWhenStopped.front(), 0u);
}

TEST_F(AstrandRun, WorkloadChangedAtTwoThirtyAppliesFromMinuteThree)
{
    Make("M");
    drive.Enter(*protocol, 110);
    drive.Enter(*protocol, 112);
    // At 2:30 the list is still open, so a choice made now applies from the minute-3 row while
    // minutes 1 and 2 keep 300.
    drive.RunTo(*protocol, 2, 30);
    ASSERT_TRUE(protocol->WorkloadListEnabled());
    protocol->SelectWorkload(3); // 750
    // The force shown for 750 at 50 rpm is 750 / (6 × 50) = 2.50.
    EXPECT_EQ(protocol->SelectedForceText().toStdString(), "2.50");
    EnterAll({125, 130});

    const auto &rows = protocol->GridRows();
    ASSERT_EQ(rows.size(), 4u);
    // Four entries give four rows; rows 0 and 1 were pedalled at 300, whose force at 50 rpm is
    // 1.00.
    EXPECT_EQ(rows[0].Force.toStdString(), PendulumForceText(300, 50).toStdString());
    EXPECT_EQ(rows[1].Force.toStdString(), "1.00");
    EXPECT_EQ(rows[2].Force.toStdString(), "2.50");
    EXPECT_EQ(rows[3].Minute, 4);
    EXPECT_EQ(rows[3].HeartRate, 130);
    // FirstWorkload keeps the workload the run started with, while CurrentWorkload follows the
    // change.
    EXPECT_EQ(protocol->FirstWorkload(), 300);
    EXPECT_EQ(protocol->CurrentWorkload(), 750);
}

TEST_F(AstrandRun, WorkloadListIsLockedFromThreeMinutes)
{
    Make("F");
    EnterAll({110, 112});
    drive.RunTo(*protocol, 2, 59);
    EXPECT_TRUE(protocol->WorkloadListEnabled());
    // The list locks exactly at 3:00, one second after it was still open.
    drive.RunTo(*protocol, 3, 0);
    EXPECT_FALSE(protocol->WorkloadListEnabled());
    // A selection after the lock is ignored, so the index stays at the first workload.
    protocol->SelectWorkload(4);
    EXPECT_EQ(protocol->SelectedIndex(), 0);
}

TEST_F(AstrandRun, AbortStopsWithoutMessageOrResult)
{
    Make("M");
    EnterAll({120, 125});
    protocol->Abort();
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
    EXPECT_FALSE(protocol->PacerRunning());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(sink.messages.empty());
    // Running the clock on after an abort opens no further entry.
    drive.RunTo(*protocol, 5, 0);
    EXPECT_FALSE(protocol->EntryOpen());
}

TEST_F(AstrandRun, TestWithoutSteadyStateEndsAfterTheLastMinute)
{
    Make("M", 50, 4);
    protocol->SelectWorkload(2);
    for (int m = 1; m <= TestProtocol::MaxMinutes; ++m)
        drive.Enter(*protocol, m % 2 ? 120 : 140);
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{TestProtocol::NoSteadyStateText()});
    // The grid holds one row per entered minute.
    EXPECT_EQ(protocol->GridRows().size(), static_cast<size_t>(TestProtocol::MaxMinutes));
    EXPECT_EQ(finished, 0);
}

TEST_F(AstrandRun, TimelineOfTheFirstMinute)
{
    Make("F", 60);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts 3 minutes.");
    EXPECT_EQ(protocol->PictureMode(), 0);
    drive.RunTo(*protocol, 0, 45);
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Prepare to enter HR at the beginning of the next minute.")});
    EXPECT_EQ(protocol->PictureMode(), 2);
    drive.RunTo(*protocol, 1, 0);
    EXPECT_TRUE(protocol->EntryOpen());
    EXPECT_EQ(protocol->EntryText().toStdString(), "118"); // the lower limit of 300 kpm/min
    // The entry stays open for 15 seconds counted from the minute's start: 15 left at 1:00, 5 at
    // 1:10, closed at 1:15.
    EXPECT_EQ(protocol->CountdownLeft(), 15);
    drive.RunTo(*protocol, 1, 10);
    EXPECT_EQ(protocol->CountdownLeft(), 5);
    EXPECT_EQ(protocol->Picture(), TestPicture::Enter);
    // Closing the entry with the prefilled text untouched records 118 as the minute-1 rate.
    drive.RunTo(*protocol, 1, 15);
    EXPECT_FALSE(protocol->EntryOpen());
    EXPECT_FALSE(protocol->CountdownVisible());
    EXPECT_EQ(protocol->Picture(), TestPicture::Pedal);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts till the end of this minute.");
    EXPECT_EQ(protocol->HeartRates(), std::vector<int>{118});
}

TEST_F(AstrandRun, CountdownRunsFromTheEntrysMinuteAfterAJump)
{
    Make("M");
    drive.RunTo(*protocol, 0, 50);
    drive.RunTo(*protocol, 1, 6); // the timer stalled over the start of the entry
    EXPECT_TRUE(protocol->EntryOpen());
    EXPECT_EQ(protocol->CountdownMax(), 15);
    // The countdown is measured from 1:00, the minute the entry belongs to, not from when the
    // stalled clock got there, so 1:06 leaves 15 − 6 = 9.
    EXPECT_EQ(protocol->CountdownLeft(), 9);
    drive.RunTo(*protocol, 1, 14);
    // At 1:14 one second is left and the entry is still open.
    EXPECT_EQ(protocol->CountdownLeft(), 1);
    EXPECT_TRUE(protocol->EntryOpen());
}

// One heart-rate text with the sink message it must raise.
struct EntryCase {
    const char *what;
    const char *text;
    std::string message; // empty: accepted
};

class AstrandHeartRateEntry : public AstrandRun, public ::testing::WithParamInterface<EntryCase> {};

// An accepted text is stored as the minute-1 rate; a refused one abandons the run without storing
// anything and raises exactly that message.
TEST_P(AstrandHeartRateEntry, ValidatesTheEnteredHeartRate)
{
    Make("M");
    drive.Enter(*protocol, QString::fromLatin1(GetParam().text));
    if (GetParam().message.empty()) {
        EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Running);
        EXPECT_EQ(protocol->HeartRates(), std::vector<int>{QString::fromLatin1(GetParam().text).toInt()});
        EXPECT_TRUE(sink.messages.empty());
    } else {
        EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
        EXPECT_TRUE(protocol->HeartRates().empty());
        EXPECT_EQ(sink.texts(), std::vector<std::string>{GetParam().message});
    }
}

// The bounds are inclusive, since 0 and 220 pass while 221 fails, and any text that is not a plain
// integer, empty or with a trailing point included, is refused.
INSTANTIATE_TEST_SUITE_P(
    Astrand, AstrandHeartRateEntry,
    ::testing::Values(EntryCase{"not_an_integer", "12a", TestProtocol::HrNotIntegerText()},
                      EntryCase{"with_a_point", "120.", TestProtocol::HrNotIntegerText()},
                      EntryCase{"empty", "", TestProtocol::HrNotIntegerText()},
                      EntryCase{"above_limit", "221", "HR must be within limits (0,220)."},
                      EntryCase{"zero", "0", ""}, EntryCase{"upper_limit", "220", ""}),
    NameByWhat());

// One list item, given by sex, index and rpm, with the caption, force and range text expected for
// it.
struct ItemCase {
    const char *what;
    const char *sex;
    int index;
    int rpm;
    const char *item;
    const char *force;
    const char *range;
};

class AstrandWorkloadList : public ::testing::TestWithParam<ItemCase> {};

TEST_P(AstrandWorkloadList, CaptionsForceAndRangeBySex)
{
    const ItemCase &c = GetParam();
    const AstrandWorkloads &w = AstrandWorkloads::ForSex(c.sex);
    EXPECT_EQ(w.ItemText(c.index).toStdString(), c.item);
    // The expected forces fit workload / (6 × rpm), e.g. 1050 / (6 × 70) = 2.50 and 375 / (6 × 60)
    // ≈ 1.04.
    EXPECT_EQ(PendulumForceText(w.Workload[static_cast<size_t>(c.index)], c.rpm).toStdString(), c.force);
    EXPECT_EQ(w.RangeText(c.index).toStdString(), c.range);
}

// An empty sex gets the women's list, and the two lists caption their watts in different formats,
// as the cases show.
INSTANTIATE_TEST_SUITE_P(
    Astrand, AstrandWorkloadList,
    ::testing::Values(ItemCase{"man_300", "M", 0, 50, "  300   (50 Watt)", "1.00", "118-140"},
                      ItemCase{"man_1050", "M", 5, 70, "1050   (175 Watt)", "2.50", "120-170"},
                      ItemCase{"woman_375_at_60", "F", 1, 60, " 375  (62.5 watt)", "1.04", "118-158"},
                      ItemCase{"other_sex_is_woman", "", 8, 50, " 900  (150.0 watt)", "3.00", "128-170"}),
    NameByWhat());

TEST_F(AstrandRun, UpDownStepsFromTheTypedValueOrFallsBack)
{
    Make("M");
    protocol->SelectWorkload(8); // 130-170
    drive.RunTo(*protocol, 1, 0);
    protocol->SetEntryText(QStringLiteral("abc"));
    // With "abc" in the field the step starts from 130, the lower limit of workload 8, giving 131.
    protocol->StepEntry(+1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "131");
    protocol->SetEntryText(QStringLiteral("250"));
    // A typed 250 is left as it is by the step.
    protocol->StepEntry(+1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "250");
    protocol->SetEntryText(QStringLiteral("140"));
    drive.RunTo(*protocol, 1, 15);
    // The minute-2 entry is prefilled with the 140 taken at minute 1.
    drive.RunTo(*protocol, 2, 0);
    EXPECT_EQ(protocol->EntryText().toStdString(), "140");
    // An empty field also falls back, here to the last taken rate rather than the lower limit.
    protocol->SetEntryText(QString());
    protocol->StepEntry(-1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "139"); // from the value of minute 1
}

} // namespace
