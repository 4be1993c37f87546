// Storing the result of a guided run when the database does not take it,
// the other program holds it, or the person went away meanwhile.

#include "TestRunFixture.h"

#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"
#include "ParamNames.h"
#include "TestStore.h"

#include <QProcess>
#include <QTimer>

namespace {

const char *tableOf(int kind)
{
    return kind == 0 ? CKadAstrandDataCtrl::TableName
                     : kind == 1 ? CKadWHODataCtrl::TableName : CKadYMCADataCtrl::TableName;
}

class GuidedRun : public TestRunFixture {
protected:
    // Runs a whole test of the kind (0 Astrand, 1 WHO, 2 YMCA); before is
    // called once the window is open. Returns the stored test's ID and the
    // caption of the control button at the end.
    std::pair<int, std::string> Run(int kind, const std::function<void()> &before)
    {
        std::pair<int, std::string> out{-2, {}};
        const auto finish = [&](TTestForm &w) {
            out = {w.StoredTestId(), w.ControlBitBtn->text().toStdString()};
        };
        onTestWindow = [&](TAstrandTestForm &w) {
            before();
            SteadyRun(w);
            finish(w);
        };
        onWhoWindow = [&](TWHOTestForm &w) {
            before();
            WhoRun(w);
            finish(w);
        };
        onYmcaWindow = [&](TYMCATestForm &w) {
            before();
            YmcaRun(w, {95, 128, 142});
            finish(w);
        };
        form->TestCommand(*KadTestKinds::FromCode(kind));
        return out;
    }
    // This program's tests in the kind's table (the other program's
    // supervisor is "Sibling").
    int OwnRows(int kind)
    {
        return scalarInt(std::string("SELECT COUNT(*) FROM ") + tableOf(kind) + " WHERE Supervisor = 'Eva Lind'");
    }
};

struct StoreCase {
    const char *what;
    int kind; // 1 WHO, 2 YMCA
    bool yes; // the answer to the retry question
};

class GuidedStore : public GuidedRun, public ::testing::WithParamInterface<StoreCase> {
protected:
    const char *Table() const { return tableOf(GetParam().kind); }
    std::pair<int, std::string> Run(const std::function<void()> &before) { return GuidedRun::Run(GetParam().kind, before); }
};

TEST_P(GuidedStore, FailedWriteAsksToTryAgainAndKeepsRunning)
{
    RepairingSink retrySink;
    exec(std::string("CREATE TRIGGER Blocked BEFORE INSERT ON ") + Table()
         + " BEGIN SELECT RAISE(ABORT, 'database is locked'); END;");
    retrySink.repair = [&] { exec("DROP TRIGGER IF EXISTS Blocked"); };
    retrySink.answers = {GetParam().yes};
    const auto [storedId, caption] = Run([] {});

    EXPECT_FALSE(Notify::terminationRequested());
    ASSERT_EQ(retrySink.messages.size(), 2u);
    EXPECT_NE(retrySink.messages[0].text.find("database is locked"), std::string::npos) << retrySink.messages[0].text;
    EXPECT_EQ(retrySink.messages[1].text, TestStore::RetryQuestionText());
    EXPECT_EQ(StoredRows(Table()), GetParam().yes ? 1 : 0);
    EXPECT_EQ(storedId >= 0, GetParam().yes);
    EXPECT_EQ(caption, GetParam().yes ? "Analyze Test" : "Start");
}

using GuidedStorePersonGone = GuidedStore;

TEST_P(GuidedStorePersonGone, IsReportedAndNothingStored)
{
    const auto [storedId, caption] = Run([&] {
        ASSERT_EQ(runSibling({QStringLiteral("exec"), dbPath(),
                              QStringLiteral("DELETE FROM Persons WHERE ID=%1").arg(personId)}),
                  0);
        form->TriggerTimerTimer();
        ASSERT_EQ(form->ReloadCount(), 1);
    });
    EXPECT_EQ(sink.texts(), std::vector<std::string>{TestStore::PersonGoneText()});
    EXPECT_EQ(storedId, -1);
    EXPECT_EQ(StoredRows(Table()), 0);
    EXPECT_FALSE(Notify::terminationRequested());
}

INSTANTIATE_TEST_SUITE_P(Guided, GuidedStore,
                         ::testing::Values(StoreCase{"who_retry_yes", 1, true}, StoreCase{"who_retry_no", 1, false},
                                           StoreCase{"ymca_retry_yes", 2, true},
                                           StoreCase{"ymca_retry_no", 2, false}),
                         NameByWhat());

INSTANTIATE_TEST_SUITE_P(Guided, GuidedStorePersonGone,
                         ::testing::Values(StoreCase{"who", 1, true}, StoreCase{"ymca", 2, true}), NameByWhat());

// The other program removes the person while the new-test information
// dialog is open (no reload runs under a dialog), or removes it and stores
// another person, who takes the freed ID. The test must not be stored for a
// person that is gone, nor for the other one; the user is told, and the
// window keeps the result on the screen.
struct VanishCase {
    const char *what;
    int kind;
    bool replaced; // another person took the ID
};

class GuidedStoreVanishedPerson : public GuidedRun, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(GuidedStoreVanishedPerson, StoresNothingAndSaysSo)
{
    const int kind = GetParam().kind;
    onTestInfo = [&] {
        const QStringList args = GetParam().replaced
                                     ? QStringList{QStringLiteral("replace-person"), dbPath(), QString::number(personId)}
                                     : QStringList{QStringLiteral("exec"), dbPath(),
                                                   QStringLiteral("DELETE FROM Persons WHERE ID=%1").arg(personId)};
        ASSERT_EQ(runSibling(args), 0);
    };
    const auto [storedId, caption] = Run(kind, [] {});

