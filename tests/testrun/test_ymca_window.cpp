/*
 * Drives the YMCA test window through TestRunFixture. Each test sets an onYmcaWindow callback that
 * receives the opened TYMCATestForm, steps the run with Start, EnterRate, YmcaRun, At or AbortRun,
 * and reads the stored test id before the window goes away. After the window command returns, the
 * test checks the message sink and reloads the stored YMCA record through the data manager. The
 * man's run covers all three levels of the workload tree, and the woman's run shows the tree
 * without a middle branch and is aborted. The parameterised cases end early, either by themselves
 * or through the stop button.
 */
#include "TestRunFixture.h"

#include "Ckadymcadatactrl.h"
#include "ParamNames.h"

#include <QFrame>

namespace {

using YmcaWindow = TestRunFixture;

// Tree nodes show the force for a workload at 50 rpm with three leading spaces, which
// SelectedWorkloadEdit and the info grid do not have, so only tree texts go through this helper.
QString force(int workload) { return QStringLiteral("   ") + PendulumForceText(workload, 50); }

TEST_F(YmcaWindow, F7RunsAMansTestAlongTheTree)
{
    // Both actions must be enabled for the fixture's person, and F7 must be bound to the menu
    // item, before triggering it opens the window the callback drives.
    ASSERT_TRUE(actionOn("YMCAMenuItem"));
    ASSERT_TRUE(actionOn("YMCAToolButtonAction"));
    EXPECT_EQ(form->action(QStringLiteral("YMCAMenuItem"))->shortcut(), QKeySequence(Qt::Key_F7));
    // Stays -1 if the callback never runs or stops before its last line, so the ASSERT_GE after
    // the trigger catches a window that never opened or failed midway.
    int storedId = -1;
    onYmcaWindow = [&](TYMCATestForm &w) {
        TWorkloadTreeBox &tree = *w.WorkloadTreeBox;
        EXPECT_EQ(w.windowTitle().toStdString(), "YMCA test for Berg Anna");
        EXPECT_EQ(tree.title().toStdString(), "Workload Tree");
        // First level: the root is 300, and the first rate picks a branch: under 90 gives 900,
        // 90-105 gives 750, over 105 gives 600.
        EXPECT_EQ(tree.WorkloadMainEdit->text(), force(300));
        EXPECT_EQ(tree.WorkloadLeftEdit->text(), force(900));
        EXPECT_EQ(tree.WorkloadMiddleEdit->text(), force(750));
        EXPECT_EQ(tree.WorkloadRightEdit->text(), force(600));
        EXPECT_EQ(tree.HRLeftEdit->text().toStdString(), "  < 90");
        EXPECT_EQ(tree.HRMiddleEdit->text().toStdString(), "90-105");
        EXPECT_EQ(tree.HRRightEdit->text().toStdString(), "  > 105");
        EXPECT_FALSE(tree.Middle1Bevel->isHidden());
        // Stop is disabled at the start. It becomes enabled only after the second level's rate and
        // is disabled again when the run ends.
        EXPECT_FALSE(w.StopTestBitBtn->isEnabled());
        EXPECT_EQ(w.StopTestBitBtn->text().toStdString(), "&Stop Before 3rd Level");

        Start(w);
        EXPECT_EQ(w.SelectedWorkloadEdit->text(), PendulumForceText(300, 50));
        // Kept so the check after the first rate can show that the indicator moved down by exactly
        // one grid row.
        const int firstY = w.IndicatorLabel->y();
        // 95 lies in the middle band 90-105, so the second level is 750, and the tree is redrawn
        // with 750 as its root.
        EnterRate(w, w.RateEdit, 95);
        // The tree is redrawn for the second level.
        EXPECT_EQ(w.SelectedWorkloadEdit->text(), PendulumForceText(750, 50));
        EXPECT_EQ(w.IndicatorLabel->y(), firstY + TLevelGrid::RowHeight);
        EXPECT_EQ(tree.WorkloadMainEdit->text(), force(750));
        EXPECT_EQ(tree.WorkloadLeftEdit->text(), force(1200));
        EXPECT_EQ(tree.WorkloadMiddleEdit->text(), force(1050));
        EXPECT_EQ(tree.WorkloadRightEdit->text(), force(900));
        EXPECT_EQ(tree.HRMiddleEdit->text().toStdString(), "120-135");
        // 128 falls in the new middle band 120-135, so 1050 becomes the third level. The chosen
        // branch's edit is disabled while the other branches stay enabled.
        EnterRate(w, w.RateEdit, 128);
        EXPECT_TRUE(w.StopTestBitBtn->isEnabled());
        EXPECT_FALSE(tree.WorkloadMiddleEdit->isEnabled()); // the branch taken
        EXPECT_TRUE(tree.WorkloadLeftEdit->isEnabled());
        EXPECT_EQ(w.SelectedWorkloadEdit->text(), PendulumForceText(1050, 50));
        // The third rate finishes the run: the clock stops at 09:15, and the third grid row holds
        // the third level's force.
        EnterRate(w, w.RateEdit, 142);

        EXPECT_EQ(w.TimeEdit->text().toStdString(), "09:15");
        EXPECT_FALSE(w.StopTestBitBtn->isEnabled());
        EXPECT_EQ(w.InfoStringGrid->item(2, 1)->text(), PendulumForceText(1050, 50));
        EXPECT_EQ(w.ControlBitBtn->text().toStdString(), "Analyze Test");
        // Read inside the callback, while the form still exists, for the database checks below.
        storedId = w.StoredTestId();
    };
    form->action(QStringLiteral("YMCAMenuItem"))->trigger();

    // A full run shows no box at all. On failure, the first text that did appear is printed.
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    ASSERT_GE(storedId, 0);
    dm().SetDatabase(dm().GetDatabase());
    // The record is looked up by the id the window reported, not found through the person.
    const CKadYMCA *t = dm().FindYMCATestById(storedId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPerson()->GetID(), personId);
    EXPECT_TRUE(t->GetPassed3());
    EXPECT_EQ(t->GetWorkload2(), 750.0f);
    EXPECT_EQ(t->GetWorkload3(), 1050.0f);
    EXPECT_EQ(t->GetRate1(), 95);
    EXPECT_EQ(t->GetRate2(), 128);
    EXPECT_EQ(t->GetRate3(), 142);
    // The weight and the maximum heart rate of 220 minus 41 come from the person the fixture
    // created.
    EXPECT_EQ(t->GetPersonWeight(), 80.0);
    EXPECT_EQ(t->GetMaxHeartRate(), 220 - 41);
    EXPECT_EQ(t->GetSupervisor(), "Eva Lind");
    // A run entered rate by rate stores no minute records.
    EXPECT_TRUE(t->GetData().empty());
}

class YmcaWomansWindow : public TestRunFixture {
protected:
    // The fixture's sex is set before SetUp runs, so the person it creates is a woman and gets the
    // tree without the middle branch.
    YmcaWomansWindow() { sex = "F"; }
};

TEST_F(YmcaWomansWindow, TreeWithoutTheMiddleBranch)
{
    onYmcaWindow = [&](TYMCATestForm &w) {
        TWorkloadTreeBox &tree = *w.WorkloadTreeBox;
        // All four middle widgets must be hidden, and a failure names the widget that is not.
        for (QWidget *middle : std::initializer_list<QWidget *>{tree.HRMiddleEdit, tree.WorkloadMiddleEdit,
                                                                tree.Middle1Bevel, tree.Middle2Bevel})
            EXPECT_TRUE(middle->isHidden()) << middle->objectName().toStdString();
        EXPECT_EQ(tree.WorkloadMainEdit->text(), force(150));
        EXPECT_EQ(tree.WorkloadLeftEdit->text(), force(450));
        EXPECT_EQ(tree.WorkloadRightEdit->text(), force(300));
        // The two bands meet between 102 and 103, so every whole rate falls into exactly one of
        // them.
        EXPECT_EQ(tree.HRLeftEdit->text().toStdString(), "  < 103");
        EXPECT_EQ(tree.HRRightEdit->text().toStdString(), "  > 102");
        Start(w);
        // 104 is over 102, so the right branch 300 becomes the second level. The redrawn tree has
        // 600 and 450 as its branches, and its bands split between 122 and 123.
        EnterRate(w, w.RateEdit, 104);
        EXPECT_EQ(w.InfoStringGrid->item(0, 1)->text().toStdString(), "0.50"); // 150 kpm/min at 50 rpm
        EXPECT_EQ(w.InfoStringGrid->item(0, 2)->text().toStdString(), "104");
        EXPECT_EQ(tree.WorkloadMainEdit->text(), force(300));
        EXPECT_EQ(tree.WorkloadLeftEdit->text(), force(600));
        EXPECT_EQ(tree.WorkloadRightEdit->text(), force(450));
        EXPECT_EQ(tree.HRLeftEdit->text().toStdString(), "  < 123");
        EXPECT_EQ(tree.HRRightEdit->text().toStdString(), "  > 122");
        EXPECT_TRUE(tree.WorkloadMiddleEdit->isHidden());
        // Aborting ends the window without storing anything, which the row count after the command
        // confirms.
        AbortRun(w);
    };
    // Opens the YMCA window directly, without going through the menu action.
    form->TestCommand(TestKind::YMCA);
    EXPECT_EQ(StoredRows(CKadYMCADataCtrl::TableName), 0);
}

// One early ending: the case name, the rates YmcaRun enters (at least two are read), the minute at
// whose :30 the stop button is clicked (0 for no click), the expected box text and the second
// workload expected in storage.
struct EndCase {
    const char *what;
    std::vector<int> rates;
    int stopAtMinute; // the button at m:30, 0 for none
    std::string box;
    float workload2;
};

class YmcaWindowEarlyEnd : public TestRunFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(YmcaWindowEarlyEnd, StoresTheLevelsDoneWithTheBox)
{
    const EndCase &c = GetParam();
    int storedId = -1;
    std::string timeAtEnd;
    onYmcaWindow = [&](TYMCATestForm &w) {
        YmcaRun(w, c.rates);
        if (c.stopAtMinute) {
            // At moves the run's clock to minute:30, so 7 makes the time shown at the end 07:30.
            At(w, c.stopAtMinute, 30);
            w.StopTestBitBtn->click();
        }
        timeAtEnd = w.TimeEdit->text().toStdString();
        EXPECT_FALSE(w.StopTestBitBtn->isEnabled());
        EXPECT_FALSE(w.RateEdit->isEnabled());
        storedId = w.StoredTestId();
    };
    form->TestCommand(TestKind::YMCA);

