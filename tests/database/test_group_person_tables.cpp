/*
 * Checks the group and person table controllers against the fixture's database. Each test writes
 * through the controllers, then reads the stored rows back with raw SQL through the fixture's
 * scalar helpers, and checks the messages gathered in sink. The behaviours covered are: new IDs
 * are MAX(ID)+1 with retries when an ID clashes; Created is stamped from the fixture clock; text
 * keeps its exact bytes; odd or unusable rows still load; failed writes are reported once each;
 * and a table's change counter is installed only when a controller finds the table already there.
 * The last two parameterised suites tabulate unusable and shared IDs case by case.
 */
#include "Kaddatactrls.h"
#include "ParamNames.h"
#include "kad_store_fixture.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using GroupPersonTables = KadStoreTest;

// Builds a group that differs from a default-constructed one only in its name, so tests can insert
// many groups in one line each.
CKadGroup namedGroup(const std::string &name)
{
    CKadGroup g;
    g.SetName(name);
    return g;
}

// The fixture clock starts at 2024-03-01 09:30, which is why the first Created equals that moment.
// setNow then moves the clock, so the person's Created must follow the new time. The person's
// stored GroupID must be 2, the ID of "Cyclists", not 1.
TEST_F(GroupPersonTables, InsertAssignsIdCreatedAndTheGroupIdOfThePerson)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    CKadGroup g = namedGroup("Rowers");
    ASSERT_TRUE(groups.Insert(g));
    EXPECT_EQ(g.GetID(), 1);
    EXPECT_DOUBLE_EQ(g.GetCreated(), at(2024, 3, 1, 9, 30));

    CKadGroup second = namedGroup("Cyclists");
    ASSERT_TRUE(groups.Insert(second));
    setNow(2024, 3, 2);
    CKadPerson p(&second);
    p.SetLastName("Lund");
    ASSERT_TRUE(persons.Insert(p));
    EXPECT_EQ(p.GetID(), 1);
    EXPECT_DOUBLE_EQ(p.GetCreated(), at(2024, 3, 2));
    EXPECT_EQ(scalarInt("SELECT GroupID FROM Persons WHERE ID = 1"), 2);
    EXPECT_DOUBLE_EQ(scalarDouble("SELECT Created FROM Persons WHERE ID = 1"), at(2024, 3, 2));
    EXPECT_TRUE(sink.messages.empty());
}

// IDs are MAX(ID)+1, not a running sequence. Once row 3 is deleted, MAX is 2, so the next insert
// gets 3 again and the name stored under 3 is the new one.
TEST_F(GroupPersonTables, NextIdReusesADeletedHighestId)
{
    CGroupKadDataCtrl groups(&db);
    CKadGroup a = namedGroup("a"), b = namedGroup("b"), c = namedGroup("c");
    ASSERT_TRUE(groups.Insert(a));
    ASSERT_TRUE(groups.Insert(b));
    ASSERT_TRUE(groups.Insert(c));
    ASSERT_EQ(c.GetID(), 3);
    ASSERT_TRUE(groups.Delete(c));
    CKadGroup d = namedGroup("d");
    ASSERT_TRUE(groups.Insert(d));
    EXPECT_EQ(d.GetID(), 3);
    EXPECT_EQ(scalar("SELECT Name FROM Groups WHERE ID = 3"), "d");
}

// Person updates leave Created as stored: the 2030 value set in memory is not written. Group
// updates do write Created.
TEST_F(GroupPersonTables, PersonUpdateKeepsCreatedAndGroupUpdateWritesIt)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    CKadGroup g = namedGroup("Team");
    ASSERT_TRUE(groups.Insert(g));
    CKadPerson p(&g);
    p.SetLastName("Berg");
    ASSERT_TRUE(persons.Insert(p));

    p.SetLastName("Borg");
    p.SetWeight(81500);
    p.SetCreated(at(2030, 1, 1));
    ASSERT_TRUE(persons.Update(p));
    EXPECT_EQ(scalar("SELECT LastName FROM Persons WHERE ID = 1"), "Borg");
    EXPECT_EQ(scalarInt("SELECT Weight FROM Persons WHERE ID = 1"), 81500);
    EXPECT_DOUBLE_EQ(scalarDouble("SELECT Created FROM Persons WHERE ID = 1"), at(2024, 3, 1, 9, 30));

    g.SetCreated(at(2001, 5, 5));
    g.SetContactEmail("coach@example.org");
    ASSERT_TRUE(groups.Update(g));
    EXPECT_DOUBLE_EQ(scalarDouble("SELECT Created FROM Groups WHERE ID = 1"), at(2001, 5, 5));
    EXPECT_EQ(scalar("SELECT ContactEmail FROM Groups WHERE ID = 1"), "coach@example.org");
}

