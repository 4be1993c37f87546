/*
 * Drives YMCAProtocol through simulated time to check the YMCA bike test. Its second and third
 * workloads come from a decision tree, chosen by sex, whose branches are heart-rate bands. Each
 * level ends with a heart-rate entry at minutes 3, 6 and 9. The first rate picks the second
 * workload, and the first two rates pick the third. YmcaWorkloadTree is checked on its own and
 * against the protocol's choices. Runs then cover a full pass, an early end after a high first
 * rate, a manual stop before level 3, and abandonment on a non-numeric rate.
 */
#include "FixedClock.h"
#include "ParamNames.h"
#include "ProtocolDriver.h"
#include "RecordingSink.h"
#include "YMCAProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Result() reports this maximum heart rate of 175. Force texts are workload / (rpm × 6), so 300 at
// 50 rpm shows 1.00.
TestPreSettings ymcaSettings(int rpm)
{
    TestPreSettings s;
    s.Of(TestKind::YMCA).Rpm = rpm;
    s.Of(TestKind::YMCA).MetronomeOn = true;
    s.MaxHeartRate = 175.0f;
    s.Weight = 70.0f;
    return s;
}

class YmcaRun : public ProtocolRun<YMCAProtocol> {
protected:
    // The sex selects the tree; 50 rpm is the default behind the force figures below.
    void Make(const std::string &sex, int rpm = 50) { Begin(sex, ymcaSettings(rpm)); }
};

// A path through the tree: the first rate, the expected second workload, the second rate, the
// expected third workload, and which of the three Next slots holds that workload.
struct TreeCase {
    const char *what;
    const char *sex;
    int hr1;
    int second;
    int hr2;
    int third;
    int branch; // of the third workload
};

class YmcaTree : public YmcaRun, public ::testing::WithParamInterface<TreeCase> {};

// Each case runs the protocol through both choices and checks the tree's
// arithmetic against the protocol's own choices.
TEST_P(YmcaTree, ChoosesTheNextWorkloadsFromTheHeartRates)
{
    const TreeCase &c = GetParam();
    // The tree's arithmetic is checked alone first, then the same rates are fed to a running
    // protocol.
    const YmcaWorkloadTree tree = YmcaWorkloadTree::ForSex(c.sex);
    EXPECT_EQ(tree.SecondWorkload(c.hr1), c.second);
    EXPECT_EQ(tree.ThirdWorkload(c.hr1, c.hr2), c.third);

    Make(c.sex);
    drive.Enter(*protocol, c.hr1);
    // After the first entry, the second workload is stored, selected and shown as the tree's
    // current node.
    EXPECT_EQ(protocol->Workload2(), c.second);
    EXPECT_EQ(protocol->SelectedWorkload(), c.second);
    EXPECT_EQ(protocol->TreeView().Current, c.second);
    drive.Enter(*protocol, c.hr2);
    EXPECT_EQ(protocol->Workload3(), c.third);
    EXPECT_EQ(protocol->ChosenBranch(), c.branch);
    // The branch indexes the Next slot the third workload came from.
    EXPECT_EQ(protocol->TreeView().Next[static_cast<size_t>(c.branch)], c.third);
}

// For men, 89 gives 900, 90 and 95 give 750, and 106 gives 600, which tests both edges of the
// 90-105 band. Women have only two branches, so 102 and 104 sit on either side of their split. The
// empty-sex case matches the women's numbers.
INSTANTIATE_TEST_SUITE_P(
    Ymca, YmcaTree,
    ::testing::Values(TreeCase{"man_95_128", "M", 95, 750, 128, 1050, 1},
                      TreeCase{"man_89_119", "M", 89, 900, 119, 1350, 0},
                      TreeCase{"man_90_136", "M", 90, 750, 136, 900, 2},
                      TreeCase{"man_106_135", "M", 106, 600, 135, 900, 1},
                      TreeCase{"woman_104_120", "F", 104, 300, 120, 600, 0},
                      TreeCase{"woman_104_125", "F", 104, 300, 125, 450, 2},
                      TreeCase{"woman_102_137", "F", 102, 450, 137, 750, 0},
                      TreeCase{"other_sex_102_138", "", 102, 450, 138, 600, 2}),
    NameByWhat());

