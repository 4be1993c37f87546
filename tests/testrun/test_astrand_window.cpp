/*
 * Exercises the Astrand test window end to end through TestRunFixture. A menu action or
 * TestCommand opens TAstrandTestForm, and the fixture passes it to onTestWindow, where helpers
 * such as Start, At, EnterRates, SteadyRun and AbortRun drive its clock and entry field. Once the
 * window has closed, the tests check what reached the database through dm(), StoredAstrandRows and
 * exec, and what the sink showed. Other cases let a sibling process or a blocking SQL trigger act
 * on the same database during the run. The rest check the heart-rate field's validator, grid
 * growth, and the metronome and its sound output through the fixture's sound counters.
 */
#include "TestRunFixture.h"

#include "ParamNames.h"
#include "Ppacer.h"
#include "TestStore.h"

#include <QLabel>
#include <QValidator>

namespace {

using AstrandWindow = TestRunFixture;

TEST_F(AstrandWindow, F5RunsASteadyTestAndStoresItNewestFirst)
{
    ASSERT_TRUE(actionOn("AstrandMenuItem"));
    ASSERT_TRUE(actionOn("AstrandToolButtonAction"));
    std::vector<std::pair<TestKind, int>> opened;
    // The analysis opener is a static hook, so it is cleared again right after the run to keep it
    // out of later tests.
    TTestForm::SetAnalysisOpener([&](TestKind kind, int id) { opened.emplace_back(kind, id); });
    int storedId = -1;
    // Clicking Analyze Test at the end closes the window and hands the stored id to the opener.
    onTestWindow = [&](TAstrandTestForm &w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Astrand test for Berg Anna");
        SteadyRun(w);
        EXPECT_EQ(w.TimeEdit->text().toStdString(), "06:15");
        EXPECT_EQ(w.ControlBitBtn->text().toStdString(), "Analyze Test");
        EXPECT_TRUE(w.ControlBitBtn->isEnabled());
        storedId = w.StoredTestId();
        w.ControlBitBtn->click();
    };
    form->action(QStringLiteral("AstrandMenuItem"))->trigger();
    TTestForm::SetAnalysisOpener({});

    // The pre-settings dialog was shown exactly once before the test window.
    EXPECT_EQ(preSettingsShown, 1);
    // The first text is streamed only when the expectation fails, so an empty sink is never read.
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    ASSERT_GE(storedId, 0);
    EXPECT_EQ(opened, (std::vector<std::pair<TestKind, int>>{{TestKind::Astrand, storedId}}));
    EXPECT_EQ(StoredAstrandRows(), 1);

    // What a fresh load of the file holds.
    dm().SetDatabase(dm().GetDatabase());
    // After the reload the lookup reads the stored record, not the object the window built.
    const CKadAstrand *t = dm().FindAstrandTestById(storedId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPerson()->GetID(), personId);
    EXPECT_EQ(t->GetWorkload(), 600);
    EXPECT_EQ(t->GetAcceptedHr(), 134);
    EXPECT_EQ(t->GetSupervisor(), "Eva Lind");
    EXPECT_EQ(t->GetAdditionalInfo(), "after lunch");
    EXPECT_EQ(t->GetPersonWeight(), 80.0);
    EXPECT_EQ(t->GetMaxHeartRate(), 220 - 41);
    ASSERT_EQ(t->GetData().size(), 6u);
    // Data rows come back newest first: minute 6 at 360 s with 134 at the front, minute 1 at 60 s
    // with 120 at the back.
    EXPECT_EQ(t->GetData().front().Time, 360);
    EXPECT_EQ(t->GetData().front().HeartRate, 134);
    EXPECT_EQ(t->GetData().back().Time, 60);
    EXPECT_EQ(t->GetData().back().HeartRate, 120);
}

TEST_F(AstrandWindow, WithoutAnOpenerAnalyzeTestOnlyCloses)
{
    int result = -1;
    onTestWindow = [&](TAstrandTestForm &w) {
        SteadyRun(w);
        w.ControlBitBtn->click();
        result = w.result();
    };
    form->TestCommand(TestKind::Astrand);
    // Without an opener installed the click only accepts the dialog, and the test is still stored.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(StoredAstrandRows(), 1);
}

// One way the sibling program changes the database while the window runs.
struct SiblingCase {
    const char *what;
    bool removesPerson;
};

class AstrandWindowSibling : public TestRunFixture, public ::testing::WithParamInterface<SiblingCase> {};

// The sibling program writes during the run, and the refresh timer reloads
// every record the window might have pointed to.
TEST_P(AstrandWindowSibling, ReloadDuringTheRun)
{
    // A second person gives the sibling an owner for its test other than the window's person.
    CKadPerson other(group);
    other.SetLastName("Other");
    const int otherId = dm().AddPerson(other)->GetID();
    int storedId = -2;
    onTestWindow = [&](TAstrandTestForm &w) {
        Start(w);
        At(w, 0, 20);
        w.WorkloadRadioGroup->ClickItem(2);
        EnterRates(w, {120, 125, 128});
        // The SQL is built only when the person is removed; the other branch inserts one Astrand
        // test for otherId instead.
        const std::string sql = GetParam().removesPerson
                                    ? "DELETE FROM Persons WHERE ID=" + std::to_string(personId)
                                    : std::string();
        if (GetParam().removesPerson) {
            ASSERT_EQ(runSibling({QStringLiteral("exec"), dbPath(), QString::fromStdString(sql)}), 0);
        }
        else
            ASSERT_EQ(runSibling({QStringLiteral("insert-astrand"), dbPath(), QStringLiteral("1"),
                                  QString::number(otherId)}),
                      0);
        // Firing the refresh timer by hand makes the form reload once, between the minute-3 and
        // minute-4 entries.
        form->TriggerTimerTimer();
        ASSERT_EQ(form->ReloadCount(), 1);
        EnterRates(w, {129, 130, 134});
        storedId = w.StoredTestId();
        // Once the person is gone the test cannot be stored, so the analyze button stays disabled.
        EXPECT_EQ(w.ControlBitBtn->isEnabled(), !GetParam().removesPerson);
    };
    form->TestCommand(TestKind::Astrand);

    if (GetParam().removesPerson) {
        // The refused save reports PersonGoneText, leaves no row, and sets StoredTestId to −1.
        EXPECT_EQ(sink.texts(), std::vector<std::string>{TestStore::PersonGoneText()});
        EXPECT_EQ(storedId, -1);
        EXPECT_EQ(StoredAstrandRows(), 0);
    } else {
        EXPECT_TRUE(sink.messages.empty());
        ASSERT_GE(storedId, 0);
        ASSERT_NE(dm().FindAstrandTestById(storedId), nullptr);
        EXPECT_EQ(dm().FindAstrandTestById(storedId)->GetPerson()->GetID(), personId);
        // Two rows: the sibling's test for the other person and the window's own, which still
        // belongs to personId after the reload.
        EXPECT_EQ(StoredAstrandRows(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Astrand, AstrandWindowSibling,
                         ::testing::Values(SiblingCase{"person_removed", true},
                                           SiblingCase{"test_of_another_person_added", false}),
                         NameByWhat());

struct RetryCase {
    const char *what;
    // The answer given to the retry question.
    bool yes;
};

class AstrandWindowSaveFailure : public TestRunFixture, public ::testing::WithParamInterface<RetryCase> {
protected:
    // Has a repair hook and a list of answers; its recorded messages are what the assertions below
    // read.
    RepairingSink retrySink;
};

TEST_P(AstrandWindowSaveFailure, AsksToTryAgainAndKeepsRunning)
{
    const std::string table = CKadAstrandDataCtrl::TableName;
    // The trigger aborts every insert into the Astrand table with a "database is locked" error, so
    // the first save fails.
    exec("CREATE TRIGGER Blocked BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'database is locked'); END;");
    // Dropping the trigger in repair lets a retry after "yes" succeed.
    retrySink.repair = [&] { exec("DROP TRIGGER IF EXISTS Blocked"); };
    retrySink.answers = {GetParam().yes};
    int storedId = -2;
    onTestWindow = [&](TAstrandTestForm &w) {
        SteadyRun(w);
        storedId = w.StoredTestId();
        // After "yes" the save went through and the button offers analysis; after "no" the run is
        // dropped and the button is back to Start.
        EXPECT_EQ(w.ControlBitBtn->text().toStdString(), GetParam().yes ? "Analyze Test" : "Start");
    };
    form->TestCommand(TestKind::Astrand);

    // A failed save does not request termination of the program.
    EXPECT_FALSE(Notify::terminationRequested());
    ASSERT_GE(retrySink.messages.size(), 2u);
    EXPECT_NE(retrySink.messages[0].text.find("database is locked"), std::string::npos) << retrySink.messages[0].text;
    EXPECT_EQ(retrySink.messages[1].text, TestStore::RetryQuestionText());
    EXPECT_TRUE(retrySink.messages[1].question);
    // Exactly two messages, the error carrying the database text and then the retry question; a
    // successful retry adds none.
    EXPECT_EQ(retrySink.messages.size(), 2u);
    EXPECT_EQ(StoredAstrandRows(), GetParam().yes ? 1 : 0);
    EXPECT_EQ(storedId >= 0, GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(Astrand, AstrandWindowSaveFailure,
                         ::testing::Values(RetryCase{"yes_after_the_cause_is_gone", true},
                                           RetryCase{"no_discards", false}),
                         NameByWhat());

TEST_F(AstrandWindow, InvalidHeartRateClosesTheWindowWithTheMessage)
{
    int result = -1;
    onTestWindow = [&](TAstrandTestForm &w) {
        Start(w);
        // At 1:03 the minute-1 entry is open; the 221 typed there is checked when the entry closes
        // at 1:15.
        At(w, 1, 3);
        w.FirstRateEdit->setText(QStringLiteral("221"));
        At(w, 1, 15);
        result = w.result();
    };
    form->TestCommand(TestKind::Astrand);
    // The out-of-range rate closes the window with AbortResult and nothing is stored.
    EXPECT_EQ(result, TTestForm::AbortResult);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"HR must be within limits (0,220)."});
    EXPECT_EQ(StoredAstrandRows(), 0);
}

TEST_F(AstrandWindow, HeartRateEditTakesDigitsOnly)
{
    onTestWindow = [&](TAstrandTestForm &w) {
        const QValidator *v = w.FirstRateEdit->validator();
        ASSERT_NE(v, nullptr);
        // The validator refuses points, letters, spaces, signs and the four-digit 1200 as Invalid,
        // not as Intermediate.
        for (const char *text : {"120.", "12a", "1 2", "-5", "1200"}) {
            QString s = QString::fromLatin1(text);
            int pos = 0;
            EXPECT_EQ(v->validate(s, pos), QValidator::Invalid) << text;
        }
        QString ok = QStringLiteral("120");
        int pos = 0;
        EXPECT_EQ(v->validate(ok, pos), QValidator::Acceptable);
        // Aborting closes the window so that TestCommand returns.
        w.AbortBitBtn->click();
    };
    form->TestCommand(TestKind::Astrand);
}

TEST_F(AstrandWindow, GridGrowsPastItsRows)
{
    int rows = 0;
    QString last;
    onTestWindow = [&](TAstrandTestForm &w) {
        Start(w);
        w.WorkloadRadioGroup->ClickItem(2);
        std::vector<int> rates;
        // GridDataRows + 2 alternating rates never reach steady state, so the run keeps going past
        // the grid's preset rows.
        for (int m = 1; m <= TAstrandTestForm::GridDataRows + 2; ++m)
            rates.push_back(m % 2 ? 120 : 140);
        EnterRates(w, rates);
        rows = w.InfoStringGrid->rowCount();
        last = w.InfoStringGrid->item(TAstrandTestForm::GridDataRows + 1, 0)->text();
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
    // The entered minutes and the row of the minute that comes next.
    EXPECT_EQ(rows, TAstrandTestForm::GridDataRows + 3);
    // The last entered minute, GridDataRows + 2, sits in row GridDataRows + 1 because rows count
    // from 0.
    EXPECT_EQ(last.toInt(), TAstrandTestForm::GridDataRows + 2);
}

class AstrandWindowWoman : public TestRunFixture {
protected:
    // The sex is switched before the run so that the window uses the women's workload list.
    AstrandWindowWoman() { sex = "F"; }
};

TEST_F(AstrandWindowWoman, WorkloadListFollowsTheProtocol)
{
    onTestWindow = [&](TAstrandTestForm &w) {
        // The list stays disabled until Start, opens then and locks at 3:00, as in the protocol.
        EXPECT_FALSE(w.WorkloadRadioGroup->isEnabled());
        Start(w);
        EXPECT_TRUE(w.WorkloadRadioGroup->isEnabled());
        w.WorkloadRadioGroup->ClickItem(1);
        EXPECT_EQ(w.SelectedWorkloadEdit->text().toStdString(), PendulumForceText(375, 50).toStdString());
        EnterRates(w, {110, 112});
        At(w, 3, 0);
        EXPECT_FALSE(w.WorkloadRadioGroup->isEnabled());
        // Row 0 shows the force for 375 at 50 rpm, 375 / (6 × 50) = 1.25, because the choice was
        // made before minute 1.
        EXPECT_EQ(w.InfoStringGrid->item(0, 1)->text().toStdString(), "1.25");
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
}

// The metronome, on or off in the pre-settings, with or without an audio
// output.
struct MetronomeCase {
    const char *what;
    bool on;
    bool output;
    const char *text;
};

class AstrandWindowMetronome : public TestRunFixture, public ::testing::WithParamInterface<MetronomeCase> {};

TEST_P(AstrandWindowMetronome, SoundsEveryBeatUnlessMuted)
{
    const MetronomeCase c = GetParam();
    sound.available = c.output;
    // Item 0 of the pre-settings metronome group switches it on, item 1 off.
    onPreSettings = [&](TPreSettingsForm &f) { f.MetronomRadioGroup->ClickItem(c.on ? 0 : 1); };
    onTestWindow = [&](TAstrandTestForm &w) {
        // Without the metronome there is no pacer and no pacer box, but the state label is still
        // shown.
        EXPECT_EQ(w.Pacer() != nullptr, c.on);
        EXPECT_EQ(w.PacerGroupBox->isVisibleTo(&w), c.on);
        // The state shows from the opening of the window on.
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), c.text);
        EXPECT_TRUE(w.MetronomeStateLabel->isVisibleTo(&w));
        if (!c.on) {
            EXPECT_EQ(sound.opened, 0);
            w.AbortBitBtn->click();
            return;
        }
        // At the default 50 rpm the pacer beats every 600 ms; the output stream is opened with
        // that period at window opening but is not started until Start.
        EXPECT_EQ(w.Pacer()->PeriodMs(), 600);
        ASSERT_EQ(sound.opened, 1);
        if (c.output) {
            ASSERT_NE(sound.current, nullptr);
            EXPECT_EQ(sound.current->periodMs, 600);
            EXPECT_EQ(sound.current->starts, 0);
        }
        Start(w);
        EXPECT_TRUE(w.Pacer()->Running());
        if (c.output) {
            EXPECT_EQ(sound.current->starts, 1);
        }
        // The stream plays the clicks; the beep stands in only without one.
        const int beepPerBeat = c.output ? 0 : 1;
        // The lime shape flips on each audible tick; lime keeps its state from before the first
        // one.
        const bool lime = w.PacerLimeShape->isHidden();
        w.PacerTick();
        EXPECT_EQ(sound.beeps, beepPerBeat);
        EXPECT_NE(w.PacerLimeShape->isHidden(), lime);

        const QString hint = w.PacerGroupBox->toolTip();
        // Muting sets the tooltip and label to the off state and mutes the stream; the next tick
        // then neither beeps nor flips the shape.
        w.PacerGroupBoxClick();
        EXPECT_FALSE(w.MetronomeSound());
        EXPECT_EQ(w.PacerGroupBox->toolTip().toStdString(), "Press to Enable Metronom Sound");
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), "Metronome: off");
        if (c.output) {
            EXPECT_TRUE(sound.current->muted);
        }
        w.PacerTick();
        EXPECT_EQ(sound.beeps, beepPerBeat);
        EXPECT_EQ(w.PacerLimeShape->isHidden(), lime);
        // A second click restores the case's tooltip and label and unmutes the stream; after that
        // a tick beeps again only when there is no output.
        w.PacerGroupBoxClick();
        EXPECT_TRUE(w.MetronomeSound());
        EXPECT_EQ(w.PacerGroupBox->toolTip(), hint);
        EXPECT_EQ(hint.toStdString(), "Press to Disable Metronom Sound");
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), c.text);
        if (c.output) {
            EXPECT_FALSE(sound.current->muted);
        }
        w.PacerTick();
        EXPECT_EQ(sound.beeps, 2 * beepPerBeat);

        AbortRun(w);
        EXPECT_FALSE(w.Pacer()->Running());
        // Abort closes the stream at once.
        EXPECT_EQ(sound.current, nullptr);
        EXPECT_EQ(sound.closed, c.output ? 1 : 0);
        // Without an output the window looked for one again at "Start".
        EXPECT_EQ(sound.opened, c.output ? 1 : 2);
    };
    form->TestCommand(TestKind::Astrand);
}