// The expected order is by raw byte value: "" first, then 'A' (0x41), 'B' (0x42), 'a' (0x61), 'b'
// (0x62). Upper case therefore sorts before all lower case.
TEST_F(GroupPersonTables, GroupsLoadInByteOrderOfTheirNames)
{
    CGroupKadDataCtrl groups(&db);
    for (const char *name : {"b", "B", "a", "", "A"}) {
        CKadGroup g = namedGroup(name);
        ASSERT_TRUE(groups.Insert(g));
    }
    std::list<CKadGroup> loaded;
    ASSERT_TRUE(groups.LoadGroups(loaded));
    std::vector<std::string> names;
    for (const CKadGroup &g : loaded)
        names.push_back(g.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"", "A", "B", "a", "b"}));

    std::list<CKadGroup> none;
    // A second connection to a new file checks that loading from an empty database succeeds and
    // yields no groups rather than failing.
    CKadDatabase_BDE other("other");
    ASSERT_TRUE(other.Open(env.pathStd("empty.s3db")));
    CGroupKadDataCtrl emptyGroups(&other);
    EXPECT_TRUE(emptyGroups.LoadGroups(none));
    EXPECT_TRUE(none.empty());
}

// The change counter goes on a table only when its controller finds the
// table already there: a controller that has just created it leaves it
// unwatched until the next construction on the same connection.
TEST_F(GroupPersonTables, ChangeCounterIsInstalledOnlyOnTheSecondConstruction)
{
    // Each case pairs a table name with a factory that runs the controller's constructor and a
    // writer that constructs the controller again before inserting. The writer's construction is
    // therefore the second one on the connection.
    struct Case {
        const char *table;
        std::function<std::shared_ptr<void>(CKadDatabase_BDE *)> make;
        std::function<void(CKadDatabase_BDE *)> writeRow;
    };
    const Case cases[] = {
        {"Groups", [](CKadDatabase_BDE *d) { return std::make_shared<CGroupKadDataCtrl>(d); },
         [](CKadDatabase_BDE *d) {
             CGroupKadDataCtrl c(d);
             CKadGroup g;
             ASSERT_TRUE(c.Insert(g));
         }},
        {"Persons", [](CKadDatabase_BDE *d) { return std::make_shared<CPersonKadDataCtrl>(d); },
         [](CKadDatabase_BDE *d) {
             CPersonKadDataCtrl c(d);
             CKadGroup g;
             CKadPerson p(&g);
             ASSERT_TRUE(c.Insert(p));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        CKadDatabase_BDE fresh("fresh");
        ASSERT_TRUE(fresh.Open(env.pathStd(QStringLiteral("fresh_%1.s3db").arg(c.table))));
        auto first = c.make(&fresh);
        // Just after the first construction the two status values differ. Test 148 shows
        // counter_table's value dropping to 0 once a second controller is built.
        EXPECT_EQ(fresh.TableStatus(c.table), 0);
        EXPECT_EQ(fresh.TableStatus("counter_table"), 1);
        c.writeRow(&fresh); // constructs the controller a second time: now watched
        int n = -1;
        fresh.ReadChangeCounter(n);
        // The second construction installed the triggers before the row was
        // written, so the write counts.
        EXPECT_EQ(n, 1);
        EXPECT_TRUE(fresh.IsUnchanged());
    }
}

// The first insert happens before any controller has found the table, so the counter stays 0.
// After the second construction, the insert and the delete each count once, giving 2.
TEST_F(GroupPersonTables, AFreshTableIsUnwatchedUntilTheControllerComesAgain)
{
    CGroupKadDataCtrl first(&db);
    CKadGroup g = namedGroup("x");
    ASSERT_TRUE(first.Insert(g));
    EXPECT_EQ(db.TableStatus("counter_table"), 1);
    EXPECT_EQ(counter(), 0);
    CGroupKadDataCtrl second(&db);
    EXPECT_EQ(db.TableStatus("counter_table"), 0);
    ASSERT_TRUE(second.Insert(g));
    ASSERT_TRUE(second.Delete(g));
    EXPECT_EQ(counter(), 2);
}

TEST_F(GroupPersonTables, TextBytesAreKeptExactlyAndEmptyIsNotNull)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    // Windows-1252 bytes from the older program, UTF-8 from this one, and a
    // byte sequence that is neither.
    const std::string cp1252 = "M\xFCller";
    const std::string utf8 = "M\xC3\xBCller";
    const std::string broken = "\xC3\x28\xFF\x01";
    CKadGroup g = namedGroup(cp1252);
    g.SetAdditionalInfo(broken);
    ASSERT_TRUE(groups.Insert(g));
    CKadPerson p(&g);
    p.SetLastName(utf8);
    p.SetFirstName(broken);
    ASSERT_TRUE(persons.Insert(p));
    // Town was never set, yet it is stored as text of length 0 rather than NULL. This is why
    // typeof and the blob length are both checked.
    EXPECT_EQ(scalar("SELECT typeof(Town) FROM Persons"), "text");
    EXPECT_EQ(scalar("SELECT length(CAST(Town AS BLOB)) FROM Persons"), "0");

    std::list<CKadGroup> loaded;
    ASSERT_TRUE(groups.LoadGroups(loaded));
    ASSERT_EQ(loaded.size(), 1u);
    CKadGroup &lg = loaded.front();
    EXPECT_EQ(lg.GetName(), cp1252);
    EXPECT_EQ(lg.GetAdditionalInfo(), broken);
    ASSERT_TRUE(persons.LoadPersons(lg));
    ASSERT_EQ(lg.GetPersonCount(), 1u);
    const CKadPerson &lp = lg.GetMembers().front();
    EXPECT_EQ(lp.GetLastName(), utf8);
    EXPECT_EQ(lp.GetFirstName(), broken);
    EXPECT_EQ(lp.GetTown(), "");
    // Loaded members point back at the group object in the loaded list, not at the group g used to
    // insert them.
    EXPECT_EQ(lp.GetGroup(), &lg);
}

TEST_F(GroupPersonTables, OddRowsWrittenByAnotherProgramStillLoad)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    // A group whose columns are all NULL must load with an empty name and a Created of 0.0.
    exec("INSERT INTO Groups (ID) VALUES (4)"); // every other column NULL
    exec("INSERT INTO Persons (ID, LastName, FirstName, GroupID, Height, Weight) "
         "VALUES (9, x'41004200FF', 3.5, 4, 'tall', NULL)");
    std::list<CKadGroup> loaded;
    ASSERT_TRUE(groups.LoadGroups(loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().GetName(), "");
    EXPECT_DOUBLE_EQ(loaded.front().GetCreated(), 0.0);
    ASSERT_TRUE(persons.LoadPersons(loaded.front()));
    ASSERT_EQ(loaded.front().GetPersonCount(), 1u);
    const CKadPerson &p = loaded.front().GetMembers().front();
    EXPECT_EQ(p.GetID(), 9);
    // The blob's embedded NUL bytes and 0xFF survive; the length 5 in the constructor keeps the
    // NULs in the expected string. The real 3.5 in FirstName loads as the text "3.5", while 'tall'
    // and NULL in the integer columns load as 0.
    EXPECT_EQ(p.GetLastName(), std::string("A\0B\0\xFF", 5));
    EXPECT_EQ(p.GetFirstName(), "3.5");
    EXPECT_EQ(p.GetHeight(), 0);
    EXPECT_EQ(p.GetWeight(), 0);
}

// LoadAllPersons fills all groups in one pass. It must give each group the same members, in the
// same order, as calling LoadPersons on that group alone.
TEST_F(GroupPersonTables, OnePassLoadGivesEveryGroupWhatItsOwnQueryGives)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    CKadGroup g1 = namedGroup("one"), g2 = namedGroup("two"), g3 = namedGroup("three");
    ASSERT_TRUE(groups.Insert(g1));
    ASSERT_TRUE(groups.Insert(g2));
    ASSERT_TRUE(groups.Insert(g3));
    const std::pair<CKadGroup *, const char *> rows[] = {{&g1, "Ek"},  {&g2, "Aho"}, {&g1, "Berg"},
                                                         {&g2, "Zorn"}, {&g1, "Alm"}, {&g2, "berg"}};
    for (const auto &[g, last] : rows) {
        CKadPerson p(g);
        p.SetLastName(last);
        ASSERT_TRUE(persons.Insert(p));
    }
    // A person whose GroupID matches no group. Since the two loads must agree group by group, it
    // may appear in none of them.
    exec("INSERT INTO Persons (ID, LastName, GroupID) VALUES (50, 'Orphan', 77)");

    std::list<CKadGroup> onePass, perGroup;
    ASSERT_TRUE(groups.LoadGroups(onePass));
    ASSERT_TRUE(groups.LoadGroups(perGroup));
    ASSERT_TRUE(persons.LoadAllPersons(onePass));
    for (CKadGroup &g : perGroup)
        ASSERT_TRUE(persons.LoadPersons(g));
    ASSERT_EQ(onePass.size(), perGroup.size());
    for (auto a = onePass.begin(), b = perGroup.begin(); a != onePass.end(); ++a, ++b) {
        SCOPED_TRACE(a->GetName());
        std::vector<std::pair<int, std::string>> x, y;
        for (const CKadPerson &p : a->GetMembers()) {
            // Every member filled by the one-pass load must point at its own group in the onePass
            // list.
            EXPECT_EQ(p.GetGroup(), &*a);
            x.emplace_back(p.GetID(), p.GetLastName());
        }
        for (const CKadPerson &p : b->GetMembers())
            y.emplace_back(p.GetID(), p.GetLastName());
        EXPECT_EQ(x, y);
    }
    // Groups come in name order ("one" < "three" < "two"), and within a group persons come in
    // last-name order: "Ek", "Berg", "Alm" were inserted and load as "Alm", "Berg", "Ek".
    EXPECT_EQ(onePass.front().GetName(), "one");
    std::vector<std::string> firstGroup;
    for (const CKadPerson &p : onePass.front().GetMembers())
        firstGroup.push_back(p.GetLastName());
    EXPECT_EQ(firstGroup, (std::vector<std::string>{"Alm", "Berg", "Ek"}));
}

