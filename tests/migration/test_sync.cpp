// Synchronisation of the working database with a second database file: the
// merge rules (groups by their texts, persons inside the matched group, tests
// by person, Created, Supervisor and AdditionalInfo), records written whole
// or not at all, and the window: recent targets, progress text, reloads.

#include "FileDialogs.h"
#include "DialogRunner.h"
#include "CKadHrCurveDataCtrl.h"
#include "Kadsync.h"
#include "MigrationTestSupport.h"
#include "Settings.h"
#include "Synchronizeform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <set>
#include <tuple>

using namespace MigrationTest;

namespace {

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::Instance().Reload();
        current = openManager(env.pathStd("current.s3db"), "Current");
        target = openManager(env.pathStd("target.s3db"), "Temp Kad Database");
    }

    // Both models again from their files.
    void reloadBoth()
    {
        reload(*current);
        reload(*target);
    }

    std::set<double> astrandCreated(CKadBDataManager &dm, const CKadPerson *p)
    {
        std::set<double> out;
        for (const CKadAstrand &t : dm.AstrandTestsOf(p))
            out.insert(t.GetCreated());
        return out;
    }

    TestEnv env;
    RecordingSink sink;
    std::unique_ptr<CKadBDataManager> current;
    std::unique_ptr<CKadBDataManager> target;
};

// A small database: two groups, three persons, tests of every kind.
void fill(CKadBDataManager &dm)
{
    CKadGroup *runners = addGroup(dm, "Runners");
    CKadGroup *rowers = addGroup(dm, "Rowers");
    CKadPerson *anna = addPerson(dm, runners, "Virtanen", "Anna", "F", at(1980, 2, 3, 0));
    CKadPerson *bert = addPerson(dm, runners, "Berg", "Bert");
    CKadPerson *cay = addPerson(dm, rowers, "Carlsson", "Cay");
    ASSERT_TRUE(addAstrand(dm, anna, at(2020, 1, 1)));
    ASSERT_TRUE(addAstrand(dm, anna, at(2020, 2, 1)));
    ASSERT_TRUE(addWho(dm, bert, at(2020, 3, 1)));
    ASSERT_TRUE(addYmca(dm, cay, at(2020, 4, 1)));
}

} // namespace

TEST_F(SyncTest, ImportingFromACopyOfTheCurrentDatabaseAddsNothing)
{
    fill(*current);
    target.reset();
    QFile::remove(env.path("target.s3db"));
    ASSERT_TRUE(QFile::copy(env.path("current.s3db"), env.path("target.s3db")));
    target = openManager(env.pathStd("target.s3db"));
    const Counts before = counts(*current);

    const KadMergeResult r = KadSync::Copy(*target, *current);

    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.GroupsAdded + r.PersonsAdded + r.TestsAdded, 0);
    EXPECT_EQ(counts(*current), before);
    EXPECT_EQ(before, (Counts{2, 3, 2, 1, 1}));
}

TEST_F(SyncTest, SynchronizingTwiceCopiesEverythingOnceInBothDirections)
{
    fill(*current);
    CKadGroup *swimmers = addGroup(*target, "Swimmers");
    CKadPerson *dora = addPerson(*target, swimmers, "Dahl", "Dora", "F");
    ASSERT_TRUE(addWho(*target, dora, at(2021, 5, 5)));

    for (int round = 0; round < 2; ++round) {
        const KadMergeResult in = KadSync::Copy(*target, *current);
        const KadMergeResult out = KadSync::Copy(*current, *target);
        ASSERT_TRUE(in.Ok && out.Ok);
        if (round == 1) {
            EXPECT_EQ(in.GroupsAdded + in.PersonsAdded + in.TestsAdded, 0);
            EXPECT_EQ(out.GroupsAdded + out.PersonsAdded + out.TestsAdded, 0);
        }
        reloadBoth();
    }
    EXPECT_EQ(counts(*current), (Counts{3, 4, 2, 2, 1}));
    EXPECT_EQ(counts(*target), counts(*current));
    // The copies are whole records: the minute data and its reserved fields
    // arrive as they were.
    const CKadPerson *anna = findPerson(*target, "Runners", "Virtanen", "Anna");
    ASSERT_NE(anna, nullptr);
    ASSERT_EQ(target->AstrandTestsOf(anna).size(), 2u);
    const CKadAstrand &copied = target->AstrandTestsOf(anna).front();
    EXPECT_EQ(copied.GetData(), (std::vector<TestParams::TestData>{{120, 140, 0, 0, 0}, {60, 120, 7, 8, 9}}));
    EXPECT_EQ(copied.GetWorkload(), 600);
    EXPECT_EQ(copied.GetAcceptedHr(), 142);
}

TEST_F(SyncTest, AnEqualGroupIsMergedAndItsMembersAreNotDuplicated)
{
    CKadGroup *mine = addGroup(*current, "Runners");
    addPerson(*current, mine, "Virtanen", "Anna", "F", at(1980, 2, 3, 0));
    CKadGroup *theirs = addGroup(*target, "Runners");
    // The same person, with blanks around the names and another time of day
    // on the birth date, plus a new one.
    addPerson(*target, theirs, "  Virtanen ", "Anna\t", "F", at(1980, 2, 3, 15));
    addPerson(*target, theirs, "Berg", "Bert");

    const KadMergeResult r = KadSync::Copy(*target, *current);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.GroupsAdded, 0);
    EXPECT_EQ(r.PersonsAdded, 1);
    reload(*current);
    ASSERT_EQ(current->GetGroups().size(), 1u);
    EXPECT_EQ(current->GetGroups().front().GetPersonCount(), 2u);
    EXPECT_NE(findPerson(*current, "Runners", "Berg", "Bert"), nullptr);
}

// Which differences make another group or another person.
struct MatchCase {
    const char *what;
    std::function<void(CKadGroup &)> changeGroup;
    std::function<void(CKadPerson &)> changePerson;
    bool sameGroup;
    bool samePerson;
};

class SyncMatchTest : public SyncTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(SyncMatchTest, RecordsAreMatchedByContent)
{
    const MatchCase &c = GetParam();
    CKadGroup *mine = addGroup(*current, "Runners");
    addPerson(*current, mine, "Virtanen", "Anna", "F", at(1980, 2, 3, 0));

    CKadGroup g;
    g.SetName("Runners");
    g.SetContactLastName("Meier");
    g.SetContactFirstName("Eva");
    g.SetContactPhone("555-1");
    g.SetContactEmail("eva@example.org");
    g.SetAdditionalInfo("info of Runners");
    if (c.changeGroup)
        c.changeGroup(g);
    CKadGroup *theirs = target->AddGroup(g);
    ASSERT_NE(theirs, nullptr);
    CKadPerson p(theirs);
    p.SetLastName("Virtanen");
    p.SetFirstName("Anna");
    p.SetSex("F");
    p.SetDateOfBirth(at(1980, 2, 3, 0));
    if (c.changePerson)
        c.changePerson(p);
    ASSERT_NE(target->AddPerson(p), nullptr);

