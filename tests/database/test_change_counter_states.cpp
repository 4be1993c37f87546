// The change counter as the other program may leave it: at the end of the
// int range, NULL, without a row, or not a table at all. Counts wrap instead
// of overflowing; a counter that cannot move is reported once, and the
// refresh step then notices the other program's writes by the file's data
// version instead.

#include "KadDatabaseOwner.h"
#include "KadProblem.h"
#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <QProcess>

#include <climits>
#include <memory>
#include <string>

namespace {

class ChangeCounterStates : public KadStoreTest {
protected:
    void SetUp() override
    {
        KadStoreTest::SetUp();
        // Told as the main window tells them.
        owner.SetWarningHook([](const KadProblem &warning) { Notify::show(warning); });
        ASSERT_TRUE(owner.Open(dbPath()));
        ASSERT_TRUE(owner.Reload()); // tables exist: the change counter goes on
        CKadGroup g;
        g.SetName("Team");
        ASSERT_NE(manager.AddGroup(g), nullptr);
        groupId = manager.GetGroups().front().GetID();
        EXPECT_FALSE(owner.ReloadIfChanged()) << "the program's own write";
        sink.messages.clear();
    }

    // The other program stores a person (with its own counting triggers).
    void siblingAddsAPerson()
    {
        QProcess sibling;
        sibling.start(QStringLiteral(KAD_SIBLING_EXE), {QStringLiteral("insert-person"), QString::fromStdString(dbPath())});
        ASSERT_TRUE(sibling.waitForFinished(60000));
        ASSERT_EQ(sibling.exitCode(), 0) << sibling.readAllStandardError().toStdString();
    }
    bool addPerson(const char *name)
    {
        CKadPerson p(manager.FindGroupById(groupId));
        p.SetLastName(name);
        return manager.AddPerson(p) != nullptr;
    }