TEST_F(GroupPersonTables, AFailedWriteIsReportedAndLeavesTheRecordUnchanged)
{
    CGroupKadDataCtrl groups(&db);
    CPersonKadDataCtrl persons(&db);
    CKadGroup g = namedGroup("kept");
    ASSERT_TRUE(groups.Insert(g));
    CKadPerson p(&g);
    ASSERT_TRUE(persons.Insert(p));
    // Both tables are dropped under the controllers, so every later statement fails with SQLite's
    // "no such table" error.
    exec("DROP TABLE Groups");
    exec("DROP TABLE Persons");

    CKadGroup lost = namedGroup("lost");
    CKadPerson lostPerson(&g);
    struct Case {
        const char *what;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"group insert", [&] { return groups.Insert(lost); }},
        {"group update", [&] { return groups.Update(g); }},
        {"group delete", [&] { return groups.Delete(g); }},
        {"person insert", [&] { return persons.Insert(lostPerson); }},
        {"person update", [&] { return persons.Update(p); }},
        {"person delete", [&] { return persons.Delete(p); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are cleared before each case, so each failing write must post exactly one
        // message.
        sink.messages.clear();
        EXPECT_FALSE(c.write());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].text.find("no such table"), std::string::npos) << sink.messages[0].text;
    }
    // A failed insert must not leave an ID in the record.
    EXPECT_EQ(lost.GetID(), 0);
    EXPECT_EQ(lostPerson.GetID(), 0);
    // No transaction is left open behind the failures.
    EXPECT_TRUE(db.Exec("BEGIN IMMEDIATE; COMMIT;"));
}