    const KadMergeResult r = KadSync::Copy(*target, *current);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.GroupsAdded, c.sameGroup ? 0 : 1) << c.what;
    EXPECT_EQ(r.PersonsAdded, c.samePerson ? 0 : 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncMatchTest,
    ::testing::Values(
        MatchCase{"identical", {}, {}, true, true},
        MatchCase{"group name", [](CKadGroup &g) { g.SetName("runners"); }, {}, false, false},
        MatchCase{"contact last name", [](CKadGroup &g) { g.SetContactLastName("Meyer"); }, {}, false, false},
        MatchCase{"contact first name", [](CKadGroup &g) { g.SetContactFirstName("Eve"); }, {}, false, false},
        MatchCase{"contact phone", [](CKadGroup &g) { g.SetContactPhone("555-2"); }, {}, false, false},
        MatchCase{"contact e-mail", [](CKadGroup &g) { g.SetContactEmail("x@example.org"); }, {}, false, false},
        MatchCase{"group info", [](CKadGroup &g) { g.SetAdditionalInfo(""); }, {}, false, false},
        MatchCase{"group created", [](CKadGroup &g) { g.SetCreated(12345.0); }, {}, true, true},
        MatchCase{"birth date", {}, [](CKadPerson &p) { p.SetDateOfBirth(at(1980, 2, 4, 0)); }, true, false},
        MatchCase{"sex", {}, [](CKadPerson &p) { p.SetSex("M"); }, true, false},
        MatchCase{"first name case", {}, [](CKadPerson &p) { p.SetFirstName("anna"); }, true, false},
        MatchCase{"blanks around names", {}, [](CKadPerson &p) { p.SetLastName(" Virtanen  "); }, true, true},
        MatchCase{"address and weight", {},
                  [](CKadPerson &p) {
                      p.SetTown("Turku");
                      p.SetWeight(90000);
                  },
                  true, true}),
    NameByWhat());

TEST_F(SyncTest, APersonReceivesExactlyTheTestsItLacksInEachDirection)
{
    for (CKadBDataManager *dm : {current.get(), target.get()}) {
        CKadGroup *g = addGroup(*dm, "Runners");
        CKadPerson *anna = addPerson(*dm, g, "Virtanen", "Anna", "F");
        ASSERT_TRUE(addAstrand(*dm, anna, at(2020, 1, 1)));
        ASSERT_TRUE(addWho(*dm, anna, at(2020, 1, 2)));
    }
    const CKadPerson *theirAnna = findPerson(*target, "Runners", "Virtanen", "Anna");
    const CKadPerson *myAnna = findPerson(*current, "Runners", "Virtanen", "Anna");
    ASSERT_TRUE(addAstrand(*target, theirAnna, at(2021, 6, 1)));
    ASSERT_TRUE(addYmca(*current, myAnna, at(2022, 7, 1)));
    ASSERT_TRUE(addAstrand(*current, myAnna, at(2022, 7, 2)));

    const KadMergeResult in = KadSync::Copy(*target, *current);
    ASSERT_TRUE(in.Ok);
    EXPECT_EQ(in.TestsAdded, 1);
    reload(*current);
    myAnna = findPerson(*current, "Runners", "Virtanen", "Anna");
    EXPECT_EQ(astrandCreated(*current, myAnna),
              (std::set<double>{at(2020, 1, 1), at(2021, 6, 1), at(2022, 7, 2)}));

    const Counts targetBefore = counts(*target);
    const KadMergeResult out = KadSync::Copy(*current, *target);
    ASSERT_TRUE(out.Ok);
    EXPECT_EQ(out.TestsAdded, 2); // the YMCA test and the newest Astrand test
    const Counts targetAfter = counts(*target);
    EXPECT_EQ(targetAfter.astrand, targetBefore.astrand + 1);
    EXPECT_EQ(targetAfter.ymca, targetBefore.ymca + 1);
    EXPECT_EQ(targetAfter.who, targetBefore.who);
}

// Which differences make another test.
struct TestKeyCase {
    const char *what;
    TDateTime created;
    const char *supervisor;
    const char *info;
    bool duplicate;
};

class SyncTestKeyTest : public SyncTest, public ::testing::WithParamInterface<TestKeyCase> {};

TEST_P(SyncTestKeyTest, ATestIsADuplicateOnlyWhenCreatedSupervisorAndInfoAllMatch)
{
    const TestKeyCase &c = GetParam();
    for (CKadBDataManager *dm : {current.get(), target.get()})
        addPerson(*dm, addGroup(*dm, "Runners"), "Virtanen", "Anna", "F");
    ASSERT_TRUE(addAstrand(*current, findPerson(*current, "Runners", "Virtanen", "Anna"), at(2020, 1, 1), "Sup",
                           "note"));
    ASSERT_TRUE(
        addAstrand(*target, findPerson(*target, "Runners", "Virtanen", "Anna"), c.created, c.supervisor, c.info));

    const KadMergeResult r = KadSync::Copy(*target, *current);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.TestsAdded, c.duplicate ? 0 : 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncTestKeyTest,
    ::testing::Values(TestKeyCase{"same", at(2020, 1, 1), "Sup", "note", true},
                      TestKeyCase{"created one bit later", std::nextafter(at(2020, 1, 1), 1e9), "Sup", "note", false},
                      TestKeyCase{"supervisor", at(2020, 1, 1), "sup", "note", false},
                      TestKeyCase{"info", at(2020, 1, 1), "Sup", "note ", false}));

// Texts that differ only in how they are stored (Windows-1252 or UTF-8) make
// no new test, whether the person has a few tests (compared one by one) or
// many (looked up by their keys); a test that really is new arrives.
class SyncEncodedTextsTest : public SyncTest, public ::testing::WithParamInterface<int> {};

TEST_P(SyncEncodedTextsTest, TextsInEitherEncodingMatchInShortAndLongLists)
{
    const int tests = GetParam();
    CKadPerson *own = addPerson(*current, addGroup(*current, "Runners"), "Virtanen", "Anna", "F");
    CKadPerson *other = addPerson(*target, addGroup(*target, "Runners"), "Virtanen", "Anna", "F");
    for (int i = 0; i < tests; ++i) {
        const TDateTime created = at(2020, 1, 1) + i;
        ASSERT_TRUE(addAstrand(*current, own, created, "J\xC3\xA4rvinen", "n\xC3\xA4hty " + std::to_string(i)));
        ASSERT_TRUE(addAstrand(*target, other, created, "J\xE4rvinen", "n\xE4hty " + std::to_string(i)));
    }
    ASSERT_TRUE(addAstrand(*target, other, at(2019, 1, 1), "J\xE4rvinen", "new"));

    const KadMergeResult r = KadSync::Copy(*target, *current);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.TestsAdded, 1);
    EXPECT_EQ(counts(*current).astrand, tests + 1);
    // Back the other way nothing is new.
    const KadMergeResult back = KadSync::Copy(*current, *target);
    ASSERT_TRUE(back.Ok);
    EXPECT_EQ(back.TestsAdded, 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, SyncEncodedTextsTest, ::testing::Values(3, 40));

TEST_F(SyncTest, TwoEqualTestsOfTheSourceArriveOnce)
{
    CKadPerson *p = addPerson(*target, addGroup(*target, "Runners"), "Virtanen", "Anna", "F");
    ASSERT_TRUE(addAstrand(*target, p, at(2020, 1, 1)));
    ASSERT_TRUE(addAstrand(*target, p, at(2020, 1, 1)));
    const KadMergeResult r = KadSync::Copy(*target, *current);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.TestsAdded, 1);
    EXPECT_EQ(counts(*current).astrand, 1);
}

