// Records the other program removed or replaced while this one still shows
// them. IDs are MAX(ID)+1, so the other program may remove the highest
// person and store a different one under the same ID; a change made on what
// this program showed must then leave the other program's record alone, say
// so, and have the model read again.

#include "KadDatabaseOwner.h"
#include "KadProblem.h"
#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <QProcess>

#include <vector>

#include <string>

namespace {

class ReplacedRecords : public KadStoreTest {
protected:
    void SetUp() override
    {
        KadStoreTest::SetUp();
        ASSERT_TRUE(owner.Open(dbPath()));
        ASSERT_TRUE(owner.Reload()); // tables exist: the change counter goes on
        CKadGroup g;
        g.SetName("Team");
        CKadGroup *group = manager.AddGroup(g);
        ASSERT_NE(group, nullptr);
        groupId = group->GetID();
        CKadPerson p(group);
        p.SetFirstName("Alice");
        p.SetLastName("Aho");
        CKadPerson *alice = manager.AddPerson(p);
        ASSERT_NE(alice, nullptr);
        aliceId = alice->GetID();
        CKadAstrand t(alice);
        t.SetSupervisor("Eva");
        t.SetWorkload(600);
        ASSERT_TRUE(manager.AddAstrandTest(t, false));
        sink.messages.clear();
    }

    // The other program removes Alice (the highest ID) and her test and
    // stores Bob, who takes her ID, with a test of his own.
    void siblingReplacesAlice()
    {
        QProcess sibling;
        sibling.start(QStringLiteral(KAD_SIBLING_EXE),
                      {QStringLiteral("replace-person"), QString::fromStdString(dbPath()), QString::number(aliceId)});
        ASSERT_TRUE(sibling.waitForFinished(60000));
        ASSERT_EQ(sibling.exitCode(), 0) << sibling.readAllStandardError().toStdString();
        const QByteArray out = sibling.readAllStandardOutput();
        ASSERT_TRUE(out.startsWith("person " + QByteArray::number(aliceId) + "\n")) << out.toStdString();
        bobRowBefore = personRow(aliceId);
        ASSERT_NE(bobRowBefore.find("'Bob'"), std::string::npos);
    }

    // Every column of the row, quoted, so that any change shows.
    std::string personRow(int id)
    {
        return scalar("SELECT quote(ID)||quote(LastName)||quote(FirstName)||quote(GroupID)||quote(Sex)||"
                      "quote(DateOfBirth)||quote(Height)||quote(Weight)||quote(Created)||quote(AdditionalInfo) "
                      "FROM Persons WHERE ID = "
                      + std::to_string(id));
    }
    int testsOf(int personId)
    {
        return scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests WHERE PersonID = " + std::to_string(personId));
    }

    CKadBDataManager manager;
    KadDatabaseOwner owner{manager};
    int groupId = 0;
    int aliceId = 0;
    std::string bobRowBefore;
};

struct ReplacedCase {
    const char *name;
    // Whether the model was read again between showing Alice and the change
    // (the refresh timer ran while the question or the dialog was open).
    bool reloadedMeanwhile;
    // The change, made on the copy of Alice that was shown.
    bool (*change)(CKadBDataManager &manager, CKadPerson &shown);
};

class ChangeOnAReplacedPerson : public ReplacedRecords, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(ChangeOnAReplacedPerson, LeavesTheOtherProgramsRecordAloneSaysSoAndReloads)
{
    CKadPerson shown(*manager.FindPersonById(aliceId));
    siblingReplacesAlice();
    if (GetParam().reloadedMeanwhile) {
        ASSERT_TRUE(owner.ReloadIfChanged());
        ASSERT_EQ(manager.FindPersonById(aliceId)->GetFirstName(), "Bob");
    }
    shown.SetGroup(manager.FindGroupById(groupId));

    EXPECT_FALSE(GetParam().change(manager, shown));

