/*
 * Checks the data manager against a real file. One manager reads the file through its own
 * connection, while the fixture's connection writes rows, drops tables and adds refusing triggers,
 * as another program would. Each test stores groups, persons and tests through the manager. It
 * then compares what memory holds with SQL counts of the file, often after load() reads everything
 * again. Pointers are compared across edits to show records stay in place, IDs across reloads to
 * show records are found again, and the sink's messages to show what is reported. The last tests
 * check the test-kind table and its codes without any file.
 */
#include "CKadHrCurveDataCtrl.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <functional>
#include <memory>

namespace {

// A manager on the fixture's file through its own connection (which the
// fixture closes after the manager); the fixture's connection `db` looks at the file
// from the outside, like another program would.
class DataManager : public KadStoreTest {
protected:
    // Every test starts with a manager already loaded on the fixture's fresh file, so the helpers
    // below can write through dm at once.
    void SetUp() override
    {
        // The fixture's own setup runs first, because load() opens the path the fixture provides.
        KadStoreTest::SetUp();
        load();
    }
    // Called once by SetUp and again by tests that want the file read anew. The first call opens
    // the file and hands it to a new manager. Later calls hand the manager its own database again,
    // which loads every record afresh. For that reason the tests keep IDs, not pointers, across a
    // call.
    void load()
    {
        // Only the first call finds no manager.
        if (!dm) {
            // The connection is owned by the fixture's `file` member, not by the manager; the
            // manager only gets the raw pointer below.
            file = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
            ASSERT_TRUE(file->Open(dbPath()));
            dm = std::make_unique<CKadBDataManager>();
            ASSERT_TRUE(dm->SetDatabase(file.get()));
        } else {
            // Setting the same database again makes the manager rebuild its records; tests read
            // Generation() before and after to see that this happened.
            ASSERT_TRUE(dm->SetDatabase(dm->GetDatabase()));
        }
    }

    // The local group is only a template: the returned pointer is the manager's stored record, or
    // null when the write fails (the failed-write test relies on the null).
    CKadGroup *addGroup(const std::string &name)
    {
        CKadGroup g;
        g.SetName(name);
        return dm->AddGroup(g);
    }
    // g must be a group the manager holds, since the person is built under it. The first name
    // defaults so that every person has a full name for messages and FindPersonLike.
    CKadPerson *addPerson(CKadGroup *g, const std::string &last, const std::string &first = "Anna")
    {
        CKadPerson p(g);
        p.SetLastName(last);
        p.SetFirstName(first);
        return dm->AddPerson(p);
    }
    // Builds an unsaved test of any kind with a fixed supervisor and creation time. Two tests made
    // in one test therefore share Created, which the curve tests use to give an Astrand and a WHO
    // test the same ID and Created.
    template <class T>
    T testOf(const CKadPerson *p, const std::string &name = "")
    {
        T t(p);
        t.SetName(name);
        t.SetSupervisor("Eva");
        t.SetCreated(at(2024, 2, 2));
        return t;
    }
    // Registers a table as another program would. The new ID is one past the largest in
    // TestReferences. Both texts pass through quoteLiteral, so a name holding quotes or SQL
    // reaches the file as plain data.
    void registerOtherProgram(const std::string &software, const std::string &table)
    {
        exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES ((SELECT MAX(ID)+1 FROM "
             "TestReferences), 1.0, "
             + KadSql::quoteLiteral(software) + ", " + KadSql::quoteLiteral(table) + ")");
    }

    // The manager's connection; it goes after the manager has let go of it.
    std::unique_ptr<CKadDatabase_BDE> file;
    // Declared after `file`, so C++ destroys it first: the manager is gone before the connection
    // it points at is closed.
    std::unique_ptr<CKadBDataManager> dm;
};

TEST_F(DataManager, ANewFileGetsEveryTableInOrderAndTheCounterOnTheNextLoad)
{
    // Ordering sqlite_master by rowid lists tables in the order they were made, so a table made in
    // another order fails here as surely as a missing one.
    EXPECT_EQ(scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                     "ORDER BY rowid)"),
              "Groups,Persons,SoftwareVersion,TestReferences,Korvel725AstrandTests,Korvel725WHOTests,"
              "Korvel725YMCATests,Korvel725HrFactor");
    EXPECT_EQ(dm->FirstGroup(), nullptr);
    EXPECT_EQ(dm->PersonCount(), 0);
    EXPECT_EQ(dm->TotalTestCount(), 0);

    // The first load made the tables; the counter table is checked only after this second load.
    load();
    EXPECT_EQ(db.TableStatus("counter_table"), 0);
    CKadGroup *g = addGroup("Watched");
    ASSERT_NE(g, nullptr);
    // A single insert through the manager leaves the counter at 1.
    EXPECT_EQ(counter(), 1);
    // The counter moved only by the manager's own insert, which its connection counted, so the
    // database sees no outside change.
    EXPECT_TRUE(dm->GetDatabase()->IsUnchanged());
}

TEST_F(DataManager, WhatWasStoredComesBackOnReload)
{
    // The names differ only in case. After the reload they come back as "B" before "b", so the
    // groups are listed by name in byte order ('B' is 66, 'b' is 98), not in the order they were
    // added.
    CKadGroup *b = addGroup("b");
    CKadGroup *a = addGroup("B");
    ASSERT_TRUE(a && b);
    CKadPerson *p = addPerson(b, "Lind");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetGroup(), b);
    CKadAstrand t = testOf<CKadAstrand>(p);
    t.SetWorkload(900);
    // The samples are given at times 60, 120 and 180, oldest first. After the add, the caller's
    // own copy starts with 180, so storing reorders the data newest first and writes that order
    // back into t.
    t.SetData({{60, 110, 0, 0, 0}, {120, 120, 0, 0, 0}, {180, 130, 0, 0, 0}});
    ASSERT_TRUE(dm->AddAstrandTest(t, true));
    EXPECT_EQ(t.GetData().front().Time, 180);
    CKadWHO w = testOf<CKadWHO>(p);
    // 87.6 is read back after the reload as 87.0, so the power is stored as a whole number cut
    // toward zero, not rounded (rounding would give 88).
    w.SetPower1(87.6f);
    ASSERT_TRUE(dm->AddWHOTest(w, true));
    CKadYMCA y = testOf<CKadYMCA>(p);
    y.SetPassed3(true);
    ASSERT_TRUE(dm->AddYMCATest(y, true));
    const int personId = p->GetID();
    const int emptyGroupId = a->GetID();
    // Taken before the reload so the check below can see the generation rise.
    const uint64_t before = dm->Generation();