TEST_F(SyncTest, ProgressIsReportedPerPersonWithGroupAndPersonNumbers)
{
    // Three groups; the first by name has four members.
    CKadGroup *a = addGroup(*target, "A team");
    for (const char *name : {"One", "Two", "Three", "Four"})
        addPerson(*target, a, name, "X");
    addPerson(*target, addGroup(*target, "B team"), "Five", "X");
    addGroup(*target, "C team");
    reload(*target);

    std::vector<QString> texts;
    ASSERT_TRUE(KadSync::Copy(*target, *current, [&](int g, int G, int p, int P) {
                    texts.push_back(KadSync::InfoText(g, G, p, P));
                }).Ok);
    EXPECT_EQ(texts, (std::vector<QString>{"Groups 1/3, Persons 1/4", "Groups 1/3, Persons 2/4",
                                           "Groups 1/3, Persons 3/4", "Groups 1/3, Persons 4/4",
                                           "Groups 2/3, Persons 1/1"}));
}

TEST_F(SyncTest, ARecordThatCannotBeWrittenStopsTheCopyAndNothingOfItStays)
{
    CKadPerson *p = addPerson(*target, addGroup(*target, "Runners"), "Virtanen", "Anna", "F");
    ASSERT_TRUE(addAstrand(*target, p, at(2020, 1, 1), "ok 1"));
    ASSERT_TRUE(addAstrand(*target, p, at(2020, 1, 2), "refused"));
    ASSERT_TRUE(addAstrand(*target, p, at(2020, 1, 3), "ok 2"));
    addGroup(*current, "Own");
    const int counterBefore = [&] {
        int n = 0;
        current->GetDatabase()->ReadChangeCounter(n);
        return n;
    }();
    // The destination refuses one row half-way through writing it: the
    // trigger runs after the row went into the table.
    ASSERT_TRUE(current->GetDatabase()->Exec(
        "CREATE TRIGGER refuse AFTER INSERT ON Korvel725AstrandTests WHEN NEW.Supervisor = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'row refused'); END;"));

    const int ownCountBefore = current->GetDatabase()->ChangeCount();
    const KadMergeResult r = KadSync::Copy(*target, *current);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.GroupsAdded + r.PersonsAdded + r.TestsAdded, 0);
    // The rows this process counted as its own changes are gone again: the
    // count goes back with them, so that it keeps matching the file's.
    EXPECT_EQ(current->GetDatabase()->ChangeCount(), ownCountBefore);
    EXPECT_TRUE(sink.saw("row refused"));
    EXPECT_TRUE(sqlite3_get_autocommit(current->GetDatabase()->Handle())) << "no transaction left open";

    // A second connection sees the file as it was: the group, the person
    // and the test written before the refused one are gone with it, and so
    // is the change counter's count of them.
    auto other = openManager(env.pathStd("current.s3db"));
    EXPECT_EQ(counts(*other), (Counts{1, 0, 0, 0, 0}));
    int counterAfter = 0;
    other->GetDatabase()->ReadChangeCounter(counterAfter);
    EXPECT_EQ(counterAfter, counterBefore);
    // The model kept what went in before the failure until it is read again.
    EXPECT_TRUE(current->ReloadWanted());
    reload(*current);
    EXPECT_EQ(current->PersonCount(), 0);
}

// ---------------------------------------------------------------- models after a copy

namespace {

template <class T>
void putList(std::ostringstream &os, const std::vector<T> &values)
{
    os << '[';
    for (const T &v : values)
        os << v << ' ';
    os << ']';
}

void putTest(std::ostringstream &os, const CKadBaseTest &t)
{
    os << "  test " << t.GetID() << ' ' << std::hexfloat << t.GetCreated() << std::defaultfloat << " name '"
       << t.GetName() << "' sup '" << t.GetSupervisor() << "' info '" << t.GetAdditionalInfo() << "' legacy '"
       << t.GetLegacyId() << "' weight " << t.GetPersonWeight() << " maxhr " << t.GetMaxHeartRate() << " borg "
       << t.GetBorgOn() << " misc " << t.GetMisc() << " person " << (t.GetPerson() ? t.GetPerson()->GetID() : 0)
       << " scale ";
    putList(os, t.GetBorgScale());
    os << " workloads ";
    putList(os, t.GetWorkloadInfo());
    os << " data";
    for (const TestParams::TestData &d : t.GetData())
        os << " (" << d.Time << ' ' << d.HeartRate << ' ' << d.Reserved1 << ' ' << d.Reserved2 << ' '
           << d.Reserved3 << ')';
}

// Everything a model holds, in its order: groups, their members and each
// member's tests of every kind with all their fields.
std::string describe(CKadBDataManager &dm)
{
    std::ostringstream os;
    for (const CKadGroup &g : dm.GetGroups()) {
        os << "group " << g.GetID() << " '" << g.GetName() << "' '" << g.GetContactLastName() << "' '"
           << g.GetContactFirstName() << "' '" << g.GetContactPhone() << "' '" << g.GetContactEmail() << "' '"
           << g.GetAdditionalInfo() << "' legacy '" << g.GetLegacyId() << "' " << std::hexfloat << g.GetCreated()
           << std::defaultfloat << '\n';
        for (const CKadPerson &p : g.GetMembers()) {
            os << " person " << p.GetID() << " of " << (p.GetGroup() ? p.GetGroup()->GetID() : 0) << " '"
               << p.GetLastName() << "' '" << p.GetFirstName() << "' '" << p.GetStreetAddress() << "' '"
               << p.GetPostCode() << "' '" << p.GetTown() << "' '" << p.GetCountry() << "' '" << p.GetPhone()
               << "' '" << p.GetEmail() << "' '" << p.GetSex() << "' " << std::hexfloat << p.GetDateOfBirth()
               << ' ' << p.GetCreated() << std::defaultfloat << ' ' << p.GetHeight() << ' ' << p.GetWeight()
               << " '" << p.GetAdditionalInfo() << "' legacy '" << p.GetLegacyId() << "'\n";
            for (const CKadAstrand &t : dm.AstrandTestsOf(&p)) {
                putTest(os, t);
                os << " astrand " << t.GetWorkload() << ' ' << t.GetAcceptedHr() << '\n';
            }
            for (const CKadWHO &t : dm.WHOTestsOf(&p)) {
                putTest(os, t);
                os << " who " << t.GetPower1() << ' ' << t.GetPower2() << ' ' << t.GetPower3() << ' '
                   << t.GetRate1() << ' ' << t.GetRate2() << ' ' << t.GetRate3() << '\n';
            }
            for (const CKadYMCA &t : dm.YMCATestsOf(&p)) {
                putTest(os, t);
                os << " ymca " << t.GetPassed3() << ' ' << t.GetWorkload2() << ' ' << t.GetWorkload3() << ' '
                   << t.GetRate1() << ' ' << t.GetRate2() << ' ' << t.GetRate3() << '\n';
            }
        }
    }
    return os.str();
}

// What a model freshly loaded from the same file holds.
std::string describeFile(CKadBDataManager &dm)
{
    const std::unique_ptr<CKadBDataManager> fresh = openManager(dm.GetDatabase()->GetPath(), "Fresh");
    return describe(*fresh);
}

// Two files that give a copy in either direction everything whose place a
// reload decides: a new group whose name sorts first, a group of the same
// name as another, a new member whose last name another member has, tests
// whose Name sorts before, after and equal to the others, texts in
// Windows-1252 and UTF-8, curves of the minute records and Borg ratings.
void fillForOrder(CKadBDataManager &current, CKadBDataManager &target)
{
    fill(current);
    CKadGroup *runners = addGroup(target, "Runners");
    CKadPerson *anna = addPerson(target, runners, "Virtanen", "Anna", "F", at(1980, 2, 3, 0));
    ASSERT_TRUE(addAstrand(target, anna, at(2020, 1, 1)));
    addPerson(target, runners, "Berg", "Cid");       // a second Berg, new to current
    addPerson(target, runners, "Berg", "Ada");       // a third
    addPerson(target, runners, "Al\xe9n", "Jos\xe9"); // Windows-1252
    CKadGroup *archers = addGroup(target, "Archers");
    addGroup(target, "Rowers", "Other contact"); // same name, other texts: a group of its own
    CKadPerson *ola = addPerson(target, archers, "\xc3\x85str\xc3\xb6m", "Ola"); // UTF-8
    const char *const names[] = {"B", "A", "", "A"};
    for (int i = 0; i < 4; ++i) {
        CKadAstrand t(anna);
        t.SetCreated(at(2023, 1, 1 + i));
        t.SetName(names[i]);
        t.SetSupervisor("Sup");
        t.SetBorgOn(true);
        t.SetBorgScale({11, 13, 15});
        t.SetData({{60, 110, 0, 0, 0}, {120, 130, 1, 2, 3}});
        ASSERT_TRUE(target.AddAstrandTest(t, false));
    }
    CKadWHO who(ola);
    who.SetCreated(at(2024, 2, 2));
    who.SetName("W");
    who.SetWorkloadInfo({25, 50, 75});
    ASSERT_TRUE(target.AddWHOTest(who, false));
    ASSERT_TRUE(addYmca(target, ola, at(2024, 3, 3)));
    // Tests of current's own that the target lacks, equal names included.
    CKadPerson *cay = findPerson(current, "Rowers", "Carlsson", "Cay");
    ASSERT_NE(cay, nullptr);
    ASSERT_TRUE(addYmca(current, cay, at(2019, 4, 1)));
    ASSERT_TRUE(addWho(current, cay, at(2019, 4, 2)));
}

struct DirectionCase {
    const char *what;
    bool import;
    bool exportToo;
};

class SyncInStepTest : public SyncTest, public ::testing::WithParamInterface<DirectionCase> {};

} // namespace

