// Records the other program removed or replaced while this one still shows
// them. IDs are MAX(ID)+1, so the other program may remove the highest
// person and store a different one under the same ID; a change made on what
// this program showed must then leave the other program's record alone, say
// so, and have the model read again.

#include "KadDatabaseOwner.h"
#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <QProcess>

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

} // namespace