    EXPECT_EQ(personRow(aliceId), bobRowBefore) << "Bob's row is untouched";
    EXPECT_EQ(testsOf(aliceId), 1) << "Bob's test stays";
    EXPECT_TRUE(sink.saw(KadStore::ChangedElsewhereText)) << ::testing::PrintToString(sink.texts());
    EXPECT_TRUE(manager.ReloadWanted());
    EXPECT_TRUE(owner.ReloadIfChanged());
    ASSERT_NE(manager.FindPersonById(aliceId), nullptr);
    EXPECT_EQ(manager.FindPersonById(aliceId)->GetFirstName(), "Bob");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeOnAReplacedPerson,
    ::testing::Values(
        ReplacedCase{"Remove", false, [](CKadBDataManager &m, CKadPerson &p) { return m.RemovePerson(p); }},
        ReplacedCase{"RemoveAfterReload", true, [](CKadBDataManager &m, CKadPerson &p) { return m.RemovePerson(p); }},
        ReplacedCase{"Edit", false,
                     [](CKadBDataManager &m, CKadPerson &p) {
                         p.SetLastName("Edited");
                         return m.UpdatePerson(p);
                     }},
        ReplacedCase{"EditAfterReload", true,
                     [](CKadBDataManager &m, CKadPerson &p) {
                         p.SetLastName("Edited");
                         return m.UpdatePerson(p);
                     }},
        ReplacedCase{"RemoveStoredRecord", false,
                     [](CKadBDataManager &m, CKadPerson &p) { return m.RemovePerson(*m.FindPersonById(p.GetID())); }}),
    [](const ::testing::TestParamInfo<ReplacedCase> &info) { return std::string(info.param.name); });

TEST_F(ReplacedRecords, ChangesOnTheRecordStillThereGoThrough)
{
    CKadPerson shown(*manager.FindPersonById(aliceId));
    shown.SetLastName("Berg");
    ASSERT_TRUE(manager.UpdatePerson(shown));
    EXPECT_EQ(scalar("SELECT LastName FROM Persons WHERE ID = " + std::to_string(aliceId)), "Berg");
    ASSERT_TRUE(manager.RemovePerson(*manager.FindPersonById(aliceId)));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 0);
    EXPECT_EQ(testsOf(aliceId), 0);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
    EXPECT_FALSE(manager.ReloadWanted());
}

TEST_F(ReplacedRecords, AGroupReplacedUnderItsIdIsNeitherEditedNorRemoved)
{
    const CKadGroup shown = CBaseKadDataManager::GroupFields(*manager.FindGroupById(groupId));
    // The other program removed the group and stored another under its ID.
    exec("DELETE FROM Groups WHERE ID = " + std::to_string(groupId));
    exec("INSERT INTO Groups VALUES (" + std::to_string(groupId) + ", 'Theirs', '', '', '', '', 1234.5, '')");
    const std::string before = scalar("SELECT Name||Created FROM Groups");

    CKadGroup edited = shown;
    edited.SetName("Ours");
    EXPECT_FALSE(manager.AssignGroupFields(groupId, edited));
    std::vector<int> removed;
    EXPECT_FALSE(manager.RemoveMembers(groupId, removed));
    EXPECT_FALSE(manager.RemoveGroup(*manager.FindGroupById(groupId)));

    EXPECT_EQ(scalar("SELECT Name||Created FROM Groups"), before);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 1);
    EXPECT_EQ(sink.texts(), std::vector<std::string>(3, KadStore::ChangedElsewhereText));
    EXPECT_TRUE(manager.ReloadWanted());
}

struct GoneGroupCase {
    const char *name;
    const char *siblingSql; // %1: the group's ID
};

class AddPersonIntoAGoneGroup : public ReplacedRecords, public ::testing::WithParamInterface<GoneGroupCase> {};