    load();
    EXPECT_GT(dm->Generation(), before);
    std::vector<std::string> names;
    for (CKadGroup *g = dm->FirstGroup(); g; g = dm->NextGroup())
        names.push_back(g->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "b"}));
    CKadPerson *again = dm->FindPersonById(personId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLastName(), "Lind");
    EXPECT_EQ(again->GetGroup()->GetName(), "b");
    ASSERT_EQ(dm->AstrandTestsOf(again).size(), 1u);
    // la is a reference into the manager's own list; FindAstrandTestById must hand out that same
    // element, not a copy.
    const CKadAstrand &la = dm->AstrandTestsOf(again).front();
    EXPECT_EQ(la.GetPerson(), again);
    EXPECT_EQ(la.GetWorkload(), 900);
    EXPECT_EQ(la.GetData().front().Time, 180);
    EXPECT_EQ(dm->FindAstrandTestById(la.GetID()), &la);
    ASSERT_EQ(dm->WHOTestsOf(again).size(), 1u);
    EXPECT_EQ(dm->WHOTestsOf(again).front().GetPower1(), 87.0f);
    ASSERT_EQ(dm->YMCATestsOf(again).size(), 1u);
    EXPECT_TRUE(dm->YMCATestsOf(again).front().GetPassed3());
    // Counting by group: the person's group has its one Astrand test, while the other group, which
    // has no persons, counts 0.
    EXPECT_EQ(dm->CountAstrandTests(again->GetGroup()), 1);
    EXPECT_EQ(dm->CountAstrandTests(dm->FindGroupById(emptyGroupId)), 0);
    // One test of each of the three kinds.
    EXPECT_EQ(dm->TotalTestCount(), 3);
}

// Tests are loaded a whole table at a time and handed to their persons; each
// person still sees them by Name, and a test of a person who is in no group
// is not loaded.
TEST_F(DataManager, TestsReachTheirPersonsByNameAfterAOnePassLoad)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p1 = addPerson(g, "One");
    CKadPerson *p2 = addPerson(g, "Two");
    // Names are added out of order across two persons; the reload must give p1 a, b, c and p2 y,
    // z, sorted by Name.
    const std::pair<CKadPerson *, const char *> rows[] = {{p1, "c"}, {p2, "z"}, {p1, "a"}, {p2, "y"}, {p1, "b"}};
    for (const auto &[p, name] : rows) {
        CKadAstrand t = testOf<CKadAstrand>(p, name);
        ASSERT_TRUE(dm->AddAstrandTest(t, false));
    }
    // A row whose PersonID belongs to nobody in the file, written past the manager.
    exec("INSERT INTO Korvel725AstrandTests (ID, PersonID, Name) VALUES (99, 4711, 'stray')");
    const int id1 = p1->GetID(), id2 = p2->GetID();
    load();
    auto namesOf = [&](int personId) {
        std::vector<std::string> out;
        for (const CKadAstrand &t : dm->AstrandTestsOf(dm->FindPersonById(personId)))
            out.push_back(t.GetName());
        return out;
    };
    EXPECT_EQ(namesOf(id1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(namesOf(id2), (std::vector<std::string>{"y", "z"}));
    // The stray row was never handed to a person, so it cannot be found by ID either.
    EXPECT_EQ(dm->FindAstrandTestById(99), nullptr);
    // With no group, the count comes from the table: 5 added plus the stray gives 6, although
    // memory holds only 5 tests.
    EXPECT_EQ(dm->CountAstrandTests(nullptr), 6); // the table holds the stray one too
}

TEST_F(DataManager, PointersStayValidWhileOthersAreAddedAndRemoved)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Holm");
    std::vector<CKadAstrand *> tests;
    for (int i = 0; i < 4; ++i) {
        CKadAstrand t = testOf<CKadAstrand>(p);
        // The four tests get accepted HR 130, 131, 132 and 133, so each pointer can be checked by
        // its value.
        t.SetAcceptedHr(130 + i);
        ASSERT_TRUE(dm->AddAstrandTest(t, false));
        // Keeps the manager's own pointer, not the local copy t, since only the former must stay
        // valid.
        tests.push_back(dm->FindAstrandTestById(t.GetID()));
        ASSERT_NE(tests.back(), nullptr);
    }
    CKadGroup *h = addGroup("H"); // another group appended
    CKadPerson *q = addPerson(h, "Other");
    // Removes the test with 131; a person in another group is removed next.
    ASSERT_TRUE(dm->RemoveAstrandTest(tests[1]));
    ASSERT_TRUE(dm->RemovePerson(*q));
    // tests[0] still reads 130 and tests[2] reads 132, so removing tests[1] moved no other test in
    // memory.
    EXPECT_EQ(tests[0]->GetAcceptedHr(), 130);
    EXPECT_EQ(tests[2]->GetAcceptedHr(), 132);
    EXPECT_EQ(tests[3]->GetPerson(), p);
    EXPECT_EQ(p->GetGroup(), g);
    EXPECT_EQ(dm->AstrandTestsOf(p).size(), 3u);
    // 4 stored minus 1 removed leaves 3 rows in the file.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 3);
}

// Consumers keep IDs, not pointers, across a reload: every record is found
// again by its key, and the found records point at each other.
TEST_F(DataManager, AfterAReloadRecordsAreFoundAgainByTheirIds)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Berg");
    CKadYMCA y = testOf<CKadYMCA>(p);
    ASSERT_TRUE(dm->AddYMCATest(y, false));
    const int groupId = g->GetID(), personId = p->GetID(), testId = y.GetID();
    const uint64_t generation = dm->Generation();

    // The other program changes the person, then this one reloads.
    exec("UPDATE Persons SET FirstName = 'Changed' WHERE ID = " + std::to_string(personId));
    // The reload picks up the outside change and rebuilds every record, so g, p and y must not be
    // used from here on.
    load();
    // Any reload changes the generation, whether or not the data did.
    ASSERT_NE(dm->Generation(), generation);
    CKadGroup *g2 = dm->FindGroupById(groupId);
    CKadPerson *p2 = dm->FindPersonById(personId);
    CKadYMCA *y2 = dm->FindYMCATestById(testId);
    ASSERT_TRUE(g2 && p2 && y2);
    EXPECT_EQ(p2->GetFirstName(), "Changed");
    EXPECT_EQ(p2->GetGroup(), g2);
    EXPECT_EQ(y2->GetPerson(), p2);
    // The by-person list and the by-ID lookup give the very same element after the reload.
    EXPECT_EQ(&dm->YMCATestsOf(p2).front(), y2);
    // An ID that was never stored finds nothing.
    EXPECT_EQ(dm->FindPersonById(personId + 100), nullptr);

    // A copy of the person stands for the stored one.
    CKadPerson copy = *p2;
    // YMCATestsOf goes by the person's ID, so a copy with the same ID gets the same list at the
    // same address.
    EXPECT_EQ(&dm->YMCATestsOf(&copy), &dm->YMCATestsOf(p2));
    // A person with an unknown ID gets an empty list rather than a failure.
    CKadPerson stranger;
    stranger.SetID(9999);
    EXPECT_TRUE(dm->AstrandTestsOf(&stranger).empty());
}