// A constraint failure that is not about the ID is not retried: it is
// reported once and the row is not written.
TEST_F(GroupPersonTables, AConstraintFailureIsReportedNotRetried)
{
    CGroupKadDataCtrl groups(&db);
    // The trigger aborts any insert with an empty name. The controller must pass the trigger's
    // text through as the whole message.
    exec("CREATE TEMP TRIGGER no_empty_names BEFORE INSERT ON Groups WHEN NEW.Name = '' "
         "BEGIN SELECT RAISE(ABORT, 'a group needs a name'); END;");
    CKadGroup g;
    EXPECT_FALSE(groups.Insert(g));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "a group needs a name");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 0);
}

// Another writer takes the ID between MAX(ID) and the insert (simulated by a
// trigger that fires on the first attempt only): the row is stored under the
// next free ID instead of being lost.
int clashesLeft = 0;
// SQL function for the trigger: it returns 1 while clashesLeft is positive, counting it down, then
// returns 0. Setting clashesLeft chooses how many attempts clash.
void clashOnce(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int(ctx, clashesLeft > 0 ? 1 : 0);
    if (clashesLeft > 0)
        --clashesLeft;
}

TEST_F(GroupPersonTables, AnIdTakenUnderTheInsertIsRetriedWithAFreshOne)
{
    CGroupKadDataCtrl groups(&db);
    CKadGroup first = namedGroup("first");
    ASSERT_TRUE(groups.Insert(first));
    ASSERT_EQ(sqlite3_create_function(db.Handle(), "clash_once", 0, SQLITE_UTF8, nullptr, clashOnce, nullptr, nullptr),
              SQLITE_OK);
    // When clash_once() is true, the trigger stores a row under the ID the insert is about to use,
    // so the insert's own row fails on the ID.
    exec("CREATE TEMP TRIGGER intruder BEFORE INSERT ON Groups WHEN clash_once() "
         "BEGIN INSERT INTO Groups (ID, Name) VALUES (NEW.ID, 'intruder'); END;");
    // Two clashing attempts, then a free one. The failed statement's changes are undone, including
    // the trigger's row, so MAX(ID) stays 1 and the third attempt stores "mine" under 2, leaving
    // two rows.
    clashesLeft = 2;
    CKadGroup g = namedGroup("mine");
    ASSERT_TRUE(groups.Insert(g));
    EXPECT_EQ(clashesLeft, 0);
    EXPECT_EQ(g.GetID(), 2);
    EXPECT_EQ(scalar("SELECT Name FROM Groups WHERE ID = 2"), "mine");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 2);
    EXPECT_TRUE(sink.messages.empty());

    // Every attempt clashes, so the insert gives up with a single message and the table keeps its
    // two rows.
    clashesLeft = 1000; // never free: gives up with a message
    CKadGroup h = namedGroup("never");
    EXPECT_FALSE(groups.Insert(h));
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 2);
}