// A model that was read whole from its file and receives only what the copy
// writes is not read again afterwards; it must then hold exactly what a
// fresh load of its file gives, in the same order.
TEST_P(SyncInStepTest, AModelKeptInStepHoldsWhatAFreshLoadReads)
{
    const DirectionCase &c = GetParam();
    fillForOrder(*current, *target);
    reloadBoth(); // read whole, each file with its change counter
    ASSERT_TRUE(current->InStepWithFile());
    ASSERT_TRUE(target->InStepWithFile());
    const uint64_t currentGeneration = current->Generation();

    ASSERT_TRUE(KadSync::Run(*current, *target, c.import, c.exportToo)) << c.what;

    for (CKadBDataManager *dm : {current.get(), target.get()}) {
        SCOPED_TRACE(std::string(c.what) + (dm == current.get() ? ", current" : ", target"));
        EXPECT_TRUE(dm->InStepWithFile());
        EXPECT_FALSE(dm->ReadAgain()); // nothing to read
        EXPECT_EQ(describe(*dm), describeFile(*dm));
    }
    EXPECT_GT(current->Generation(), currentGeneration);
    // The copy did add what a fresh load shows in its place.
    if (c.import) {
        EXPECT_EQ(current->GetGroups().front().GetName(), "Archers");
        EXPECT_NE(findPerson(*current, "Runners", "Berg", "Cid"), nullptr);
    }
    if (c.exportToo) {
        EXPECT_NE(findPerson(*target, "Runners", "Berg", "Bert"), nullptr);
    }
    // A second run finds everything in place and stays in step.
    ASSERT_TRUE(KadSync::Run(*current, *target, c.import, c.exportToo));
    EXPECT_TRUE(current->InStepWithFile());
    EXPECT_TRUE(target->InStepWithFile());
}

INSTANTIATE_TEST_SUITE_P(Directions, SyncInStepTest,
                         ::testing::Values(DirectionCase{"import", true, false},
                                           DirectionCase{"export", false, true},
                                           DirectionCase{"synchronize", true, true}),
                         [](const ::testing::TestParamInfo<DirectionCase> &info) { return info.param.what; });

// What keeps a model from being in step, so that it is read again inside the
// copy's transaction before the plan is made: another program's write to the
// file since the load, a write through the same connection that bypassed the
// model, a change that found its record gone. The model read again, and
// given what the copy wrote, holds what the file holds.
TEST_F(SyncTest, AModelOutOfStepWithItsFileIsReadAgainBeforeThePlan)
{
    struct Case {
        const char *what;
        std::function<void(CKadBDataManager &)> disturb;
    };
    const std::vector<Case> cases{
        {"another program wrote",
         [](CKadBDataManager &dm) {
             // A second connection, with its own counter triggers.
             const auto other = openManager(dm.GetDatabase()->GetPath(), "Other program");
             addPerson(*other, other->FindGroupById(dm.GetGroups().front().GetID()), "Outside", "Otto");
         }},
        {"the same connection wrote past the model",
         [](CKadBDataManager &dm) {
             ASSERT_TRUE(dm.GetDatabase()->Exec("UPDATE Persons SET Town = 'Oulu' WHERE LastName = 'Berg'"));
         }},
        {"a change found its record gone", [](CKadBDataManager &dm) { dm.WantReload(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        current.reset();
        target.reset();
        for (const char *name : {"current.s3db", "target.s3db"})
            QFile::remove(env.path(name));
        current = openManager(env.pathStd("current.s3db"), "Current");
        target = openManager(env.pathStd("target.s3db"), "Temp Kad Database");
        fillForOrder(*current, *target);
        reloadBoth();
        c.disturb(*current);
        EXPECT_FALSE(current->InStepWithFile());

        ASSERT_TRUE(KadSync::Run(*current, *target, true, true));
        EXPECT_TRUE(current->InStepWithFile());
        EXPECT_FALSE(current->ReadAgain()) << "nothing left to read";
        EXPECT_EQ(describe(*current), describeFile(*current));
        EXPECT_FALSE(target->ReadAgain()) << "the target stays in step";
        EXPECT_EQ(describe(*target), describeFile(*target));
    }
}

// ---------------------------------------------------------------- the window

class SyncFormTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // The window works on the process-wide manager.
        CKadBDataManager::Instance().SetDatabase(current->GetDatabase());
    }
    void TearDown() override
    {
        CKadBDataManager::Instance().SetDatabase(nullptr);
        FileDialogs::setHandler({});
    }
};

TEST_F(SyncFormTest, TheSixthRecentTargetDropsTheOldest)
{
    std::vector<QString> paths;
    for (int i = 1; i <= 6; ++i)
        paths.push_back(env.path(QStringLiteral("t%1.s3db").arg(i)));
    {
        TSyncForm form;
        EXPECT_EQ(form.DBComboBox->count(), 0);
        for (const QString &path : paths) {
            FileDialogs::setHandler([&](const FileDialogs::Request &req) {
                EXPECT_EQ(req.caption, QStringLiteral("Load database"));
                return path;
            });
            form.BrowseButtonClick();
            EXPECT_EQ(form.DBComboBox->currentText(), path);
            ASSERT_NE(form.TargetManager(), nullptr);
            EXPECT_EQ(form.TargetManager()->GetDatabase()->GetPath(), path.toStdString());
        }
        EXPECT_EQ(form.DBComboBox->count(), 5);
        // Choose the second entry again.
        form.DBComboBox->setCurrentIndex(1);
        form.DBComboBoxChange(1);
        EXPECT_EQ(form.TargetManager()->GetDatabase()->GetPath(), paths[2].toStdString());
    }
    const Settings::SyncTargets stored = Settings::Instance().GetSyncDBs();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored[static_cast<std::size_t>(i)], paths[static_cast<std::size_t>(i) + 1].toStdString());
    EXPECT_EQ(Settings::Instance().GetSyncSelection(), 1);

    // The saved list comes back in a new window, which opens the selection.
    Settings::Instance().Reload();
    TSyncForm again;
    EXPECT_EQ(again.DBComboBox->count(), 5);
    EXPECT_EQ(again.DBComboBox->currentIndex(), 1);
    ASSERT_NE(again.TargetManager(), nullptr);
    EXPECT_EQ(again.TargetManager()->GetDatabase()->GetPath(), paths[2].toStdString());
}