TEST_F(DataManager, RemovingAPersonRemovesTheirTestsWhenOnlyTheTwoProgramsRegistered)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lund");
    CKadPerson *keep = addPerson(g, "Stay");
    for (int i = 0; i < 2; ++i) {
        CKadAstrand t = testOf<CKadAstrand>(p);
        ASSERT_TRUE(dm->AddAstrandTest(t, false));
    }
    CKadYMCA y = testOf<CKadYMCA>(p);
    ASSERT_TRUE(dm->AddYMCATest(y, false));
    CKadWHO other = testOf<CKadWHO>(keep);
    ASSERT_TRUE(dm->AddWHOTest(other, false));
    // The sibling registered one of the shared tables under its own name.
    exec("UPDATE TestReferences SET Software = 'Korvel 725K Software' WHERE TableName = 'Korvel725YMCATests'");
    // The YMCA table is now registered under another software name. It is still one of the two
    // programs' own tables, since its rows are deleted with the person below.
    const int id = p->GetID();

    // Deletes the person's 2 Astrand rows and 1 YMCA row; the other person's WHO row is untouched.
    ASSERT_TRUE(dm->RemovePerson(*p));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(dm->FindPersonById(id), nullptr);
    // The group drops the removed member at once, leaving "Stay".
    EXPECT_EQ(g->GetPersonCount(), 1u);
    EXPECT_EQ(dm->PersonCount(), 1);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons WHERE ID = " + std::to_string(id)), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725YMCATests"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725WHOTests"), 1);
    EXPECT_EQ(dm->WHOTestsOf(keep).size(), 1u);
}

TEST_F(DataManager, AThirdProgramsTestsOfThePersonBlockTheRemoval)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "M\xFCller", "Jan"); // Windows-1252 bytes
    CKadAstrand t = testOf<CKadAstrand>(p);
    ASSERT_TRUE(dm->AddAstrandTest(t, false));
    // A table the manager does not know, with a row for this person, registered under a third
    // software name.
    exec("CREATE TABLE RowerTests (ID integer, PersonID integer)");
    exec("INSERT INTO RowerTests VALUES (1, " + std::to_string(p->GetID()) + ")");
    registerOtherProgram("Korvel 640 Rower", "RowerTests");
    // A registration whose table does not exist in the file.
    registerOtherProgram("Korvel 650 Stepper", "GoneTests"); // table long gone

    // Removal fails with two messages: first one naming the software that holds tests of the
    // person, then the abort text. The reference to GoneTests is deleted along the way, while the
    // search meets its missing table.
    EXPECT_FALSE(dm->RemovePerson(*p));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].text, "Person 'Jan M\xC3\xBCller'\nhas test(s) in the 'Korvel 640 Rower'.\n\n"
                                     "Please first remove test(s) from the other software.");
    EXPECT_EQ(sink.messages[1].text, "ERROR_REMOVING_PERSON_ABORTED");
    EXPECT_EQ(dm->PersonCount(), 1);
    EXPECT_EQ(dm->AstrandTestsOf(p).size(), 1u);
    // The person's own Astrand row is still there, so the search for outside tests runs before
    // anything is deleted.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 1);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 1);
    // The reference to the missing table was cleaned out on the way.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM TestReferences WHERE TableName = 'GoneTests'"), 0);

    // Once the other program has removed its test, the person can go.
    exec("DELETE FROM RowerTests");
    // Cleared so that the second try can be shown to report nothing.
    sink.messages.clear();
    EXPECT_TRUE(dm->RemovePerson(*p));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 0);
}

TEST_F(DataManager, AQuotedTableNameInTheReferencesCannotChangeTheSearch)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    // Pasted into the statement this would find a row for anybody and block
    // every removal; as a name it names no table and is cleaned out.
    registerOtherProgram("Mischief", "Groups WHERE ? IS NOT NULL --");
    // Both names carry SQL text. RemovePerson succeeds without a message, so neither text took
    // part in the search as SQL.
    registerOtherProgram("Mischief", "Groups\" WHERE ? IS NOT NULL --");
    EXPECT_TRUE(dm->RemovePerson(*p));
    EXPECT_TRUE(sink.messages.empty());
    // Both rows were deleted as references to tables that do not exist, which shows each text was
    // looked up only as a table name.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM TestReferences WHERE Software = 'Mischief'"), 0);
    // Only the person went; the group stays.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
}

TEST_F(DataManager, AGroupStaysWhenItsSecondMemberCannotBeRemoved)
{
    CKadGroup *g = addGroup("G");
    // The names sort "A-first" before "B-second". The first member is removed before the second
    // one's outside test stops the removal, and that first removal is not undone.
    CKadPerson *first = addPerson(g, "A-first");
    CKadPerson *second = addPerson(g, "B-second");
    const int firstId = first->GetID(), groupId = g->GetID();
    exec("CREATE TABLE RowerTests (ID integer, PersonID integer)");
    exec("INSERT INTO RowerTests VALUES (1, " + std::to_string(second->GetID()) + ")");
    registerOtherProgram("Korvel 640 Rower", "RowerTests");

    // RemoveGroup returns false and keeps the group, since it still has a member.
    EXPECT_FALSE(dm->RemoveGroup(*g));
    EXPECT_EQ(dm->FindPersonById(firstId), nullptr);
    ASSERT_EQ(dm->FindGroupById(groupId), g);
    // The same group record remains, now with only the blocked member.
    EXPECT_EQ(g->GetPersonCount(), 1u);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 1);

    // Dropping the outside table takes away what blocked the second member, so the whole group can
    // go.
    exec("DROP TABLE RowerTests");
    EXPECT_TRUE(dm->RemoveGroup(*g));
    EXPECT_EQ(dm->FindGroupById(groupId), nullptr);
    EXPECT_EQ(dm->FirstGroup(), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 0);
}