TEST_F(GroupPersonTables, AnInsertInsideTheCallersTransactionBelongsToIt)
{
    CGroupKadDataCtrl groups(&db);
    // The controller's insert joins the caller's open transaction instead of committing on its
    // own, so the ROLLBACK removes the row.
    exec("BEGIN");
    CKadGroup g = namedGroup("tentative");
    ASSERT_TRUE(groups.Insert(g));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
    exec("ROLLBACK");
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 0);
}

// IDs the program cannot use: a row whose ID is not a 32-bit integer, and
// rows that share an ID, are left out of the load (never cut to another
// ID) and named in one warning for the table.
struct UnusableIdCase {
    // Label of the case, used by PrintTo and the suite's naming.
    const char *what;
    const char *insert; // rows added to groups One (1) and Two (2)
    // Names expected from LoadGroups, in load order.
    std::vector<std::string> loaded;
    // Whether exactly one warning is expected.
    bool warned;
};
// Lets gtest print a case by its label instead of by its bytes.
void PrintTo(const UnusableIdCase &c, std::ostream *os) { *os << c.what; }

class UnusableGroupIds : public KadStoreTest, public ::testing::WithParamInterface<UnusableIdCase> {};

TEST_P(UnusableGroupIds, AreLeftOutAndNamedOnce)
{
    const UnusableIdCase &c = GetParam();
    // Without its key, as a damaged file may hold it, so that rows can share
    // an ID.
    exec("CREATE TABLE Groups ( ID integer, Name varchar(50), ContactLastName varchar(50), ContactFirstName "
         "varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), Created double, AdditionalInfo text );");
    // Groups One and Two are present in every case, so a cut ID or a shared ID collides with a
    // real row.
    exec("INSERT INTO Groups (ID, Name) VALUES (1, 'One'), (2, 'Two');");
    // Worked numbers: 4294967297 is 2^32+1 and -4294967295 is -(2^32-1). Cut to 32 bits, both
    // would become 1, the ID of One, which is why the expected load leaves the row out rather than
    // keeping a second ID 1.
    exec(std::string("INSERT INTO Groups (ID, Name) VALUES ") + c.insert + ";");
    CGroupKadDataCtrl groups(&db);
    std::list<CKadGroup> loaded;
    ASSERT_TRUE(groups.LoadGroups(loaded));
    std::vector<std::string> names;
    for (const CKadGroup &g : loaded)
        names.push_back(g.GetName());
    EXPECT_EQ(names, c.loaded);
    for (const CKadGroup &g : loaded)
        EXPECT_EQ(std::to_string(g.GetID()), scalar("SELECT ID FROM Groups WHERE Name = '" + g.GetName() + "'"));
    ASSERT_EQ(sink.messages.size(), c.warned ? 1u : 0u);
    if (c.warned) {
        EXPECT_EQ(sink.messages.front().icon, Notify::Icon::Warning);
        EXPECT_NE(sink.messages.front().text.find("The table Groups "), std::string::npos)
            << sink.messages.front().text;
    }
}

