/*
 * Runs the WHO test through the main window and the WHO test window using TestRunFixture. The
 * fixture opens the pre-settings and then passes the WHO window to the onWhoWindow callback. The
 * callbacks start the test, choose workloads and enter rates through the window's widgets, and
 * check texts, enabled states and the moving level indicator. After the window closes, the tests
 * check stored table rows, the analysis opener call and message boxes. A parameterised suite
 * covers refusals that show a message and open no window.
 */
#include "TestRunFixture.h"

#include "Ckadwhodatactrl.h"
#include "ParamNames.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

using WhoWindow = TestRunFixture;

TEST_F(WhoWindow, F6RunsAWholeTestAndStoresPowersAndRates)
{
    ASSERT_TRUE(actionOn("WHOMenuItem"));
    ASSERT_TRUE(actionOn("WHOToolButtonAction"));
    // Both actions exist, and F6 triggers the menu item.
    EXPECT_EQ(form->action(QStringLiteral("WHOMenuItem"))->shortcut(), QKeySequence(Qt::Key_F6));
    std::vector<std::pair<TestKind, int>> opened;
    // The analysis opener is replaced by a recorder of the kind and id it is asked to open.
    TTestForm::SetAnalysisOpener([&](TestKind kind, int id) { opened.emplace_back(kind, id); });
    int storedId = -1;
    onWhoWindow = [&](TWHOTestForm &w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "WHO test for Berg Anna");
        // 41 years, 80 kg of the pre-settings.
        EXPECT_EQ(w.TheFirstPowerRangeEdit->text().toStdString(), "70-100");
        EXPECT_EQ(w.TheSecondPowerRangeEdit->text().toStdString(), "95-135");
        EXPECT_EQ(w.TheThirdPowerRangeEdit->text().toStdString(), "120-165");
        EXPECT_EQ(w.TheFirstHRRangeEdit->text().toStdString(), "about 125");
        EXPECT_EQ(w.TheThirdHRRangeEdit->text().toStdString(), "about 155");
        // The second info row covers minutes 4 to 8, the span of level 2.
        EXPECT_EQ(w.InfoStringGrid->item(1, 0)->text().toStdString(), " 4 to   8");
        // Before Start, the indicator is hidden and the workload field is disabled.
        EXPECT_FALSE(w.IndicatorLabel->isVisible());
        EXPECT_FALSE(w.WorkloadEdit->isEnabled());

        Start(w);
        EXPECT_FALSE(w.IndicatorLabel->isHidden());
        EXPECT_TRUE(w.WorkloadEdit->isEnabled());
        EXPECT_EQ(w.WorkloadEdit->text().toStdString(), "75");
        // One step up from the proposed 75; the force field follows at 76 / 50.
        w.WorkloadUpDown->Step(+1);
        EXPECT_EQ(w.WorkloadEdit->text().toStdString(), "76");
        EXPECT_EQ(w.SelectedWorkloadEdit->text().toStdString(), "1.52"); // 76 W at 50 rpm
        const int firstY = w.IndicatorLabel->y();
        ChooseWhoWorkload(w, 80);
        EXPECT_FALSE(w.SelectedWorkloadEdit->isEnabled());
        EXPECT_FALSE(w.WorkloadEdit->isEnabled());
        EnterRate(w, w.RateEdit, 120);
        // Each accepted rate moves the indicator down one grid row.
        EXPECT_EQ(w.IndicatorLabel->y(), firstY + TLevelGrid::RowHeight);
        // The grid keeps the force of the chosen 80 W (80 / 50 = 1.60) and the entered rate.
        EXPECT_EQ(w.InfoStringGrid->item(0, 1)->text().toStdString(), "1.60");
        EXPECT_EQ(w.InfoStringGrid->item(0, 2)->text().toStdString(), "120");
        EXPECT_TRUE(w.WorkloadEdit->isEnabled());
        EXPECT_TRUE(w.SelectedWorkloadEdit->isEnabled());
        EXPECT_EQ(w.WorkloadEdit->text().toStdString(), "100"); // 95 + 5
        ChooseWhoWorkload(w, 110);
        EnterRate(w, w.RateEdit, 138);
        EXPECT_EQ(w.IndicatorLabel->y(), firstY + 2 * TLevelGrid::RowHeight);
        ChooseWhoWorkload(w, 140);
        EnterRate(w, w.RateEdit, 156);

        // After the third rate the clock stops at 12:15, and the control button turns into the
        // analysis button.
        EXPECT_EQ(w.TimeEdit->text().toStdString(), "12:15");
        EXPECT_EQ(w.InfoStringGrid->item(2, 2)->text().toStdString(), "156");
        EXPECT_EQ(w.ControlBitBtn->text().toStdString(), "Analyze Test");
        EXPECT_FALSE(w.RateEdit->isEnabled());
        // The id is read before the click, because the click asks for analysis of that stored
        // test.
        storedId = w.StoredTestId();
        w.ControlBitBtn->click();
    };
    form->action(QStringLiteral("WHOMenuItem"))->trigger();
    // Reset here so no later call reaches this lambda, whose captured locals go out of scope.
    TTestForm::SetAnalysisOpener({});

    EXPECT_EQ(preSettingsShown, 1);
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    ASSERT_GE(storedId, 0);
    // Exactly one analysis request was made, for the stored WHO test.
    EXPECT_EQ(opened, (std::vector<std::pair<TestKind, int>>{{TestKind::WHO, storedId}}));
    EXPECT_EQ(StoredRows(CKadWHODataCtrl::TableName), 1);

    dm().SetDatabase(dm().GetDatabase());
    const CKadWHO *t = dm().FindWHOTestById(storedId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPerson()->GetID(), personId);
    EXPECT_EQ(t->GetPower1(), 80.0f);
    EXPECT_EQ(t->GetPower2(), 110.0f);
    EXPECT_EQ(t->GetPower3(), 140.0f);
    EXPECT_EQ(t->GetRate1(), 120);
    EXPECT_EQ(t->GetRate2(), 138);
    EXPECT_EQ(t->GetRate3(), 156);
    // The stored maximum heart rate is 220 minus the age: 179 for 41 years.
    EXPECT_EQ(t->GetMaxHeartRate(), 220 - 41);
    EXPECT_EQ(t->GetPersonWeight(), 80.0);
    EXPECT_EQ(t->GetSupervisor(), "Eva Lind");
    EXPECT_EQ(t->GetAdditionalInfo(), "after lunch");
    EXPECT_EQ(t->GetMisc(), 0);
    // WHO stores no per-minute data.
    EXPECT_TRUE(t->GetData().empty());
}