// A write that does not reach the file (here: the table was dropped under
// the program) is reported and nothing is added to memory.
TEST_F(DataManager, AFailedWriteAddsNothingToMemory)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lund");
    ASSERT_TRUE(g && p);
    // Each case names the table to drop, a write that needs that table, and a count of what memory
    // holds for that table.
    struct Case {
        const char *table;
        std::function<bool()> write;
        std::function<std::size_t()> inMemory;
    };
    // Tables stay dropped from one case to the next, and the tests come first, while Persons and
    // Groups still exist.
    const Case cases[] = {
        {"Korvel725AstrandTests",
         [&] {
             CKadAstrand t = testOf<CKadAstrand>(p);
             return dm->AddAstrandTest(t, true);
         },
         [&] { return dm->AstrandTestsOf(p).size(); }},
        {"Korvel725WHOTests",
         [&] {
             CKadWHO t = testOf<CKadWHO>(p);
             return dm->AddWHOTest(t, true);
         },
         [&] { return dm->WHOTestsOf(p).size(); }},
        {"Korvel725YMCATests",
         [&] {
             CKadYMCA t = testOf<CKadYMCA>(p);
             return dm->AddYMCATest(t, true);
         },
         [&] { return dm->YMCATestsOf(p).size(); }},
        {"Persons", [&] { return addPerson(g, "Lost") != nullptr; }, [&] { return g->GetPersonCount(); }},
        {"Groups", [&] { return addGroup("Lost") != nullptr; }, [&] { return dm->GetGroups().size(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const std::size_t before = c.inMemory();
        // The table is dropped through the fixture's connection, so the manager still holds its
        // records and does not know the table is gone.
        exec(std::string("DROP TABLE ") + c.table);
        // Cleared so that each case shows exactly its own single message.
        sink.messages.clear();
        EXPECT_FALSE(c.write());
        // The count in memory must not change: the write to the file comes first, and only a
        // successful write adds the record.
        EXPECT_EQ(c.inMemory(), before);
        ASSERT_EQ(sink.messages.size(), 1u);
        // The message carries SQLite's own error text.
        EXPECT_NE(sink.messages[0].text.find("no such table"), std::string::npos) << sink.messages[0].text;
    }
}

TEST_F(DataManager, FindLikeMatchesTrimmedNamesSexAndBirthDate)
{
    CKadGroup *g = addGroup("Club");
    CKadPerson p(g);
    p.SetLastName("Sand");
    p.SetFirstName("Ola");
    p.SetSex("M");
    // Born at midnight; the first case below asks with 18:00 on the same day.
    p.SetDateOfBirth(at(1980, 4, 5, 0, 0));
    CKadPerson *stored = dm->AddPerson(p);
    ASSERT_NE(stored, nullptr);

    struct Case {
        const char *last;
        const char *first;
        const char *sex;
        TDateTime born;
        bool found;
    };
    // Only the first case matches. Blanks around the names are trimmed, and the time of day is
    // ignored (18:00 still matches 00:00). A last name in other case, another sex, or the next day
    // each make a miss.
    const Case cases[] = {
        {" Sand ", "Ola  ", "M", at(1980, 4, 5, 18, 0), true}, // blanks and the time of day do not count
        {"sand", "Ola", "M", at(1980, 4, 5), false},
        {"Sand", "Ola", "F", at(1980, 4, 5), false},
        {"Sand", "Ola", "M", at(1980, 4, 6), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        CKadPerson q(g);
        q.SetLastName(c.last);
        q.SetFirstName(c.first);
        q.SetSex(c.sex);
        q.SetDateOfBirth(c.born);
        // On a match FindPersonLike writes the stored ID into q; on a miss q keeps ID 0.
        EXPECT_EQ(dm->FindPersonLike(q), c.found);
        EXPECT_EQ(q.GetID(), c.found ? stored->GetID() : 0);
    }
    CKadGroup like;
    like.SetName("Club");
    EXPECT_TRUE(dm->FindGroupLike(like));
    EXPECT_EQ(like.GetID(), g->GetID());
    // A phone the stored group does not have makes the groups unlike, so more fields than Name are
    // compared. The ID is reset first, to show that a miss leaves it at 0.
    like.SetContactPhone("1");
    like.SetID(0);
    EXPECT_FALSE(dm->FindGroupLike(like));
    EXPECT_EQ(like.GetID(), 0);
}

TEST_F(DataManager, TheHrFactorLookupFitsTheCalculation)
{
    // The callable from HrFactorLookup and the member LookupHrFactor take the same in-out
    // arguments: max HR in, age and factor out.
    std::function<bool(int &, int &, double &)> lookup = dm->HrFactorLookup();
    int maxHr = 170, age = 0;
    double factor = 0.0;
    // On a fresh file, max HR 170 gives age 50 and factor 0.75.
    ASSERT_TRUE(lookup(maxHr, age, factor));
    EXPECT_EQ(age, 50);
    EXPECT_EQ(factor, 0.75);
    // For 140 the call still returns true, but it sets both outputs to -1, so callers must check
    // the values, not only the result.
    maxHr = 140;
    ASSERT_TRUE(dm->LookupHrFactor(maxHr, age, factor));
    EXPECT_EQ(age, -1);
    EXPECT_EQ(factor, -1.0);
}

TEST_F(DataManager, OddBytesInTheFileNeitherCrashNorDropARecord)
{
    // ContactEmail gets the integer 12; it is read back below as the text "12".
    exec("INSERT INTO Groups (ID, Name, ContactEmail) VALUES (1, x'FF00FE', 12)");
    // FirstName is NULL, and Sex and DateOfBirth hold text of an unexpected form; the person must
    // still load.
    exec("INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth) "
         "VALUES (1, x'C328', NULL, 1, 'Male', 'yesterday')");
    // Blobs stand where the loader expects text and data, and the supervisor holds single bytes
    // outside ASCII.
    exec("INSERT INTO Korvel725AstrandTests (ID, PersonID, Name, Supervisor, Data, WorkloadInfo) "
         "VALUES (1, 1, x'80', 'Sv\xE4n', x'0102030405', x'01')");
    load();
    CKadPerson *p = dm->FindPersonById(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetLastName(), "\xC3(");
    // The name holds a zero byte, so the expected string is built with an explicit length of 3, or
    // the comparison would stop at the zero.
    EXPECT_EQ(p->GetGroup()->GetName(), std::string("\xFF\0\xFE", 3));
    EXPECT_EQ(p->GetGroup()->GetContactEmail(), "12");
    ASSERT_EQ(dm->AstrandTestsOf(p).size(), 1u);
    // The supervisor's bytes come back exactly as stored.
    EXPECT_EQ(dm->AstrandTestsOf(p).front().GetSupervisor(), "Sv\xE4n");
}

TEST_F(DataManager, TheProcessWideManagerTakesTheFileAtStartUp)
{
    // The fixture's manager lets go of its records before the process-wide manager takes the same
    // file.
    dm.reset();
    // Owned by this test: it is deleted at the end, after the manager has been emptied.
    auto *file = new CKadDatabase_BDE("Kad Database v.3.0");
    ASSERT_TRUE(file->Open(dbPath()));
    CKadBDataManager &instance = CKadBDataManager::Instance();
    // Instance() returns the same object on every call.
    EXPECT_EQ(&instance, &CKadBDataManager::Instance());
    ASSERT_TRUE(instance.SetDatabase(file));
    CKadGroup g;
    g.SetName("Start");
    ASSERT_NE(instance.AddGroup(g), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
    // Leave the process-wide manager empty again; the file is ours to delete.
    EXPECT_FALSE(instance.SetDatabase(nullptr));
    // SetDatabase(nullptr) returns false but still empties the manager. Only after that is the
    // file deleted, so the manager is not left pointing at it.
    EXPECT_EQ(instance.FirstGroup(), nullptr);
    delete file;
}

// ---------------------------------------------------------------- operations of the windows

TEST_F(DataManager, MovingAPersonWritesTheGroupAndKeepsTheRecordAndItsTests)
{
    CKadGroup *a = addGroup("A");
    CKadGroup *b = addGroup("B");
    CKadPerson *p = addPerson(a, "Lind");
    CKadPerson *stays = addPerson(a, "Berg");
    ASSERT_TRUE(a && b && p && stays);
    CKadWHO w = testOf<CKadWHO>(p);
    ASSERT_TRUE(dm->AddWHOTest(w, true));
    const int id = p->GetID();
    const int bId = b->GetID();

    // Moves by IDs; the file row is written, and the same record moves between the groups' lists.
    ASSERT_TRUE(dm->MovePerson(id, bId));
    EXPECT_EQ(dm->FindPersonById(id), p) << "the record moved lists without being copied";
    EXPECT_EQ(p->GetGroup(), b);
    EXPECT_EQ(a->GetPersonCount(), 1u);
    EXPECT_EQ(b->GetPersonCount(), 1u);
    // The member left behind becomes the first person of group A.
    EXPECT_EQ(a->FirstPerson(), stays);
    EXPECT_EQ(dm->WHOTestsOf(p).size(), 1u);
    // The file row now holds the new GroupID.
    EXPECT_EQ(scalarInt("SELECT GroupID FROM Persons WHERE ID = " + std::to_string(id)), b->GetID());

    // A fresh load must build the same membership from the file.
    load(); // the file agrees
    CKadGroup *b2 = dm->FindGroupById(bId);
    ASSERT_NE(b2, nullptr);
    ASSERT_EQ(b2->GetPersonCount(), 1u);
    EXPECT_EQ(b2->FirstPerson()->GetLastName(), "Lind");
}

TEST_F(DataManager, AMoveThatDoesNotReachTheFileChangesNothing)
{
    CKadGroup *a = addGroup("A");
    CKadGroup *b = addGroup("B");
    CKadPerson *p = addPerson(a, "Lind");
    ASSERT_TRUE(a && b && p);
    // The trigger aborts every update of Persons, so the move cannot reach the file.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON Persons BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");

    // The sink receives the trigger's text as the reason.
    EXPECT_FALSE(dm->MovePerson(p->GetID(), b->GetID()));
    EXPECT_TRUE(sink.saw("disk says no"));
    // Memory still shows the old group, so the manager changes memory only after the file write
    // succeeds.
    EXPECT_EQ(p->GetGroup(), a);
    EXPECT_EQ(a->GetPersonCount(), 1u);
    EXPECT_EQ(b->GetPersonCount(), 0u);
    // An unknown group or an unknown person each make the move fail.
    EXPECT_FALSE(dm->MovePerson(p->GetID(), 9999)) << "no such group";
    EXPECT_FALSE(dm->MovePerson(9999, b->GetID())) << "no such person";
}

TEST_F(DataManager, AssigningAGroupsFieldsWritesThemAndKeepsTheMembers)
{
    CKadGroup *g = addGroup("Old");
    ASSERT_NE(g, nullptr);
    CKadPerson *p = addPerson(g, "Lind");
    ASSERT_NE(p, nullptr);

    // GroupFields copies the group's own fields and ID but no members, so an edit record can be
    // changed freely.
    CKadGroup fields = CBaseKadDataManager::GroupFields(*g);
    EXPECT_EQ(fields.GetPersonCount(), 0u) << "the edit record carries no members";
    EXPECT_EQ(fields.GetID(), g->GetID());
    EXPECT_EQ(fields.GetCreated(), g->GetCreated());
    fields.SetName("New");
    fields.SetContactLastName("Ek");
    fields.SetContactFirstName("Jan");
    fields.SetContactPhone("555");
    fields.SetContactEmail("jan@example.org");
    fields.SetAdditionalInfo("Tuesdays");

    // AssignGroupFields updates the stored record in place: the pointer stays the same and its
    // members stay attached.
    ASSERT_TRUE(dm->AssignGroupFields(g->GetID(), fields));
    EXPECT_EQ(dm->FindGroupById(g->GetID()), g);
    EXPECT_EQ(g->GetName(), "New");
    EXPECT_EQ(g->GetContactEmail(), "jan@example.org");
    EXPECT_EQ(g->GetAdditionalInfo(), "Tuesdays");
    EXPECT_EQ(g->FirstPerson(), p);
    // All six fields joined with '|' into one string, so a single comparison checks the whole row.
    EXPECT_EQ(scalar("SELECT Name || '|' || ContactLastName || '|' || ContactFirstName || '|' || ContactPhone || '|' "
                     "|| ContactEmail || '|' || AdditionalInfo FROM Groups"),
              "New|Ek|Jan|555|jan@example.org|Tuesdays");
}

TEST_F(DataManager, GroupFieldsThatDoNotReachTheFileLeaveTheGroupAsItWas)
{
    CKadGroup *g = addGroup("Old");
    ASSERT_NE(g, nullptr);
    CKadGroup fields = CBaseKadDataManager::GroupFields(*g);
    fields.SetName("New");
    // Any update of Groups now aborts.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON Groups BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    // The failed write leaves the name in memory as it was.
    EXPECT_FALSE(dm->AssignGroupFields(g->GetID(), fields));
    EXPECT_EQ(g->GetName(), "Old");
    EXPECT_FALSE(dm->AssignGroupFields(9999, fields)) << "no such group";
}

TEST_F(DataManager, RemovingMembersGoesOnPastOneThatCannotGoAndKeepsTheGroup)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *a = addPerson(g, "Aho");
    CKadPerson *b = addPerson(g, "Berg");
    CKadPerson *c = addPerson(g, "Carl");
    ASSERT_TRUE(g && a && b && c);
    const int ida = a->GetID(), idb = b->GetID(), idc = c->GetID();
    // The trigger refuses only the deletion of b's row.
    exec("CREATE TRIGGER refuse BEFORE DELETE ON Persons WHEN OLD.ID = " + std::to_string(idb)
         + " BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");

    std::vector<int> removed;
    // The call returns false because b stayed, but it carries on past b: removed lists a and c in
    // member order.
    EXPECT_FALSE(dm->RemoveMembers(g->GetID(), removed));
    EXPECT_EQ(removed, (std::vector<int>{ida, idc}));
    EXPECT_EQ(dm->FindPersonById(ida), nullptr);
    EXPECT_EQ(dm->FindPersonById(idb), b);
    EXPECT_EQ(dm->FindPersonById(idc), nullptr);
    EXPECT_EQ(g->GetPersonCount(), 1u);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 1);
    EXPECT_NE(dm->FindGroupById(g->GetID()), nullptr);

    exec("DROP TRIGGER refuse");
    removed.clear();
    // With the trigger gone, only b is left to remove, and the empty group stays.
    EXPECT_TRUE(dm->RemoveMembers(g->GetID(), removed));
    EXPECT_EQ(removed, std::vector<int>{idb});
    EXPECT_EQ(g->GetPersonCount(), 0u);
    EXPECT_NE(dm->FindGroupById(g->GetID()), nullptr) << "the group itself stays";
}

// The one description of the test kinds and the by-kind accessors.
TEST_F(DataManager, EveryKindFindsCountsListsAndRemovesItsOwnTests)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lind");
    ASSERT_TRUE(g && p);
    CKadAstrand a = testOf<CKadAstrand>(p);
    CKadWHO w1 = testOf<CKadWHO>(p, "1");
    CKadWHO w2 = testOf<CKadWHO>(p, "2");
    CKadYMCA y = testOf<CKadYMCA>(p);
    // Two WHO tests and one test of each other kind, so the counts differ by kind.
    ASSERT_TRUE(dm->AddAstrandTest(a, false) && dm->AddWHOTest(w1, false) && dm->AddWHOTest(w2, false)
                && dm->AddYMCATest(y, false));
    // Indexed by each kind's Code below, so the Codes run 0 to 2 in the order Astrand, WHO, YMCA.
    const std::vector<std::vector<int>> ids = {{a.GetID()}, {w1.GetID(), w2.GetID()}, {y.GetID()}};

    for (const KadTestKind &kind : KadTestKinds::All) {
        SCOPED_TRACE(kind.Word);
        // Each kind's entry is found again from its Kind, Code, TypeCode and Word.
        EXPECT_EQ(&KadTestKinds::Of(kind.Kind), &kind);
        EXPECT_EQ(KadTestKinds::FromCode(kind.Code), kind.Kind);
        EXPECT_EQ(KadTestKinds::FromTypeCode(kind.TypeCode), kind.Kind);
        EXPECT_EQ(KadTestKinds::FromWord(kind.Word), kind.Kind);
        // TypeCode is always Code plus one: for example, WHO's Code 1 gives TypeCode 2.
        EXPECT_EQ(kind.TypeCode, kind.Code + 1);
        const std::vector<int> &mine = ids[static_cast<std::size_t>(kind.Code)];
        EXPECT_EQ(scalarInt(std::string("SELECT COUNT(*) FROM ") + kind.Table), static_cast<int>(mine.size()));
        // Counts in the group match the rows in the kind's own table.
        EXPECT_EQ(dm->CountTestsOfKind(kind.Kind, g), static_cast<int>(mine.size()));
        std::vector<int> listed;
        // TestsOfKind returns base pointers in the order the tests were added here, as the
        // comparison with ids requires.
        for (const CKadBaseTest *t : dm->TestsOfKind(kind.Kind, p))
            listed.push_back(t->GetID());
        EXPECT_EQ(listed, mine);
        ASSERT_NE(dm->FindTestOfKind(kind.Kind, mine.front()), nullptr);
        EXPECT_EQ(dm->FindTestOfKind(kind.Kind, mine.front())->GetID(), mine.front());
    }
    // The Words are "Astrand", "WHO" and "YMCA" in this exact spelling and case.
    EXPECT_EQ(std::string(KadTestKinds::Of(TestKind::Astrand).Word) + KadTestKinds::Of(TestKind::WHO).Word
                  + KadTestKinds::Of(TestKind::YMCA).Word,
              "AstrandWHOYMCA");

    // Same IDs in other tables are not touched.
    ASSERT_TRUE(dm->RemoveTestOfKind(TestKind::WHO, w1.GetID(), w1.GetCreated()));
    EXPECT_EQ(dm->FindTestOfKind(TestKind::WHO, w1.GetID()), nullptr);
    EXPECT_EQ(dm->CountTestsOfKind(TestKind::WHO, g), 1);
    EXPECT_EQ(dm->CountTestsOfKind(TestKind::Astrand, g), 1);
    EXPECT_EQ(dm->CountTestsOfKind(TestKind::YMCA, g), 1);
    // A second removal of the same test reports failure.
    EXPECT_FALSE(dm->RemoveTestOfKind(TestKind::WHO, w1.GetID(), w1.GetCreated())) << "already gone";
}

// A test's strap curve goes with the test, whichever way the test goes; the
// curve of a test of another kind under the same ID and Created stays, and so
// does another person's.
struct CurveRemovalCase {
    // Name of the case, used as the test's name.
    const char *what;
    // Removes the test given as the manager holds it; the person is passed for the case that
    // removes the whole person.
    std::function<bool(CKadBDataManager &, CKadAstrand *, CKadPerson *)> remove;
    // Set false when the whole person goes, since the WHO test is theirs too.
    bool whoCurveStays; // the WHO test of the same ID belongs to the same person
};

class CurveRemoval : public DataManager, public ::testing::WithParamInterface<CurveRemovalCase> {
};

TEST_P(CurveRemoval, TheCurveGoesWithItsTestOnly)
{
    const CurveRemovalCase &c = GetParam();
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lind");
    CKadPerson *other = addPerson(g, "Berg");
    CKadAstrand a = testOf<CKadAstrand>(p);
    CKadWHO w = testOf<CKadWHO>(p);
    CKadAstrand kept = testOf<CKadAstrand>(other);
    ASSERT_TRUE(dm->AddAstrandTest(a, false) && dm->AddWHOTest(w, false) && dm->AddAstrandTest(kept, false));
    // The Astrand and WHO tables are numbered separately, so the first test in each gets the same
    // ID. Together with the shared Created, the curve table can tell the two apart only by kind.
    ASSERT_EQ(a.GetID(), w.GetID());
    ASSERT_EQ(a.GetCreated(), w.GetCreated());
    // Reads and writes curves through the manager's own connection.
    CKadHrCurveDataCtrl curves(dm->GetDatabase());
    const HeartRateCurve curve = {{0, 90}, {1, 92}, {2, 95}};
    // Three curves: the test to be removed, the WHO test with the same ID and Created, and another
    // person's test.
    ASSERT_TRUE(curves.Write(TestKind::Astrand, a.GetID(), a.GetCreated(), curve));
    ASSERT_TRUE(curves.Write(TestKind::WHO, w.GetID(), w.GetCreated(), curve));
    ASSERT_TRUE(curves.Write(TestKind::Astrand, kept.GetID(), kept.GetCreated(), curve));

    // The sink stays empty: a removal that succeeds reports nothing.
    ASSERT_TRUE(c.remove(*dm, dm->FindAstrandTestById(a.GetID()), p));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(dm->FindAstrandTestById(a.GetID()), nullptr);
    EXPECT_TRUE(curves.Read(TestKind::Astrand, a.GetID(), a.GetCreated()).empty());
    // Removing by kind, directly or through a copy, keeps the WHO curve; removing the person takes
    // all their tests and so the WHO curve as well.
    EXPECT_EQ(curves.Read(TestKind::WHO, w.GetID(), w.GetCreated()).empty(), !c.whoCurveStays);
    EXPECT_EQ(curves.Read(TestKind::Astrand, kept.GetID(), kept.GetCreated()), curve);
    // 2 rows left when the WHO curve stays (WHO plus the other person's), 1 when only the other
    // person's is left.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM KadHeartRateCurve"), c.whoCurveStays ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    DataManager, CurveRemoval,
    ::testing::Values(
        CurveRemovalCase{"by_kind_and_id",
                         [](CKadBDataManager &dm, CKadAstrand *t, CKadPerson *) {
                             return dm.RemoveTestOfKind(TestKind::Astrand, t->GetID(), t->GetCreated());
                         },
                         true},
        CurveRemovalCase{"per_kind_delete",
                         [](CKadBDataManager &dm, CKadAstrand *t, CKadPerson *) { return dm.RemoveAstrandTest(t); },
                         true},
        CurveRemovalCase{"per_kind_delete_of_a_copy",
                         [](CKadBDataManager &dm, CKadAstrand *t, CKadPerson *) {
                             // Only a copy is handed in; the manager still finds the stored test
                             // and removes it together with its curve.
                             CKadAstrand copy = *t;
                             return dm.RemoveAstrandTest(&copy);
                         },
                         true},
        CurveRemovalCase{"with_the_person",
                         [](CKadBDataManager &dm, CKadAstrand *, CKadPerson *p) { return dm.RemovePerson(*p); },
                         false}),
    [](const auto &info) { return std::string(info.param.what); });

// The test row and its curve are one change: when the curve cannot be
// deleted, the test stays in the file and in memory.
TEST_F(DataManager, ATestWhoseCurveCannotGoStaysWithItsCurve)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lind");
    CKadAstrand a = testOf<CKadAstrand>(p);
    ASSERT_TRUE(dm->AddAstrandTest(a, false));
    CKadHrCurveDataCtrl curves(dm->GetDatabase());
    ASSERT_TRUE(curves.Write(TestKind::Astrand, a.GetID(), a.GetCreated(), {{0, 90}, {1, 92}}));
    // Any deletion of a curve now aborts.
    exec("CREATE TRIGGER KeepCurves BEFORE DELETE ON KadHeartRateCurve BEGIN SELECT RAISE(ABORT, 'kept'); END");

    // The test row stays in the file too, so the deletion of the test and the deletion of its
    // curve are undone together.
    EXPECT_FALSE(dm->RemoveTestOfKind(TestKind::Astrand, a.GetID(), a.GetCreated()));
    EXPECT_FALSE(sink.messages.empty()) << "the failure is shown";
    EXPECT_NE(dm->FindAstrandTestById(a.GetID()), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 1);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM KadHeartRateCurve"), 1);
}