TEST_F(YmcaRun, TreeViewsOfBothSexes)
{
    const YmcaWorkloadTree men = YmcaWorkloadTree::ForSex("M");
    // Men start at 300. Next lists the workloads for the low, middle and high heart-rate bands,
    // highest workload first.
    const auto first = men.First();
    EXPECT_EQ(first.Current, 300);
    EXPECT_EQ(first.Next, (std::array<int, 3>{900, 750, 600}));
    EXPECT_EQ(men.HrTexts(first), (QStringList{"  < 90", "90-105", "  > 105"}));
    // 85 is in the < 90 band, so the next level offers 1350, 1200 and 1050, with edges at 120 and
    // 135.
    const auto low = men.AfterLevel1(85);
    EXPECT_EQ(low.Next, (std::array<int, 3>{1350, 1200, 1050}));
    EXPECT_EQ(men.HrTexts(low), (QStringList{"  < 120", "120-135", "  > 135"}));

    const YmcaWorkloadTree women = YmcaWorkloadTree::ForSex("F");
    // For women the middle slot is unused: its text is empty and its workload is 0, leaving two
    // bands split between 102 and 103.
    EXPECT_EQ(women.HrTexts(women.First()), (QStringList{"  < 103", QString(), "  > 102"}));
    // 100 is in the lower band, giving 450 for level 2; 103 is in the upper band, giving 600 and
    // 450 next.
    const auto fit = women.AfterLevel1(100);
    EXPECT_EQ(fit.Current, 450);
    EXPECT_EQ(fit.Next, (std::array<int, 3>{750, 0, 600}));
    EXPECT_EQ(women.HrTexts(fit), (QStringList{"  < 138", QString(), "  > 137"}));
    const auto unfit = women.AfterLevel1(103);
    EXPECT_EQ(unfit.Next, (std::array<int, 3>{600, 0, 450}));
    EXPECT_EQ(women.HrTexts(unfit), (QStringList{"  < 123", QString(), "  > 122"}));
}

TEST_F(YmcaRun, CompleteRunOfAManPassesAllThreeLevels)
{
    Make("M", 50);
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Set Workload to 'Pendel Force' value.")});
    // The man's first workload at 50 rpm: 300 / (50 × 6) = 1.00.
    EXPECT_EQ(protocol->ForceText(protocol->SelectedWorkload()).toStdString(), "1.00");
    EXPECT_EQ(protocol->IndicatorRow(), 0);
    drive.RunTo(*protocol, 0, 30);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts till the 3th minute.");
    drive.RunTo(*protocol, 3, 0);
    ASSERT_EQ(protocol->Memo().size(), 2);
    EXPECT_EQ(protocol->Memo()[0].toStdString(), "Enter Heart rate in the 3th minute.");
    // The first rate entry proposes 100, and the memo has two lines at this point.
    EXPECT_EQ(protocol->EntryText().toStdString(), "100");
    // 95 is in the 90-105 band, so the second workload is 750. The indicator moves to row 1, and a
    // 30-second countdown is running.
    drive.Enter(*protocol, 95);
    EXPECT_EQ(protocol->IndicatorRow(), 1);
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Set Workload to 'Current workload value'.")});
    EXPECT_EQ(protocol->CountdownLeft(), 30);
    drive.RunTo(*protocol, 6, 0);
    EXPECT_EQ(protocol->Memo(), QStringList{QStringLiteral("Enter heart rate in the end of the 6th minute.")});
    // Later rate entries propose the previous rate.
    EXPECT_EQ(protocol->EntryText().toStdString(), "95");
    drive.Enter(*protocol, 128);
    // The stop before level 3 becomes available once the second rate is in.
    EXPECT_TRUE(protocol->StopEnabled());
    EXPECT_EQ(protocol->IndicatorRow(), 2);
    drive.RunTo(*protocol, 6, 45);
    EXPECT_EQ(protocol->TimeComment().toStdString(), "This operation lasts till the 9th minute.");
    drive.RunTo(*protocol, 9, 0);
    EXPECT_EQ(protocol->EntryText().toStdString(), "128");
    drive.Enter(*protocol, 140);

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    // The run finishes at 9:15, after the entry at the 9th minute.
    EXPECT_EQ(protocol->TimeText().toStdString(), "09:15");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(protocol->StopEnabled());
    ASSERT_EQ(protocol->GridRows().size(), 3u);
    EXPECT_EQ(protocol->GridRows()[1].Force.toStdString(), "2.50"); // 750 at 50 rpm
    EXPECT_EQ(protocol->GridRows()[2].Force.toStdString(), "3.50"); // 1050

    const CKadYMCA t = protocol->Result();
    // Passed3 marks that the third level was completed.
    EXPECT_TRUE(t.GetPassed3());
    EXPECT_EQ(t.GetWorkload2(), 750.0f);
    EXPECT_EQ(t.GetWorkload3(), 1050.0f);
    EXPECT_EQ(t.GetRate1(), 95);
    EXPECT_EQ(t.GetRate2(), 128);
    EXPECT_EQ(t.GetRate3(), 140);
    EXPECT_EQ(t.GetMaxHeartRate(), 175);
    EXPECT_EQ(t.GetMisc(), 0);
    EXPECT_TRUE(t.GetData().empty());
}