    EXPECT_EQ(storedId, -1);
    EXPECT_NE(caption, "Analyze Test");
    EXPECT_EQ(OwnRows(kind), 0);
    // Only the other program's own test of its new person is there.
    EXPECT_EQ(scalarInt(std::string("SELECT COUNT(*) FROM ") + tableOf(kind)
                        + " WHERE PersonID = " + std::to_string(personId)),
              GetParam().replaced && kind == 0 ? 1 : 0);
    EXPECT_TRUE(sink.saw(KadStore::ChangedElsewhereText)) << ::testing::PrintToString(sink.texts());
    EXPECT_FALSE(sink.saw(TestStore::RetryQuestionText()));
    EXPECT_FALSE(Notify::terminationRequested());
}

INSTANTIATE_TEST_SUITE_P(Guided, GuidedStoreVanishedPerson,
                         ::testing::Values(VanishCase{"astrand_removed", 0, false},
                                           VanishCase{"astrand_replaced", 0, true},
                                           VanishCase{"who_removed", 1, false}, VanishCase{"who_replaced", 1, true},
                                           VanishCase{"ymca_removed", 2, false},
                                           VanishCase{"ymca_replaced", 2, true}),
                         NameByWhat());

// The other program holds the database (a write transaction it has begun)
// when the test is to be stored: a window says so and waits, the event loop
// running, until the test can be stored; or the user cancels.
struct BusyCase {
    const char *what;
    int kind;
    bool cancel;
};

class GuidedStoreWhileBusy : public GuidedRun, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(GuidedStoreWhileBusy, WaitsWithTheWindowAliveOrGivesUpOnCancel)
{
    const int kind = GetParam().kind;
    QProcess sibling;
    onTestInfo = [&] {
        sibling.start(QStringLiteral(KAD_SIBLING_EXE),
                      {QStringLiteral("hold-lock"), dbPath(), QStringLiteral("1500"), QStringLiteral("reserved")});
        ASSERT_TRUE(sibling.waitForReadyRead(20000));
        ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    };
    int looksWhileBusy = -1;
    int eventsWhileWaiting = 0;
    onBusyWait = [&](TBusyWaitForm &w) {
        EXPECT_EQ(w.TextLabel->text().toStdString(), TestStore::BusyText());
        if (GetParam().cancel) {
            w.CancelButton->click();
            return w.result();
        }
        // Something else the event loop has to do while the window waits.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &w, [&] { ++eventsWhileWaiting; });
        ticker.start(50);
        const int result = w.exec();
        looksWhileBusy = w.BusyLooks();
        return result;
    };
    const auto [storedId, caption] = Run(kind, [] {});
    // The wait window's event loop may have seen the other program end already.
    ASSERT_TRUE(sibling.state() == QProcess::NotRunning || sibling.waitForFinished(20000));
    EXPECT_EQ(sibling.exitCode(), 0);

    EXPECT_EQ(busyWaitsShown, 1);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
    if (GetParam().cancel) {
        EXPECT_EQ(storedId, -1);
        EXPECT_EQ(OwnRows(kind), 0);
        EXPECT_NE(caption, "Analyze Test");
    } else {
        EXPECT_GT(looksWhileBusy, 0);
        EXPECT_GT(eventsWhileWaiting, 0);
        EXPECT_GE(storedId, 0);
        EXPECT_EQ(caption, "Analyze Test");
        EXPECT_EQ(OwnRows(kind), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Guided, GuidedStoreWhileBusy,
                         ::testing::Values(BusyCase{"astrand_waits", 0, false}, BusyCase{"who_waits", 1, false},
                                           BusyCase{"ymca_waits", 2, false}, BusyCase{"astrand_cancelled", 0, true}),
                         NameByWhat());

// The other program holds the file exclusively (nobody may even read it) for
// a long time; the supervisor cancels the wait. Control is back at once, with
// the lock still held: nothing after the cancel waits for the file.
TEST_F(GuidedRun, CancellingTheWaitGivesControlBackWhileTheOtherProgramStillHoldsTheFile)
{
    QProcess sibling;
    onTestInfo = [&] {
        sibling.start(QStringLiteral(KAD_SIBLING_EXE), {QStringLiteral("hold-lock"), dbPath(), QStringLiteral("60000")});
        ASSERT_TRUE(sibling.waitForReadyRead(20000));
        ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    };
    onBusyWait = [](TBusyWaitForm &w) {
        w.CancelButton->click();
        return w.result();
    };
    const int personsShown = dm().PersonCount();
    const auto [storedId, caption] = Run(0, [] {});
    form->TriggerTimerTimer(); // the refresh timer fires meanwhile

    EXPECT_EQ(sibling.state(), QProcess::Running) << "the lock is still held";
    EXPECT_EQ(storedId, -1);
    EXPECT_NE(caption, "Analyze Test");
    EXPECT_EQ(dm().PersonCount(), personsShown) << "the model is as it was";
    sibling.kill();
    sibling.waitForFinished(20000);
    EXPECT_EQ(OwnRows(0), 0);
}

} // namespace