TEST_P(AddPersonIntoAGoneGroup, StoresNothingAndSaysSo)
{
    const QString sql = QString::fromLatin1(GetParam().siblingSql).arg(groupId);
    ASSERT_EQ(runSibling({QStringLiteral("exec"), QString::fromStdString(dbPath()), sql}), 0);
    const int personsBefore = scalarInt("SELECT COUNT(*) FROM Persons");

    CKadPerson p(manager.FindGroupById(groupId));
    p.SetFirstName("Carl");
    p.SetLastName("Cole");
    EXPECT_EQ(manager.AddPerson(p), nullptr);

    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), personsBefore);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons WHERE LastName = 'Cole'"), 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{KadStore::ChangedElsewhereText});
    EXPECT_EQ(manager.FindGroupById(groupId)->GetPersonCount(), 1u) << "nothing kept in memory either";
    EXPECT_TRUE(manager.ReloadWanted());
}

INSTANTIATE_TEST_SUITE_P(
    Sibling, AddPersonIntoAGoneGroup,
    ::testing::Values(GoneGroupCase{"Removed", "DELETE FROM Groups WHERE ID = %1;"},
                      GoneGroupCase{"ReplacedUnderItsId", "DELETE FROM Groups WHERE ID = %1; INSERT INTO Groups "
                                                          "VALUES (%1, 'Theirs', '', '', '', '', 1234.5, '');"}),
    [](const ::testing::TestParamInfo<GoneGroupCase> &info) { return std::string(info.param.name); });

// A test stored for the person as it was shown: the other program has
// removed that person, or removed it and stored another under the freed ID.
// Nothing is written, the user is told, the model is to be read again.
struct TestForAGonePerson {
    const char *name;
    bool replaced;
    const char *table;
    bool (*add)(CKadBDataManager &manager, const CKadPerson &shown);
};

template <class T>
bool addNewTestOf(CKadBDataManager &manager, const CKadPerson &shown)
{
    T t(&shown);
    t.SetSupervisor("Ours");
    const CKadBDataManager::AddOutcome added = manager.AddNewTest(t);
    // Told as the test windows tell it.
    if (!added.problem.ok())
        Notify::show(added.problem.problem());
    return added.result == CKadBDataManager::AddResult::Stored;
}

class AddTestForAGonePerson : public ReplacedRecords, public ::testing::WithParamInterface<TestForAGonePerson> {};