// Each case gives the sex and a first rate high enough to end the test after level 2.
struct EarlyEndCase {
    const char *what;
    const char *sex;
    int hr1;
};

class YmcaHighFirstHeartRate : public YmcaRun, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(YmcaHighFirstHeartRate, EndsAfterTheSecondLevel)
{
    Make(GetParam().sex);
    // 111 followed by any second rate (150 here) finishes at 6:15, with an information box rather
    // than an error.
    EnterAll({GetParam().hr1, 150});
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    EXPECT_EQ(protocol->TimeText().toStdString(), "06:15");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{YMCAProtocol::HighHeartRateText()});
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Information);
    EXPECT_EQ(messagesWhenStopped.front(), 0u); // stopped before the box
    EXPECT_EQ(protocol->GridRows().size(), 2u);
    const CKadYMCA t = protocol->Result();
    EXPECT_FALSE(t.GetPassed3());
    EXPECT_EQ(t.GetWorkload2(), static_cast<float>(protocol->Tree().SecondWorkload(GetParam().hr1)));
    // With no third level, workload 3 and rate 3 are zero and only two grid rows exist.
    EXPECT_EQ(t.GetWorkload3(), 0.0f);
    EXPECT_EQ(t.GetRate2(), 150);
    EXPECT_EQ(t.GetRate3(), 0);
}

// 111 ends the test early for both sexes; 110 still continues, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Ymca, YmcaHighFirstHeartRate,
                         ::testing::Values(EarlyEndCase{"man_111", "M", 111}, EarlyEndCase{"woman_111", "F", 111}),
                         NameByWhat());

TEST_F(YmcaRun, ExactlyOneHundredTenGoesOnToTheThirdLevel)
{
    Make("M");
    // 110 still leads on to level 3.
    EnterAll({110, 130});
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Running);
    EXPECT_TRUE(protocol->StopEnabled());
}

TEST_F(YmcaRun, StopBeforeTheThirdLevelStoresNoThirdLevel)
{
    Make("M");
    protocol->StopBeforeThirdLevel(); // not yet possible
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Running);
    EnterAll({95, 128});
    ASSERT_EQ(protocol->Workload3(), 1050);
    // The stop is taken at 7:30, after both rates are in and the third workload is chosen.
    drive.RunTo(*protocol, 7, 30);
    protocol->StopBeforeThirdLevel();

    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Finished);
    EXPECT_EQ(protocol->TimeText().toStdString(), "07:30");
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"The test has been stopped in the second level."});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(protocol->StopEnabled());
    const CKadYMCA t = protocol->Result();
    EXPECT_FALSE(t.GetPassed3());
    EXPECT_EQ(t.GetWorkload2(), 750.0f);
    EXPECT_EQ(t.GetWorkload3(), 0.0f); // chosen, never pedalled
    EXPECT_EQ(t.GetRate3(), 0);
    // Running past the normal 9:15 finish does not signal finished a second time.
    drive.RunTo(*protocol, 9, 15);
    EXPECT_EQ(finished, 1);
}

TEST_F(YmcaRun, InvalidHeartRateAbandonsWithoutResult)
{
    Make("F");
    drive.Enter(*protocol, 100);
    // A rate containing a letter abandons the run with the integer error. No finished signal is
    // sent, and stop is disabled.
    drive.Enter(*protocol, QStringLiteral("2x0"));
    EXPECT_EQ(protocol->CurrentState(), TestProtocol::State::Abandoned);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{TestProtocol::HrNotIntegerText()});
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(protocol->StopEnabled());
}

TEST_F(YmcaRun, WomansFirstRowShowsTheForceOfOneHundredFifty)
{
    Make("F", 50);
    // Women start at 150 instead of the men's 300.
    EXPECT_EQ(protocol->SelectedWorkload(), 150);
    drive.Enter(*protocol, 104);
    ASSERT_EQ(protocol->GridRows().size(), 1u);
    EXPECT_EQ(protocol->GridRows()[0].Force.toStdString(), "0.50"); // 150 / (50 x 6)
    EXPECT_EQ(protocol->GridRows()[0].HeartRate, 104);
}

TEST_F(YmcaRun, RateUpDownStepsFromTheTypedValueOrTheLastRate)
{
    Make("M");
    drive.Enter(*protocol, 97);
    drive.RunTo(*protocol, 6, 0);
    // Unreadable text steps from the last entered rate, 97, giving 98.
    protocol->SetEntryText(QStringLiteral("?"));
    protocol->StepRate(+1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "98");
    protocol->SetEntryText(QStringLiteral("250"));
    // A step up from 250 leaves the text unchanged.
    protocol->StepRate(+1);
    EXPECT_EQ(protocol->EntryText().toStdString(), "250");
}

} // namespace
