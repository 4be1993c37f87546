// Storing the result of a WHO or YMCA run when the database does not take
// it or the person went away meanwhile.

#include "TestRunFixture.h"

#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"
#include "ParamNames.h"
#include "TestStore.h"

namespace {

struct StoreCase {
    const char *what;
    int kind; // 1 WHO, 2 YMCA
    bool yes; // the answer to the retry question
};

class GuidedStore : public TestRunFixture, public ::testing::WithParamInterface<StoreCase> {
protected:
    const char *Table() const
    {
        return GetParam().kind == 1 ? CKadWHODataCtrl::TableName : CKadYMCADataCtrl::TableName;
    }
    // Runs a whole test of the case's kind; before is called once the
    // window is open. Returns the stored test's ID and the caption of the
    // control button at the end.
    std::pair<int, std::string> Run(const std::function<void()> &before)
    {
        std::pair<int, std::string> out{-2, {}};
        const auto finish = [&](TTestForm &w) {
            out = {w.StoredTestId(), w.ControlBitBtn->text().toStdString()};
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
        form->TestCommand(GetParam().kind);
        return out;
    }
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

} // namespace