// A test run with a strap is stored with its curve in one write. When the
// curve's row is refused, neither stays: the test's row goes back out of the
// file with it, the model does not keep the test, the connection's count of
// its own changes goes back with the row, and the failure is handed back for
// the window to tell. Once the file takes curves again, the same test is
// stored with its curve, which the data manager reads back.
class TestWithCurve : public DataManager {
protected:
    // Each call makes its own group and person and checks one kind, from the refused store to the
    // stored one.
    template <class T>
    void refusedCurveKeepsNeither(TestKind kind)
    {
        SCOPED_TRACE(KadTestKinds::Of(kind).Word);
        // Counts the rows of this kind's own table.
        const std::string count = std::string("SELECT COUNT(*) FROM ") + KadTestKinds::Of(kind).Table;
        CKadPerson *p = addPerson(addGroup("G"), "Lind");
        ASSERT_NE(p, nullptr);
        const HeartRateCurve curve = {{0, 90}, {1, 92}, {2, 95}};
        const int rowsBefore = scalarInt(count);
        // Taken before the refusal, to show that the refused rows leave the count unchanged.
        const int counterBefore = counter();
        // The curve table is made ahead of time through the fixture's connection, so the refusing
        // trigger can be put on it.
        exec(CKadHrCurveDataCtrl::CreateSql);
        exec("CREATE TRIGGER RefuseCurves BEFORE INSERT ON KadHeartRateCurve "
             "BEGIN SELECT RAISE(ABORT, 'curve refused'); END");
        sink.messages.clear();

        T t = testOf<T>(p, "run");
        const int idBefore = t.GetID();
        // AddNewTest stores the test and its curve together and returns an outcome: a result plus
        // a problem that is filled on failure.
        const CKadBDataManager::AddOutcome refused = dm->AddNewTest(t, curve);
        EXPECT_EQ(refused.result, CKadBDataManager::AddResult::Failed);
        ASSERT_FALSE(refused.problem.ok());
        EXPECT_NE(refused.problem.problem().text.find("curve refused"), std::string::npos)
            << refused.problem.problem().text;
        EXPECT_TRUE(sink.messages.empty()) << "handed back, not shown: " << ::testing::PrintToString(sink.texts());
        // On failure t keeps the ID it came with, so the same object can be stored again below.
        EXPECT_EQ(t.GetID(), idBefore) << "the test is as it came, to be stored again";
        EXPECT_EQ(scalarInt(count), rowsBefore) << "the test's row went with the curve's";
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM KadHeartRateCurve"), 0);
        EXPECT_TRUE(dm->TestsOfKind(kind, p).empty()) << "the model did not keep it";
        // The triggers' count in the file is back where it was, since the rolled-back row was
        // never counted.
        EXPECT_EQ(counter(), counterBefore);
        EXPECT_TRUE(dm->GetDatabase()->IsUnchanged()) << "a row rolled back is nobody's write";

        exec("DROP TRIGGER RefuseCurves");
        // The same t goes through once the trigger is dropped.
        ASSERT_EQ(dm->AddNewTest(t, curve).result, CKadBDataManager::AddResult::Stored);
        EXPECT_EQ(scalarInt(count), rowsBefore + 1);
        ASSERT_EQ(dm->TestsOfKind(kind, p).size(), 1u);
        const CKadBaseTest &stored = *dm->TestsOfKind(kind, p).front();
        EXPECT_EQ(stored.GetID(), t.GetID());
        // StoredCurve reads back exactly the three points written.
        EXPECT_EQ(dm->StoredCurve(kind, stored), curve);
        EXPECT_TRUE(dm->GetDatabase()->IsUnchanged()) << "the program's own write";
        // Dropped so that each kind's run starts with no curve table.
        exec("DROP TABLE KadHeartRateCurve");
    }
};