TEST_F(WhoWindow, WorkloadOutsideTheSecondRangeClosesTheWindowAndStoresNothing)
{
    int result = -1;
    onWhoWindow = [&](TWHOTestForm &w) {
        Start(w);
        ChooseWhoWorkload(w, 80);
        EnterRate(w, w.RateEdit, 120);
        ChooseWhoWorkload(w, 60); // the second level allows 95-135
        // The clock stopped at the level 2 close, and the dialog ends with the abort result.
        EXPECT_EQ(w.TimeEdit->text().toStdString(), "04:45");
        EXPECT_FALSE(w.ClockTimer->isActive());
        result = w.result();
    };
    form->TestCommand(TestKind::WHO);
    EXPECT_EQ(result, TTestForm::AbortResult);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{WHOProtocol::BadWorkloadText()});
    // An aborted run stores no row.
    EXPECT_EQ(StoredRows(CKadWHODataCtrl::TableName), 0);
}

// The powers come from the reference tables the main window read at start-up
// (a table file that cannot be read ends the start, tests/app): a file that
// goes afterwards changes nothing.
TEST_F(WhoWindow, PowersComeFromTheTablesReadAtStartUp)
{
    ASSERT_TRUE(QFile::remove(QDir(env.programDir()).filePath(QStringLiteral("whomenpar.bin"))));
    bool windowShown = false;
    onWhoWindow = [&](TWHOTestForm &w) {
        windowShown = true;
        EXPECT_EQ(w.TheFirstPowerRangeEdit->text().toStdString(), "70-100");
        EXPECT_EQ(w.TheThirdPowerRangeEdit->text().toStdString(), "120-165");
    };
    // The flag is cleared first, so only this command could set it.
    Notify::clearTermination();
    form->TestCommand(TestKind::WHO);
    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(sink.texts().empty());
    EXPECT_FALSE(Notify::terminationRequested());
}

// Each case gives the person's sex, whether the birth date is moved past today during the
// pre-settings, the single message expected, whether the pre-settings appear, and whether
// termination is requested.
struct RefusalCase {
    const char *what;
    const char *sex;
    bool birthAfterToday;
    std::string message;
    bool preSettingsShown;
    bool terminates;
};

class WhoWindowRefused : public TestRunFixture, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // Set in the constructor so the sex is in place before SetUp and the test body run.
    WhoWindowRefused() { sex = GetParam().sex; }
};

TEST_P(WhoWindowRefused, ShowsWhyAndOpensNoWindow)
{
    const RefusalCase &c = GetParam();
    // The sibling program moved the birth date past today while the
    // pre-settings were open (the dialog itself refuses such an age).
    if (c.birthAfterToday)
        onPreSettings = [&](TPreSettingsForm &) { person->SetDateOfBirth(day(2027, 1, 1)); };
    bool windowShown = false;
    onWhoWindow = [&](TWHOTestForm &) { windowShown = true; };
    Notify::clearTermination();
    form->TestCommand(TestKind::WHO);

    EXPECT_FALSE(windowShown);
    // A missing or unknown sex is refused before the pre-settings open; the bad age is refused
    // only after them.
    EXPECT_EQ(preSettingsShown, c.preSettingsShown ? 1 : 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Notify::terminationRequested(), c.terminates);
    // Cleared again so the flag does not carry into later tests.
    Notify::clearTermination();
    EXPECT_EQ(StoredRows(CKadWHODataCtrl::TableName), 0);
}

// An empty sex and "X" both find no power ranges. The future birth date fails the age check, and
// it is the only case that also requests termination.
INSTANTIATE_TEST_SUITE_P(
    Who, WhoWindowRefused,
    ::testing::Values(
        RefusalCase{"no_sex", "", false, WHOProtocol::NoRangesText(), false, false},
        RefusalCase{"unknown_sex", "X", false, WHOProtocol::NoRangesText(), false, false},
        RefusalCase{"born_after_today", "F", true, TWHOTestForm::AgeFailureText(), true, true}),
    NameByWhat());

} // namespace