TEST_F(SyncFormTest, ImportCommandCopiesReloadsBothModelsAndAccepts)
{
    fill(*target);
    target.reset(); // the window opens the file itself
    TSyncForm form;
    ASSERT_TRUE(form.OpenTarget(env.path("target.s3db")));
    // The tree lists the target: the path, then the groups by name.
    ASSERT_EQ(form.DBTreeView->topLevelItemCount(), 1);
    QTreeWidgetItem *root = form.DBTreeView->topLevelItem(0);
    EXPECT_EQ(root->text(0), env.path("target.s3db"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Rowers");
    EXPECT_EQ(root->child(1)->child(1)->text(0), "Virtanen Anna");
    EXPECT_EQ(root->child(1)->child(1)->childCount(), 2);

    auto &dm = CKadBDataManager::Instance();
    const uint64_t generation = dm.Generation();
    const uint64_t targetGeneration = form.TargetManager()->Generation();
    form.ImportSpeedButtonClick();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_GT(dm.Generation(), generation);
    EXPECT_GT(form.TargetManager()->Generation(), targetGeneration);
    EXPECT_EQ(counts(dm), (Counts{2, 3, 2, 1, 1}));
    const CKadPerson *anna = findPerson(dm, "Runners", "Virtanen", "Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(dm.AstrandTestsOf(anna).size(), 2u);
    // Only the summary of what was added.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text.rfind("Import completed.", 0), 0u) << sink.messages[0].text;
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Information);
    EXPECT_FALSE(form.AnimationPanel->isVisible());
    // The progress text was last set for the last member of the last group.
    EXPECT_EQ(form.InfoLabel->text(), QStringLiteral("Groups 2/2, Persons 2/2"));
}

TEST_F(SyncFormTest, CommandsReportErrorsAndStillAccept)
{
    struct Case {
        void (TSyncForm::*command)();
        const char *message;
    };
    for (const Case &c : {Case{&TSyncForm::ImportSpeedButtonClick, "Error while importing!"},
                          Case{&TSyncForm::ExportSpeedButtonClick, "Error while exporting!"},
                          Case{&TSyncForm::SyncSpeedButtonClick, "Error while synchronizing!"}}) {
        sink.messages.clear();
        TSyncForm form; // no target chosen
        (form.*c.command)();
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.message;
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.message});
    }
    TSyncForm form;
    form.CloseSpeedButtonClick();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// "Synchronize" writes both files; when the export is refused, the import
// that went before it is taken back too, and both models show the files.
TEST_F(SyncFormTest, AFailedSynchronizationLeavesBothFilesAsTheyWere)
{
    fill(*target);
    addPerson(*current, addGroup(*current, "Cyclists"), "Aho", "Olli");
    reload(CKadBDataManager::Instance()); // the window's model knows Aho
    const Counts currentBefore = counts(*current);
    const Counts targetBefore = counts(*target);
    ASSERT_TRUE(target->GetDatabase()->Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON Persons WHEN NEW.LastName = 'Aho' "
        "BEGIN SELECT RAISE(ABORT, 'target refuses'); END;"));
    target.reset(); // the window opens the file itself
    TSyncForm form;
    ASSERT_TRUE(form.OpenTarget(env.path("target.s3db")));
    form.SyncSpeedButton->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(sink.saw("target refuses"));
    EXPECT_TRUE(sink.saw("Error while synchronizing!"));
    auto &dm = CKadBDataManager::Instance();
    EXPECT_EQ(counts(dm), currentBefore);
    EXPECT_EQ(dm.PersonCount(), currentBefore.persons);
    EXPECT_EQ(static_cast<int>(dm.GetGroups().size()), currentBefore.groups);
    EXPECT_EQ(counts(*form.TargetManager()), targetBefore);
    EXPECT_EQ(form.TargetManager()->PersonCount(), targetBefore.persons);
}