TEST_F(TestWithCurve, ATestWhoseCurveIsRefusedKeepsNeither)
{
    load(); // the tables exist: the change counter goes on
    dm->GetDatabase()->IsUnchanged();
    // The three kinds run in turn on the same file, each with a new group and person.
    refusedCurveKeepsNeither<CKadAstrand>(TestKind::Astrand);
    refusedCurveKeepsNeither<CKadWHO>(TestKind::WHO);
    refusedCurveKeepsNeither<CKadYMCA>(TestKind::YMCA);
}

// A table named like the curves' but made by someone else, without their
// columns: named once in a message, left as it is, and the tests are still
// stored and removed (with no curve read or written).
TEST_F(DataManager, ACurveTableOfAnotherLayoutDoesNotStopTheTests)
{
    // A table with the curves' name but other columns, holding a row of its own.
    exec("CREATE TABLE KadHeartRateCurve (Owner TEXT, Note TEXT)");
    exec("INSERT INTO KadHeartRateCurve VALUES ('someone', 'theirs')");
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Lind");
    CKadAstrand a = testOf<CKadAstrand>(p);
    CKadAstrand b = testOf<CKadAstrand>(p);
    ASSERT_TRUE(dm->AddAstrandTest(a, false) && dm->AddAstrandTest(b, false));
    CKadHrCurveDataCtrl curves(dm->GetDatabase());
    // The curve control sees the other columns and reports the layout as Foreign.
    EXPECT_EQ(curves.TableLayout(), CKadHrCurveDataCtrl::Layout::Foreign);

    // The removal succeeds and reports the foreign table in one message.
    EXPECT_TRUE(dm->RemoveTestOfKind(TestKind::Astrand, a.GetID(), a.GetCreated()));
    EXPECT_EQ(sink.messages.size(), 1u) << "told by the removal";
    // Write still reports success, yet the empty Read shows nothing was stored.
    EXPECT_TRUE(curves.Write(TestKind::Astrand, b.GetID(), b.GetCreated(), {{0, 90}, {1, 92}}));
    EXPECT_TRUE(curves.Read(TestKind::Astrand, b.GetID(), b.GetCreated()).empty());
    // Removing the person adds no second message, so the table is named only once.
    EXPECT_TRUE(dm->RemovePerson(*dm->FindPersonById(p->GetID())));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM KadHeartRateCurve WHERE Owner = 'someone'"), 1);
    // The foreign row is left alone throughout.
    ASSERT_EQ(sink.messages.size(), 1u) << ::testing::PrintToString(sink.texts());
    const std::string &text = sink.messages[0].text;
    EXPECT_NE(text.find("KadHeartRateCurve"), std::string::npos) << text;
    EXPECT_NE(text.find(dbPath()), std::string::npos) << text;
    // The message names the table and the file rather than passing on SQLite's column error.
    EXPECT_EQ(text.find("no such column"), std::string::npos) << text;
}