TEST_P(AddTestForAGonePerson, StoresNothingSaysSoAndReloads)
{
    const CKadPerson shown(*manager.FindPersonById(aliceId));
    if (GetParam().replaced) {
        siblingReplacesAlice();
    } else {
        ASSERT_EQ(runSibling({QStringLiteral("exec"), QString::fromStdString(dbPath()),
                              QStringLiteral("DELETE FROM Persons WHERE ID = %1").arg(aliceId)}),
                  0);
    }
    const std::string table = GetParam().table;
    const int rowsBefore = scalarInt("SELECT COUNT(*) FROM " + table);

    EXPECT_FALSE(GetParam().add(manager, shown));

    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM " + table), rowsBefore);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM " + table + " WHERE Supervisor = 'Ours'"), 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{KadStore::ChangedElsewhereText});
    EXPECT_TRUE(manager.ReloadWanted());
    if (GetParam().replaced) {
        EXPECT_EQ(personRow(aliceId), bobRowBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AddTestForAGonePerson,
    ::testing::Values(
        TestForAGonePerson{"AstrandRemoved", false, CKadAstrandDataCtrl::TableName,
                           [](CKadBDataManager &m, const CKadPerson &p) {
                               CKadAstrand t(&p);
                               t.SetSupervisor("Ours");
                               return m.AddAstrandTest(t, true);
                           }},
        TestForAGonePerson{"AstrandReplaced", true, CKadAstrandDataCtrl::TableName, addNewTestOf<CKadAstrand>},
        TestForAGonePerson{"WHORemoved", false, CKadWHODataCtrl::TableName, addNewTestOf<CKadWHO>},
        TestForAGonePerson{"WHOReplaced", true, CKadWHODataCtrl::TableName,
                           [](CKadBDataManager &m, const CKadPerson &p) {
                               CKadWHO t(&p);
                               t.SetSupervisor("Ours");
                               return m.AddWHOTest(t, true);
                           }},
        TestForAGonePerson{"YMCARemoved", false, CKadYMCADataCtrl::TableName, addNewTestOf<CKadYMCA>},
        TestForAGonePerson{"YMCAReplaced", true, CKadYMCADataCtrl::TableName,
                           [](CKadBDataManager &m, const CKadPerson &p) {
                               CKadYMCA t(&p);
                               t.SetSupervisor("Ours");
                               return m.AddYMCATest(t, true);
                           }}),
    [](const ::testing::TestParamInfo<TestForAGonePerson> &info) { return std::string(info.param.name); });

// The other program has begun a write transaction: a new test is not waited
// for (the window says so and waits, alive); once the lock is gone it is
// stored. Nothing is shown meanwhile.
TEST_F(ReplacedRecords, ANewTestUnderTheOtherProgramsLockIsReportedBusyAndStoredAfterwards)
{
    QProcess sibling;
    sibling.start(QStringLiteral(KAD_SIBLING_EXE), {QStringLiteral("hold-lock"), QString::fromStdString(dbPath()),
                                                    QStringLiteral("1000"), QStringLiteral("reserved")});
    ASSERT_TRUE(sibling.waitForReadyRead(20000));
    ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    const CKadPerson *alice = manager.FindPersonById(aliceId);
    CKadWHO t(alice);
    t.SetSupervisor("Ours");
    EXPECT_EQ(manager.AddNewTest(t).result, CKadBDataManager::AddResult::Busy);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
    EXPECT_TRUE(manager.WHOTestsOf(alice).empty());
    ASSERT_TRUE(sibling.waitForFinished(20000));
    ASSERT_EQ(sibling.exitCode(), 0);

    CKadWHO again(alice);
    again.SetSupervisor("Ours");
    EXPECT_EQ(manager.AddNewTest(again).result, CKadBDataManager::AddResult::Stored);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725WHOTests WHERE Supervisor = 'Ours'"), 1);
    EXPECT_EQ(manager.WHOTestsOf(alice).size(), 1u);
}

// What the other program left NULL, or wrote in lower case, stays as it is
// when this program changes another field; a change of nothing writes
// nothing.
TEST_F(ReplacedRecords, AnUpdateWritesOnlyTheFieldsThatChanged)
{
    exec("UPDATE Persons SET DateOfBirth = NULL, Height = NULL, Weight = NULL, Sex = 'f', Town = NULL WHERE ID = "
         + std::to_string(aliceId));
    ASSERT_TRUE(owner.Reload());
    exec("CREATE TABLE Writes (n integer)");
    exec("CREATE TRIGGER CountWrites AFTER UPDATE ON Persons BEGIN INSERT INTO Writes VALUES (1); END");
    const auto column = [&](const char *name) {
        return scalar(std::string("SELECT quote(") + name + ") FROM Persons WHERE ID = " + std::to_string(aliceId));
    };

    CKadPerson same(*manager.FindPersonById(aliceId));
    EXPECT_TRUE(manager.UpdatePerson(same));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Writes"), 0) << "nothing changed, nothing written";

    CKadPerson edited(*manager.FindPersonById(aliceId));
    edited.SetLastName("Berg");
    edited.SetWeight(61000);
    EXPECT_TRUE(manager.UpdatePerson(edited));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Writes"), 1);
    EXPECT_EQ(column("LastName"), "'Berg'");
    EXPECT_EQ(column("Weight"), "61000");
    for (const char *untouched : {"DateOfBirth", "Height", "Town"})
        EXPECT_EQ(column(untouched), "NULL") << untouched;
    EXPECT_EQ(column("Sex"), "'f'");
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

} // namespace