    CKadBDataManager manager;
    KadDatabaseOwner owner{manager};
    int groupId = 0;
};

// The triggers take the file's count past the largest int; the program reads
// its low 32 bits and counts its own rows the same way, so its own writes
// are still its own and the other program's are still noticed.
TEST_F(ChangeCounterStates, ACounterAtTheEndOfTheIntRangeWrapsAndStillTellsWhoWrote)
{
    exec("UPDATE counter_table SET n = " + std::to_string(INT_MAX));
    ASSERT_TRUE(owner.ReloadIfChanged()) << "another value than the program last saw";
    ASSERT_EQ(counter(), INT_MAX);

    ASSERT_TRUE(addPerson("Aho"));
    EXPECT_EQ(scalar("SELECT n FROM counter_table"), "2147483648") << "the triggers count on in the file";
    EXPECT_EQ(counter(), INT_MIN) << "read as its low 32 bits";
    EXPECT_FALSE(owner.ReloadIfChanged()) << "the program's own write";

    siblingAddsAPerson();
    EXPECT_TRUE(owner.ReloadIfChanged());
    EXPECT_EQ(manager.PersonCount(), 2);
    EXPECT_FALSE(owner.ReloadIfChanged());
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

struct BrokenCounter {
    const char *what;
    const char *sql;  // leaves the counter so
    const char *why;  // as the message says it
};

class BrokenCounterTest : public ChangeCounterStates, public ::testing::WithParamInterface<BrokenCounter> {};

TEST_P(BrokenCounterTest, IsReportedOnceAndTheOtherProgramsWritesAreStillNoticed)
{
    exec(GetParam().sql);
    const std::string message = "The change counter of the database " + dbPath() + " cannot be used ("
                                + GetParam().why + "). The data are read again whenever the file changes.";

    EXPECT_TRUE(owner.ReloadIfChanged()) << "the change of the counter is a write of another connection";
    EXPECT_FALSE(owner.ReloadIfChanged()) << "nobody wrote since";
    ASSERT_EQ(sink.messages.size(), 1u) << ::testing::PrintToString(sink.texts());
    EXPECT_EQ(sink.messages[0].text, message);
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);

    siblingAddsAPerson();
    EXPECT_TRUE(owner.ReloadIfChanged()) << "the file's data version moved";
    EXPECT_EQ(manager.PersonCount(), 1);
    EXPECT_FALSE(owner.ReloadIfChanged());
    EXPECT_FALSE(manager.InStepWithFile()) << "a model cannot be proven in step without a counter";

    ASSERT_TRUE(addPerson("Aho"));
    EXPECT_FALSE(owner.ReloadIfChanged()) << "the program's own write";
    EXPECT_EQ(manager.PersonCount(), 2);
    EXPECT_EQ(sink.messages.size(), 1u) << "reported once: " << ::testing::PrintToString(sink.texts());
}

INSTANTIATE_TEST_SUITE_P(
    Counters, BrokenCounterTest,
    ::testing::Values(BrokenCounter{"Null", "UPDATE counter_table SET n = NULL", "it holds no value"},
                      BrokenCounter{"NoRow", "DELETE FROM counter_table", "it holds no value"},
                      BrokenCounter{"View",
                                    "DROP TABLE counter_table; CREATE VIEW counter_table AS SELECT 7 AS n",
                                    "it is not a table"}),
    [](const ::testing::TestParamInfo<BrokenCounter> &info) { return std::string(info.param.what); });

// A synchronisation keeps a second file open beside the working one, and
// each connection counts its own writes: the rows written into the second
// file (and its open) leave the working file's count alone, so the refresh
// step of the working file neither takes them for the other program's
// writes nor misses the writes the other program really makes.
TEST_F(ChangeCounterStates, WritesIntoASecondOpenFileDoNotMoveTheFirstFilesCount)
{
    CKadDatabase_BDE &first = *manager.GetDatabase();
    const int firstCount = first.ChangeCount();
    ASSERT_EQ(firstCount, counter()) << "in step with the working file";

    const std::string secondPath = env.pathStd(QStringLiteral("second.s3db"));
    auto opened = std::make_unique<CKadDatabase_BDE>("Temp Kad Database");
    ASSERT_TRUE(opened->Open(secondPath));
    CKadBDataManager second(std::move(opened));
    ASSERT_TRUE(second.SetDatabase(second.GetDatabase())) << "tables exist: the change counter goes on";
    const int secondBefore = second.GetDatabase()->ChangeCount();
    for (const char *name : {"Copied 1", "Copied 2", "Copied 3"}) {
        CKadGroup g;
        g.SetName(name);
        ASSERT_NE(second.AddGroup(g), nullptr);
    }
    EXPECT_EQ(second.GetDatabase()->ChangeCount() - secondBefore, 3) << "the second file's rows are its own";
    EXPECT_TRUE(second.GetDatabase()->IsUnchanged());
    EXPECT_EQ(first.ChangeCount(), firstCount) << "nothing was written into the working file";
    EXPECT_FALSE(owner.ReloadIfChanged()) << "nobody wrote the working file";

    siblingAddsAPerson();
    CKadGroup more;
    more.SetName("Copied 4");
    ASSERT_NE(second.AddGroup(more), nullptr);
    EXPECT_TRUE(owner.ReloadIfChanged()) << "the other program's write";
    EXPECT_EQ(manager.PersonCount(), 1);
    EXPECT_FALSE(owner.ReloadIfChanged());

    ASSERT_TRUE(addPerson("Aho"));
    EXPECT_EQ(first.ChangeCount(), counter()) << "the working file's own row, counted by its connection";
    EXPECT_FALSE(owner.ReloadIfChanged()) << "the program's own write";
    EXPECT_TRUE(second.GetDatabase()->IsUnchanged()) << "the working file's row is not the second file's";
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

// A counter the other program dropped is made again by the next load, which
// the refresh step makes at once, without a message.
TEST_F(ChangeCounterStates, AMissingCounterIsMadeAgainByTheNextLoad)
{
    exec("DROP TABLE counter_table");
    EXPECT_TRUE(owner.ReloadIfChanged());
    EXPECT_EQ(db.ChangeCounterState(), CKadDatabase_BDE::CounterState::Usable);
    EXPECT_FALSE(owner.ReloadIfChanged());
    siblingAddsAPerson();
    EXPECT_TRUE(owner.ReloadIfChanged());
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

} // namespace