// A stored curve longer than any test, or of damaged bytes, is not read: the
// reader is told why, naming the test and the file.
TEST_F(DataManager, ACurveBeyondAnyTestIsNotRead)
{
    CKadGroup *g = addGroup("G");
    CKadAstrand a = testOf<CKadAstrand>(addPerson(g, "Lind"));
    ASSERT_TRUE(dm->AddAstrandTest(a, false));
    CKadHrCurveDataCtrl curves(dm->GetDatabase());
    ASSERT_TRUE(curves.Write(TestKind::Astrand, a.GetID(), a.GetCreated(), {{0, 90}}));
    // The first blob is longer than MaxBytes; the other two are short byte strings that the reader
    // rejects as damaged.
    const struct {
        const char *what;
        std::string blob;
        const char *says;
    } cases[] = {
        {"longer_than_four_hours", "zeroblob(" + std::to_string(CKadHrCurveDataCtrl::MaxBytes + 6) + ")",
         "is longer than the four hours of any test"},
        {"a_second_beyond_four_hours", "X'413800005000'", "is damaged"},
        {"cut", "X'0102030405'", "is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // There is only one curve row, so this sets that row.
        exec("UPDATE KadHeartRateCurve SET Curve = " + c.blob);
        QString problem;
        // Read hands back an empty curve and fills the problem it was given. The sink stays empty,
        // so reading shows no message by itself.
        EXPECT_TRUE(curves.Read(TestKind::Astrand, a.GetID(), a.GetCreated(), &problem).empty());
        EXPECT_TRUE(problem.contains(QLatin1String(c.says))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("Astrand test with ID %1").arg(a.GetID())))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromStdString(dbPath()))) << problem.toStdString();
    }
    EXPECT_TRUE(sink.messages.empty());
}