// The "shared" case drops both rows with ID 2, Two and Twin, leaving One alone. The 32-bit limits
// load without a warning and sort by name: Max, Min, One, Two.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableGroupIds,
    ::testing::Values(UnusableIdCase{"beyond_32_bits", "(4294967297, 'Wide')", {"One", "Two"}, true},
                      UnusableIdCase{"below_32_bits", "(-4294967295, 'Low')", {"One", "Two"}, true},
                      UnusableIdCase{"text", "('x', 'Text')", {"One", "Two"}, true},
                      UnusableIdCase{"fraction", "(2.5, 'Half')", {"One", "Two"}, true},
                      UnusableIdCase{"null", "(NULL, 'None')", {"One", "Two"}, true},
                      UnusableIdCase{"shared", "(2, 'Twin')", {"One"}, true},
                      UnusableIdCase{"largest_32_bit", "(2147483647, 'Max'), (-2147483648, 'Min')",
                                     {"Max", "Min", "One", "Two"}, false}),
    NameByWhat());

// The IDs several records carry: every one counted with all its records,
// named in the warning in ascending order whatever order the rows came in.
using SharedCounts = std::map<int32_t, std::size_t>;
// A list of IDs, the map of IDs that occur more than once with their counts, and the text expected
// after "one row): " in the warning.
struct SharedIdCase {
    const char *what;
    std::vector<int32_t> ids;
    SharedCounts shared;
    const char *named; // the list of values in the warning, empty for none
};
void PrintTo(const SharedIdCase &c, std::ostream *os) { *os << c.what; }

class SharedIds : public ::testing::TestWithParam<SharedIdCase> {};

TEST_P(SharedIds, AreCountedAndNamedInAscendingOrder)
{
    const SharedIdCase &c = GetParam();
    KadStore::LeftOutRows leftOut("Persons");
    // The identity lambda serves as the key projection, so the plain int list is scanned directly.
    // For {9, 3, -7, 9, 3, 5, 3, -7} the result is -7→2, 3→3, 9→2; 5 occurs once and is absent.
    const auto found = leftOut.sharedIds(c.ids, [](int32_t id) { return id; });
    EXPECT_EQ(SharedCounts(found.begin(), found.end()), c.shared);
    // A non-empty named string means a warning is expected; otherwise no ID was shared and the
    // collector must have nothing to report.
    if (*c.named) {
        EXPECT_NE(leftOut.text().find(std::string("one row): ") + c.named), std::string::npos)
            << leftOut.text();
    } else {
        EXPECT_TRUE(leftOut.empty());
    }
}

// Order of the input does not matter: the unsorted case must still name -7, 3 and 9 in ascending
// order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedIds,
    ::testing::Values(SharedIdCase{"none", {3, 1, 2}, {}, ""}, SharedIdCase{"empty", {}, {}, ""},
                      SharedIdCase{"one_pair", {4, 1, 4}, {{4, 2}}, "4 (2 rows)"},
                      SharedIdCase{"several_unsorted",
                                   {9, 3, -7, 9, 3, 5, 3, -7},
                                   {{-7, 2}, {3, 3}, {9, 2}},
                                   "-7 (2 rows), 3 (3 rows), 9 (2 rows)"}),
    NameByWhat());

} // namespace