TEST_F(SyncFormTest, CommandsWaitForATargetAndTellWhatTheyAdded)
{
    fill(*target);
    CKadGroup *swimmers = addGroup(*current, "Swimmers");
    ASSERT_TRUE(addAstrand(*current, addPerson(*current, swimmers, "Ek", "Eva"), at(2021, 5, 1)));
    CKadBDataManager::Instance().SetDatabase(current->GetDatabase());
    target.reset();

    TSyncForm form;
    const auto commandsOn = [&form] {
        return std::vector<bool>{form.SyncSpeedButton->isEnabled(), form.ExportSpeedButton->isEnabled(),
                                 form.ImportSpeedButton->isEnabled()};
    };
    EXPECT_EQ(commandsOn(), (std::vector<bool>{false, false, false})) << "no target chosen";
    EXPECT_TRUE(form.CloseSpeedButton->isEnabled());
    EXPECT_FALSE(form.OpenTarget(env.path("nowhere/x.s3db")));
    EXPECT_EQ(commandsOn(), (std::vector<bool>{false, false, false})) << "a target that did not open";
    sink.messages.clear();
    ASSERT_TRUE(form.OpenTarget(env.path("target.s3db")));
    EXPECT_EQ(commandsOn(), (std::vector<bool>{true, true, true}));

    auto &dm = CKadBDataManager::Instance();
    const Counts currentBefore = counts(dm);
    const Counts targetBefore = counts(*form.TargetManager());
    form.SyncSpeedButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const Counts currentAfter = counts(dm);
    const Counts targetAfter = counts(*form.TargetManager());
    const auto added = [](const Counts &after, const Counts &before) {
        return KadSync::TableCounts{after.groups - before.groups, after.persons - before.persons,
                                    after.astrand - before.astrand, after.who - before.who,
                                    after.ymca - before.ymca};
    };
    const KadSync::TableCounts toCurrent = added(currentAfter, currentBefore);
    const KadSync::TableCounts toTarget = added(targetAfter, targetBefore);
    EXPECT_GT(toCurrent.Groups, 0);
    EXPECT_GT(toCurrent.YMCA, 0);
    EXPECT_GT(toTarget.Astrand, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Information);
    EXPECT_EQ(sink.messages[0].text,
              KadSync::SummaryText(QStringLiteral("Synchronization completed."),
                                   {{env.path("current.s3db"), toCurrent}, {env.path("target.s3db"), toTarget}})
                  .toStdString());
    const std::string text = sink.messages[0].text;
    EXPECT_NE(text.find("Added to " + env.pathStd("current.s3db") + ":\nGroups: " + std::to_string(toCurrent.Groups)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Astrand tests: " + std::to_string(toTarget.Astrand)), std::string::npos) << text;
}

// The other program writes between the window's read of the files and the
// copy's lock: it holds the working file's write lock with a change made (or
// makes one in the target while the copy waits for that lock). The copy plans
// from the files as they are under the lock: every group, person and test is
// there exactly once afterwards, no source test is missed, the summary counts
// what the copy wrote, and a second run copies nothing.
struct StalePlanCase {
    const char *what;
    // The working file holds everything of the target before.
    bool currentFilled;
    // The other program writes into the target while it holds the working
    // file's lock; otherwise into the working file, inside that lock.
    bool writesTheSource;
    const char *sql;
    Counts after;          // the working file afterwards
    Counts summary;        // what the summary says the copy added
};

class SyncStalePlanTest : public SyncFormTest, public ::testing::WithParamInterface<StalePlanCase> {};

TEST_P(SyncStalePlanTest, TheCopyPlansFromWhatItWritesIntoAndTellsTheTruth)
{
    const StalePlanCase &c = GetParam();
    fill(*target);
    auto &dm = CKadBDataManager::Instance();
    if (c.currentFilled) {
        ASSERT_TRUE(KadSync::Run(dm, *target, true, false));
    }
    // The change counter's triggers go on from the second load of a file.
    reload(dm);
    target.reset();
    TSyncForm form;
    ASSERT_TRUE(form.OpenTarget(env.path("target.s3db")));
    sink.messages.clear();

    QProcess sibling;
    const QString working = env.path("current.s3db");
    const QString written = c.writesTheSource ? env.path("target.s3db") : working;
    sibling.start(QStringLiteral(KAD_SIBLING_EXE),
                  {QStringLiteral("hold-and-write"), working, QStringLiteral("2000"), written,
                   QString::fromLatin1(c.sql).replace(QStringLiteral("%1"), env.path("target.s3db"))});
    ASSERT_TRUE(sibling.waitForReadyRead(60000)) << sibling.readAllStandardError().toStdString();
    ASSERT_EQ(sibling.readLine(), QByteArray("locked\n"));

    form.ImportSpeedButtonClick();
    // The copy's progress lets events through: the end may have been seen.
    ASSERT_TRUE(sibling.state() == QProcess::NotRunning || sibling.waitForFinished(60000));
    ASSERT_EQ(sibling.exitCode(), 0) << sibling.readAllStandardError().toStdString();

    EXPECT_EQ(counts(dm), c.after);
    KadStore::Statement orphans(dm.GetDatabase(),
                                "SELECT COUNT(*) FROM Persons WHERE GroupID NOT IN (SELECT ID FROM Groups)");
    ASSERT_EQ(orphans.step(), KadStore::Statement::Step::Row);
    EXPECT_EQ(orphans.columnInt(0), 0) << "every person is in a group";
    ASSERT_EQ(sink.messages.size(), 1u);
    const KadSync::TableCounts said{c.summary.groups, c.summary.persons, c.summary.astrand, c.summary.who,
                                    c.summary.ymca};
    EXPECT_EQ(sink.messages[0].text,
              KadSync::SummaryText(QStringLiteral("Import completed."), {{working, said}}).toStdString());

    // A second run finds everything there.
    sink.messages.clear();
    TSyncForm again;
    ASSERT_TRUE(again.OpenTarget(env.path("target.s3db")));
    again.ImportSpeedButtonClick();
    EXPECT_EQ(counts(dm), c.after);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text,
              KadSync::SummaryText(QStringLiteral("Import completed."), {{working, {}}}).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    SiblingWrites, SyncStalePlanTest,
    ::testing::Values(
        // The group the copy would add arrives from the other program first,
        // with its member and his test.
        StalePlanCase{"AddsAGroupTheCopyWouldAdd", false, false,
                      "ATTACH '%1' AS src;"
                      "INSERT INTO Groups SELECT * FROM src.Groups WHERE Name = 'Rowers';"
                      "INSERT INTO Persons SELECT * FROM src.Persons WHERE GroupID IN "
                      "(SELECT ID FROM src.Groups WHERE Name = 'Rowers');"
                      "INSERT INTO Korvel725YMCATests SELECT * FROM src.Korvel725YMCATests;",
                      {2, 3, 2, 1, 1}, {1, 2, 2, 1, 0}},
        // A group the copy would match is removed with its member and test:
        // they come back from the target.
        StalePlanCase{"RemovesAGroupTheCopyWouldMatch", true, false,
                      "DELETE FROM Korvel725YMCATests; DELETE FROM Persons WHERE GroupID IN "
                      "(SELECT ID FROM Groups WHERE Name = 'Rowers'); DELETE FROM Groups WHERE Name = 'Rowers';",
                      {2, 3, 2, 1, 1}, {1, 1, 0, 0, 1}},
        // Four tests arrive in the target while the copy waits for the
        // working file: they are copied too.
        StalePlanCase{"AddsTestsToTheSource", false, true,
                      "CREATE TEMP TABLE t AS SELECT * FROM Korvel725AstrandTests LIMIT 1;"
                      "UPDATE t SET ID = (SELECT MAX(ID) FROM Korvel725AstrandTests) + 1, Created = Created + 10;"
                      "INSERT INTO Korvel725AstrandTests SELECT * FROM t;"
                      "UPDATE t SET ID = ID + 1, Created = Created + 1; INSERT INTO Korvel725AstrandTests SELECT * FROM t;"
                      "UPDATE t SET ID = ID + 1, Created = Created + 1; INSERT INTO Korvel725AstrandTests SELECT * FROM t;"
                      "UPDATE t SET ID = ID + 1, Created = Created + 1; INSERT INTO Korvel725AstrandTests SELECT * FROM t;",
                      {2, 3, 6, 1, 1}, {2, 3, 6, 1, 1}}),
    NameByWhat{});

TEST_F(SyncFormTest, UnusableTargetsAreRefusedAndThePreviousTargetStays)
{
    TSyncForm form;
    ASSERT_TRUE(form.OpenTarget(env.path("target.s3db")));
    const CKadBDataManager *before = form.TargetManager();

    const QString missingDir = env.path("nowhere/x.s3db");
    EXPECT_FALSE(form.OpenTarget(missingDir));
    EXPECT_TRUE(sink.saw("Cannot load database '" + missingDir.toStdString() + "'. Directory doesn't exist!"));
    EXPECT_EQ(form.TargetManager(), before);

    QFile garbage(env.path("garbage.s3db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    sink.messages.clear();
    EXPECT_FALSE(form.OpenTarget(env.path("garbage.s3db")));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text.rfind("Cannot load database '", 0), 0u);
    EXPECT_EQ(form.TargetManager(), before);
}

// Bulk copies keep their prepared statements; the rows must come out the same
// and a refused row must not spoil the statements for the rows after it.
TEST_F(SyncTest, KeptStatementsWriteTheSameRowsAndSurviveARefusedRow)
{
    CKadPerson *anna = addPerson(*current, addGroup(*current, "Runners"), "Virtanen", "Anna", "F");
    ASSERT_TRUE(current->GetDatabase()->Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON Korvel725AstrandTests WHEN NEW.Supervisor = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'row refused'); END;"));
    {
        CKadWriteBatch batch(current->GetDatabase());
        ASSERT_NE(KadStore::StatementCache::Active(current->GetDatabase()), nullptr);
        EXPECT_TRUE(addAstrand(*current, anna, at(2020, 1, 1), "kept"));
        EXPECT_FALSE(addAstrand(*current, anna, at(2020, 1, 2), "refused"));
        EXPECT_TRUE(addAstrand(*current, anna, at(2020, 1, 3), "kept"));
        EXPECT_TRUE(batch.Finish());
    }
    EXPECT_EQ(KadStore::StatementCache::Active(current->GetDatabase()), nullptr);
    EXPECT_TRUE(addAstrand(*current, anna, at(2020, 1, 4), "own"));

    KadStore::Statement s(current->GetDatabase(),
                          "SELECT ID, Supervisor, Created, length(Data) FROM Korvel725AstrandTests ORDER BY ID");
    std::vector<std::tuple<int, std::string, double, int>> rowsRead;
    while (s.step() == KadStore::Statement::Step::Row)
        rowsRead.emplace_back(s.columnInt(0), s.columnText(1), s.columnDouble(2), s.columnInt(3));
    EXPECT_EQ(rowsRead, (std::vector<std::tuple<int, std::string, double, int>>{
                            {1, "kept", at(2020, 1, 1), 40}, {2, "kept", at(2020, 1, 3), 40}, {3, "own", at(2020, 1, 4), 40}}));
    EXPECT_TRUE(sink.saw("row refused"));
}

// Inside a copy's transaction the next ID of a table is taken from the
// copy's own last insert instead of asking for MAX(ID) again; what is
// remembered ends with the transaction and with rows rolled back, so the IDs
// stay those MAX(ID)+1 gives.
TEST_F(SyncTest, TheNextIdIsRememberedOnlyWhileItsTransactionHoldsTheRows)
{
    CKadDatabase_BDE *db = current->GetDatabase();
    CKadPerson *anna = addPerson(*current, addGroup(*current, "Runners"), "Virtanen", "Anna", "F");
    const char *table = "Korvel725AstrandTests";
    auto ids = [&] {
        KadStore::Statement s(db, "SELECT ID FROM Korvel725AstrandTests ORDER BY ID");
        std::vector<int> out;
        while (s.step() == KadStore::Statement::Step::Row)
            out.push_back(s.columnInt(0));
        return out;
    };
    {
        CKadWriteBatch batch(db);
        KadStore::StatementCache *cache = KadStore::StatementCache::Active(db);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->NextIdAfterOwnInsert(table), 0);
        ASSERT_TRUE(addAstrand(*current, anna, at(2020, 1, 1)));
        ASSERT_TRUE(addAstrand(*current, anna, at(2020, 1, 2)));
        EXPECT_EQ(cache->NextIdAfterOwnInsert(table), 3);
        EXPECT_EQ(cache->NextIdAfterOwnInsert("Korvel725WHOTests"), 0);
        ASSERT_TRUE(batch.Finish());
        EXPECT_EQ(cache->NextIdAfterOwnInsert(table), 0) << "the transaction has ended";
    }
    {
        // Rows taken back free their IDs for the next rows.
        KadStore::StatementCache cache(db);
        ASSERT_TRUE(db->Exec("BEGIN IMMEDIATE;"));
        ASSERT_TRUE(addAstrand(*current, anna, at(2020, 1, 3)));
        EXPECT_EQ(cache.NextIdAfterOwnInsert(table), 4);
        {
            KadStore::WriteTransaction inner(db);
            ASSERT_TRUE(inner.isOpen());
            inner.rollback();
        }
        EXPECT_EQ(cache.NextIdAfterOwnInsert(table), 0);
        ASSERT_TRUE(db->Exec("ROLLBACK;"));
        ASSERT_TRUE(db->Exec("BEGIN IMMEDIATE;"));
        ASSERT_TRUE(addAstrand(*current, anna, at(2020, 1, 4)));
        // Another program's row, committed between two transactions of the
        // same cache, is not overwritten nor skipped.
        ASSERT_TRUE(db->Exec("COMMIT;"));
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(env.pathStd("current.s3db").c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other,
                               "INSERT INTO Korvel725AstrandTests (ID, PersonID, Created, Name, Supervisor, "
                               "AdditionalInfo) VALUES (4, 1, 45000.5, '', 'other', '')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        ASSERT_TRUE(db->Exec("BEGIN IMMEDIATE;"));
        EXPECT_EQ(cache.NextIdAfterOwnInsert(table), 0);
        ASSERT_TRUE(addAstrand(*current, anna, at(2020, 1, 5)));
        ASSERT_TRUE(db->Exec("COMMIT;"));
    }
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// A copy counts its rows for the change counter when it commits: the count
// in the file grows by exactly the rows added, as if each row had counted
// itself, and the counter's triggers are in place again afterwards, also
// after a copy that failed and was rolled back.
TEST_F(SyncTest, TheChangeCounterGrowsByTheRowsTheCopyAdded)
{
    fill(*target);
    // Opened again: the tables now exist, so the connections count changes.
    current.reset();
    target.reset();
    current = openManager(env.pathStd("current.s3db"), "Current");
    target = openManager(env.pathStd("target.s3db"), "Temp Kad Database");
    // As the other program reads it, from the file.
    auto counter = [&] {
        sqlite3 *other = nullptr;
        EXPECT_EQ(sqlite3_open_v2(env.pathStd("current.s3db").c_str(), &other, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(other, "SELECT n FROM counter_table", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(other);
        return n;
    };
    auto triggers = [&] {
        KadStore::Statement s(current->GetDatabase(),
                              "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_temp_master "
                              "WHERE type = 'trigger' ORDER BY name)");
        return s.step() == KadStore::Statement::Step::Row ? s.columnText(0) : std::string("?");
    };
    const std::string triggersBefore = triggers();
    ASSERT_NE(triggersBefore.find("Korvel725AstrandTests_counter_trigger_insert"), std::string::npos)
        << triggersBefore;
    const int before = counter();

    // During the copy the connection counts its own rows as they are
    // written, as the triggers did: its change count and the counter it
    // reads agree, so a look for the other program's changes finds none.
    int looks = 0, unchanged = 0;
    ASSERT_TRUE(KadSync::Run(*current, *target, true, false, [&](int, int, int, int) {
        ++looks;
        unchanged += current->GetDatabase()->IsUnchanged() ? 1 : 0;
    }));
    EXPECT_EQ(unchanged, looks);
    EXPECT_GT(looks, 1);
    EXPECT_EQ(counter() - before, 2 + 3 + 4) << "two groups, three persons and four tests";
    EXPECT_EQ(triggers(), triggersBefore);
    addGroup(*current, "Counted alone");
    EXPECT_EQ(counter() - before, 2 + 3 + 4 + 1);

    // A copy that fails leaves the count and the triggers as they were.
    CKadPerson *anna = target->FindPersonById(1);
    ASSERT_NE(anna, nullptr);
    ASSERT_TRUE(addAstrand(*target, anna, at(2021, 1, 1), "refused"));
    ASSERT_TRUE(current->GetDatabase()->Exec(
        "CREATE TRIGGER refuse AFTER INSERT ON Korvel725AstrandTests WHEN NEW.Supervisor = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'row refused'); END;"));
    EXPECT_FALSE(KadSync::Run(*current, *target, true, false, {}));
    EXPECT_EQ(counter() - before, 2 + 3 + 4 + 1);
    EXPECT_EQ(triggers(), triggersBefore);
    ASSERT_TRUE(current->GetDatabase()->Exec("DROP TRIGGER refuse;"));
    addGroup(*current, "Counted alone too");
    EXPECT_EQ(counter() - before, 2 + 3 + 4 + 2);
}

// The heart-rate curve of a test run with a strap travels with its test, in
// both directions and under the test's new ID; a test without one arrives
// without one.
TEST_F(SyncTest, AHeartRateCurveTravelsWithItsTest)
{
    fill(*current);
    const CKadPerson *anna = findPerson(*current, "Runners", "Virtanen", "Anna");
    ASSERT_NE(anna, nullptr);
    // The curve belongs to one of Anna's tests (ID 1 or 2 here); in the
    // target two tests of its own have taken those IDs.
    CKadGroup *swimmers = addGroup(*target, "Swimmers");
    CKadPerson *dora = addPerson(*target, swimmers, "Dahl", "Dora", "F");
    ASSERT_TRUE(addAstrand(*target, dora, at(2021, 5, 5)));
    ASSERT_TRUE(addAstrand(*target, dora, at(2021, 6, 6)));
    const CKadAstrand *withCurve = nullptr;
    for (const CKadAstrand &t : current->AstrandTestsOf(anna))
        if (t.GetCreated() == at(2020, 2, 1))
            withCurve = &t;
    ASSERT_NE(withCurve, nullptr);
    const HeartRateCurve curve{{0, 98}, {1, 99}, {2, 101}, {5, 118}, {359, 142}};
    const int sourceId = withCurve->GetID();
    ASSERT_TRUE(CKadHrCurveDataCtrl(current->GetDatabase())
                    .Write(TestKind::Astrand, sourceId, withCurve->GetCreated(), curve));

    ASSERT_TRUE(KadSync::Copy(*current, *target).Ok);
    ASSERT_TRUE(KadSync::Copy(*target, *current).Ok);
    reloadBoth();

    const CKadPerson *copiedAnna = findPerson(*target, "Runners", "Virtanen", "Anna");
    ASSERT_NE(copiedAnna, nullptr);
    CKadHrCurveDataCtrl targetCurves(target->GetDatabase());
    int withCurves = 0;
    for (const CKadAstrand &t : target->AstrandTestsOf(copiedAnna)) {
        const HeartRateCurve stored = targetCurves.Read(TestKind::Astrand, t.GetID(), t.GetCreated());
        if (t.GetCreated() == at(2020, 2, 1)) {
            EXPECT_NE(t.GetID(), sourceId) << "the test should arrive under a new ID";
            EXPECT_EQ(stored, curve);
            ++withCurves;
        } else {
            EXPECT_TRUE(stored.empty());
        }
    }
    EXPECT_EQ(withCurves, 1);
    // Dora's test came back to the current file without a curve; no other
    // curve was made on the way.
    EXPECT_EQ(MigrationTest::rows(current->GetDatabase(), CKadHrCurveDataCtrl::TableName), 1);
    EXPECT_EQ(MigrationTest::rows(target->GetDatabase(), CKadHrCurveDataCtrl::TableName), 1);
}

// The target has a table of the curves' name made by someone else: the tests
// are copied all the same, the curve is not, the table is named once and
// left as it was.
TEST_F(SyncTest, ACurveTableOfAnotherLayoutInTheTargetDoesNotStopTheCopy)
{
    fill(*current);
    const CKadPerson *anna = findPerson(*current, "Runners", "Virtanen", "Anna");
    ASSERT_NE(anna, nullptr);
    const std::size_t annasTests = current->AstrandTestsOf(anna).size();
    const CKadAstrand &t = current->AstrandTestsOf(anna).front();
    ASSERT_TRUE(CKadHrCurveDataCtrl(current->GetDatabase())
                    .Write(TestKind::Astrand, t.GetID(), t.GetCreated(), {{0, 90}, {1, 91}}));
    ASSERT_TRUE(target->GetDatabase()->Exec("CREATE TABLE KadHeartRateCurve (Owner TEXT, Note TEXT)"));
    ASSERT_TRUE(target->GetDatabase()->Exec("INSERT INTO KadHeartRateCurve VALUES ('someone', 'theirs')"));

    EXPECT_TRUE(KadSync::Copy(*current, *target).Ok) << ::testing::PrintToString(sink.texts());
    reloadBoth();
    const CKadPerson *copied = findPerson(*target, "Runners", "Virtanen", "Anna");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(target->AstrandTestsOf(copied).size(), annasTests);
    EXPECT_EQ(MigrationTest::rows(target->GetDatabase(), CKadHrCurveDataCtrl::TableName), 1);
    int named = 0;
    for (const std::string &text : sink.texts())
        if (text.find("KadHeartRateCurve") != std::string::npos) {
            ++named;
            EXPECT_NE(text.find(target->GetDatabase()->GetPath()), std::string::npos) << text;
            EXPECT_EQ(text.find("no such column"), std::string::npos) << text;
        }
    EXPECT_EQ(named, 1) << ::testing::PrintToString(sink.texts());
}

// The message about a curve table of another layout comes before the
// command takes the files: a box open inside the copy would hold the other
// program off for as long as it stays open.
TEST_F(SyncTest, AForeignCurveTableIsToldBeforeTheCommandHoldsTheFiles)
{
    fill(*current);
    ASSERT_TRUE(target->GetDatabase()->Exec("CREATE TABLE KadHeartRateCurve (Owner TEXT, Note TEXT)"));
    struct WatchingSink : RecordingSink {
        CKadDatabase_BDE *db = nullptr;
        bool toldInsideATransaction = false;
        void show(const std::string &text, const std::string &caption, Notify::Icon icon) override
        {
            RecordingSink::show(text, caption, icon);
            toldInsideATransaction |= sqlite3_get_autocommit(db->Handle()) == 0;
        }
    } box;
    box.db = target->GetDatabase();

    ASSERT_TRUE(KadSync::Run(*current, *target, false, true)) << ::testing::PrintToString(box.texts());
    ASSERT_EQ(box.messages.size(), 1u) << ::testing::PrintToString(box.texts());
    EXPECT_NE(box.messages[0].text.find("KadHeartRateCurve"), std::string::npos) << box.messages[0].text;
    EXPECT_FALSE(box.toldInsideATransaction);
    EXPECT_EQ(counts(*target), counts(*current)) << "the tests are copied all the same";
}

// A curve belongs to one test only; damaged bytes read as no curve, never as
// a wrong one.
TEST_F(SyncTest, ACurveIsFoundOnlyByItsTestsKeyAndDamagedBytesReadAsNone)
{
    fill(*current);
    const CKadPerson *anna = findPerson(*current, "Runners", "Virtanen", "Anna");
    const CKadAstrand &t = current->AstrandTestsOf(anna).front();
    CKadHrCurveDataCtrl curves(current->GetDatabase());
    ASSERT_TRUE(curves.Write(TestKind::Astrand, t.GetID(), t.GetCreated(), {{0, 90}}));
    // The same ID of another kind, or another Created under the ID, is
    // another test.
    EXPECT_TRUE(curves.Read(TestKind::WHO, t.GetID(), t.GetCreated()).empty());
    EXPECT_TRUE(curves.Read(TestKind::Astrand, t.GetID(), t.GetCreated() + 1.0).empty());
    EXPECT_EQ(curves.Read(TestKind::Astrand, t.GetID(), t.GetCreated()), (HeartRateCurve{{0, 90}}));
    ASSERT_TRUE(current->GetDatabase()->Exec("UPDATE KadHeartRateCurve SET Curve = X'0102030405'"));
    EXPECT_TRUE(curves.Read(TestKind::Astrand, t.GetID(), t.GetCreated()).empty());
    EXPECT_TRUE(sink.messages.empty());
}