// Codes from outside that name no kind decode to nothing, whichever encoding.
TEST(TestKindCodes, UnknownCodesNameNoKind)
{
    // 3 is one past the last Code. 1<<40 has its low 32 bits all zero, so cut to an int it would
    // read as Code 0; it must stay unknown.
    for (long long code : {-1LL, 3LL, 4LL, 1LL << 40})
        EXPECT_FALSE(KadTestKinds::FromCode(code).has_value()) << code;
    // TypeCodes run 1 to 3, so 0 and 4 fall outside them.
    for (long long code : {-1LL, 0LL, 4LL})
        EXPECT_FALSE(KadTestKinds::FromTypeCode(code).has_value()) << code;
    // A trailing blank, a prefix, a longer word and a spelling with a non-ASCII letter: none of
    // them match.
    for (const char *word : {"", "astrand ", "ymc", "WHOM", "Åstrand"})
        EXPECT_FALSE(KadTestKinds::FromWord(word).has_value()) << word;
    // Matching ignores case, so "ymca" reads as YMCA.
    EXPECT_EQ(KadTestKinds::FromWord("ymca"), TestKind::YMCA) << "case is ignored";
}

// The lower-case words the command line takes and the CSV export writes are
// the table's words, and FromWord reads each back as its kind.
TEST(TestKindCodes, LowerWordsReadBackAsTheirKinds)
{
    const std::pair<TestKind, const char *> words[] = {
        {TestKind::Astrand, "astrand"}, {TestKind::WHO, "who"}, {TestKind::YMCA, "ymca"}};
    // Ties this list's length to the number of kinds, so adding a kind fails to compile here until
    // its word is listed.
    static_assert(std::size(words) == kTestKindCount);
    for (const auto &[kind, word] : words) {
        EXPECT_EQ(KadTestKinds::LowerWord(kind), word);
        // Each lower-case word reads back through FromWord as its own kind.
        EXPECT_EQ(KadTestKinds::FromWord(KadTestKinds::LowerWord(kind)), kind) << word;
    }
}

} // namespace