    // Without the stop button, the run ends at 06:15, three minutes before a full run's 09:15.
    EXPECT_EQ(timeAtEnd, c.stopAtMinute ? "07:30" : "06:15");
    // Each early ending shows exactly one information box, with the case's text.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, c.box);
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Information);
    ASSERT_GE(storedId, 0);
    dm().SetDatabase(dm().GetDatabase());
    const CKadYMCA *t = dm().FindYMCATestById(storedId);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->GetPassed3());
    EXPECT_EQ(t->GetRate1(), c.rates[0]);
    EXPECT_EQ(t->GetRate2(), c.rates[1]);
    // The first case's 111 is over 105, so the right branch 600 is the second level. The second
    // case's 95 picks 750, as in the full run.
    EXPECT_EQ(t->GetWorkload2(), c.workload2);
    // The third level was not done, even where its workload had been chosen.
    EXPECT_EQ(t->GetWorkload3(), 0.0f);
    EXPECT_EQ(t->GetRate3(), 0);
}

// A first rate of 111 followed by 150 ends the run on its own with the high-heart-rate box. Rates
// 95 and 128 followed by Stop at 7:30 end it with the stopped box.
INSTANTIATE_TEST_SUITE_P(
    Ymca, YmcaWindowEarlyEnd,
    ::testing::Values(EndCase{"first_heart_rate_111", {111, 150}, 0, YMCAProtocol::HighHeartRateText(), 600.0f},
                      EndCase{"stopped_at_7_30", {95, 128}, 7, YMCAProtocol::StoppedText(), 750.0f}),
    NameByWhat());

} // namespace