INSTANTIATE_TEST_SUITE_P(
    Astrand, AstrandWindowMetronome,
    ::testing::Values(MetronomeCase{"sound", true, true, "Metronome: sound"},
                      MetronomeCase{"no_output", true, false, "Metronome: beep (no audio output)"},
                      MetronomeCase{"off", false, true, "Metronome: off"},
                      MetronomeCase{"off_no_output", false, false, "Metronome: off"}),
    NameByWhat());

// An output that fails during the run (a sound server that went away) is
// closed and not used again in that run: the beep takes over and the window
// says so. The next test opens a new stream.
class AstrandWindowMetronomeLost : public TestRunFixture {};

TEST_F(AstrandWindowMetronomeLost, FallsBackToTheBeepUntilTheNextTest)
{
    onPreSettings = [&](TPreSettingsForm &f) { f.MetronomRadioGroup->ClickItem(0); };
    int run = 0;
    onTestWindow = [&](TAstrandTestForm &w) {
        ++run;
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), "Metronome: sound");
        const int beepsBefore = sound.beeps;
        Start(w);
        w.PacerTick();
        EXPECT_EQ(sound.beeps, beepsBefore) << "run " << run;
        // Only the first run breaks its stream; the second starts with a fresh one and must not
        // beep.
        if (run == 1) {
            ASSERT_NE(sound.current, nullptr);
            // Once the stream is marked as failed, the next tick closes it and beeps in its place
            // for the rest of this run.
            sound.current->failed = true;
            w.PacerTick();
            EXPECT_EQ(sound.current, nullptr) << "the failed stream is closed";
            EXPECT_EQ(sound.beeps, 1);
            EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), "Metronome: beep (no audio output)");
            w.PacerTick();
            EXPECT_EQ(sound.beeps, 2);
            EXPECT_EQ(sound.opened, 1) << "no new output within the run";
            // Losing the sound stops neither the protocol nor the pacer.
            EXPECT_TRUE(w.Protocol().Running());
            EXPECT_TRUE(w.Pacer()->Running());
        }
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
    form->TestCommand(TestKind::Astrand);
    EXPECT_EQ(run, 2);
    // Each run opened and closed one stream, and both beeps came from the first run after the
    // failure.
    EXPECT_EQ(sound.opened, 2);
    EXPECT_EQ(sound.closed, 2);
    EXPECT_EQ(sound.beeps, 2);
}

} // namespace
