// The commands on a real database file, with the other program (a second
// process) writing at the instant before a command writes: it removes the
// record the user was shown, or removes it and stores another under the
// same ID with another Created. Nothing may then be written over the other
// program's record; the command hands back "changed elsewhere" and
// announces that the model is out of date. Without the other program the
// change is written and announced. The commands never show anything.

#include "../database/kad_store_fixture.h"

#include "KadCommands.h"
#include "KadDatabaseOwner.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the other program does just before the command writes.
enum class Sibling { Nothing, Removes, Replaces };
// The record it does that to.
enum class Target { Group, Person, Test, OtherGroup };

// Fixture on a real database file holding the groups Team and Other, Alice in Team, and one
// Astrand test of Alice. It keeps the keys of all four records, starts the container with that
// test, and records each KadChanges signal as a string in announced, so a test can compare what
// was announced, and in what order, as one vector.
class CommandsOnAFile : public KadStoreTest {
public:
    void SetUp() override
    {
        KadStoreTest::SetUp();
        ASSERT_TRUE(owner.Open(dbPath()));
        ASSERT_TRUE(owner.Reload()); // tables exist: the change counter goes on
        CKadGroup g;
        g.SetName("Team");
        // AddGroup hands back the stored group, or null when storing failed; the keys below are
        // taken from the stored records, so every add must have gone through.
        CKadGroup *group = manager.AddGroup(g);
        ASSERT_NE(group, nullptr);
        g = CKadGroup();
        g.SetName("Other");
        CKadGroup *other = manager.AddGroup(g);
        ASSERT_NE(other, nullptr);
        // The person is built for the stored group, which ties Alice to Team.
        CKadPerson p(group);
        p.SetFirstName("Alice");
        p.SetLastName("Aho");
        CKadPerson *alice = manager.AddPerson(p);
        ASSERT_NE(alice, nullptr);
        CKadAstrand t(alice);
        t.SetSupervisor("Eva");
        t.SetWorkload(600);
        ASSERT_TRUE(manager.AddAstrandTest(t, false));
        // The keys are taken after the adds, so they carry the IDs the store gave out; the cases
        // read the IDs from here instead of assuming numbers.
        groupKey = KadRecordKey::Of(group);
        otherKey = KadRecordKey::Of(other);
        personKey = KadRecordKey::Of(alice);
        testKey = KadRecordKey::Of(t);
        // The container starts with exactly one entry, which the sibling cases and the
        // container-file test check later.
        commands.Container.AddTest(TestKind::Astrand, testKey.ID);

        // Each slot below copies this lambda, and every copy writes through this fixture's
        // announced vector.
        const auto note = [this](std::string what) { announced.push_back(std::move(what)); };
        KadChanges &c = commands.Changes;
        QObject::connect(&c, &KadChanges::groupChanged, [note](int id) { note("group " + std::to_string(id)); });
        QObject::connect(&c, &KadChanges::groupRemoved,
                         [note](int id) { note("group removed " + std::to_string(id)); });
        QObject::connect(&c, &KadChanges::personChanged, [note](int id) { note("person " + std::to_string(id)); });
        QObject::connect(&c, &KadChanges::personMoved, [note](int id, int from, int to) {
            note("person moved " + std::to_string(id) + " " + std::to_string(from) + "->" + std::to_string(to));
        });
        QObject::connect(&c, &KadChanges::personRemoved, [note](int id, int group) {
            note("person removed " + std::to_string(id) + " from " + std::to_string(group));
        });
        QObject::connect(&c, &KadChanges::testsChanged, [note](int id) { note("tests of " + std::to_string(id)); });
        QObject::connect(&c, &KadChanges::containerChanged, [note] { note("container"); });
        QObject::connect(&c, &KadChanges::reset, [note] { note("reset"); });
        // Anything shown during setup is dropped here, so the tests can demand that the commands
        // themselves show nothing.
        sink.messages.clear();
    }

    // Both groups share one table; the test case leaves the switch and takes the Astrand table, so
    // every path returns a name.
    static const char *TableOf(Target t)
    {
        switch (t) {
        case Target::Group:
        case Target::OtherGroup:
            return CGroupKadDataCtrl::TableName;
        case Target::Person:
            return CPersonKadDataCtrl::TableName;
        case Target::Test:
            break;
        }
        return KadTestKinds::Of(TestKind::Astrand).Table;
    }
    // Same shape as TableOf: each target maps to the ID kept in SetUp, and the test case falls
    // through to the test key.
    int IdOf(Target t) const
    {
        switch (t) {
        case Target::Group:
            return groupKey.ID;
        case Target::OtherGroup:
            return otherKey.ID;
        case Target::Person:
            return personKey.ID;
        case Target::Test:
            break;
        }
        return testKey.ID;
    }

    // The other program, a process of its own, on the same file.
    void siblingWrites(Sibling what, Target target)
    {
        // With Nothing no SQL runs, and the file stays as the command found it.
        if (what == Sibling::Nothing)
            return;
        const QString table = QString::fromLatin1(TableOf(target));
        const QString id = QString::number(IdOf(target));
        // For example, person ID 1 gives "DELETE FROM <persons table> WHERE ID = 1;", the whole
        // SQL for Removes.
        QString sql = QStringLiteral("DELETE FROM %1 WHERE ID = %2;").arg(table, id);
        if (what == Sibling::Replaces)
            // Another record under the freed ID: every column as before but
            // Created, so that only ID and Created together tell them apart.
            sql = QStringLiteral("CREATE TEMP TABLE theirs AS SELECT * FROM %1 WHERE ID = %2; %3 "
                                 "UPDATE theirs SET Created = Created + 1; INSERT INTO %1 SELECT * FROM theirs;")
                      .arg(table, id, sql);
        // The SQL runs in a second process on the same file. A fatal assertion here ends only this
        // helper, so the test goes on and then fails on its later checks.
        ASSERT_EQ(runSibling({QStringLiteral("exec"), QString::fromStdString(dbPath()), sql}), 0);
    }

    // Every row of the tables a command may write, every column quoted.
    std::string fileContents()
    {
        // Each row becomes "table|col|col…", with NULL written out and rows ordered by ID. Two
        // reads are then equal as strings only when no row of these tables changed.
        std::string all;
        for (const char *table :
             {CGroupKadDataCtrl::TableName, CPersonKadDataCtrl::TableName, KadTestKinds::Of(TestKind::Astrand).Table}) {
            sqlite3_stmt *s = nullptr;
            const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY ID";
            // A failed prepare is reported but does not end the test; that table then adds no
            // rows.
            EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
            while (sqlite3_step(s) == SQLITE_ROW) {
                all += table;
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
                    all += "|" + (t ? std::string(t) : std::string("NULL"));
                }
                all += "\n";
            }
            sqlite3_finalize(s);
        }
        return all;
    }

    // Declaration order matters: the manager is built before owner and commands, which take it by
    // reference in their initialisers.
    CKadBDataManager manager;
    KadDatabaseOwner owner{manager};
    KadCommands commands{manager};
    KadRecordKey groupKey, otherKey, personKey, testKey;
    std::vector<std::string> announced;
};

// One command under test, with the record it relies on and the checks for a run that went through.
struct CommandCase {
    const char *name;
    Target target;
    Sibling sibling;
    // The command, as a window calls it after its dialog or question.
    std::function<KadCommandResult(CommandsOnAFile &, KadCommands &)> run;
    // What it announces when it went through ({} when the other program
    // wrote first: then only "reset").
    std::function<std::vector<std::string>(const CommandsOnAFile &)> announced;
    // SQL whose first column reads 1 once the change is in the file.
    std::function<std::string(const CommandsOnAFile &)> written;
};

// Hands back the fixture unchanged as const, so the cases read keys without being able to change
// them.
const CommandsOnAFile &keys(const CommandsOnAFile &f) { return f; }
std::string str(int i) { return std::to_string(i); }

// A group with only its name set, used as the edit passed to EditGroup.
CKadGroup Named(const char *name)
{
    CKadGroup g;
    g.SetName(name);
    return g;
}

// Seven commands. Each written query returns 1 only when the command's change is in the file.
const CommandCase kCommands[] = {
    {"EditGroup", Target::Group, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.EditGroup(keys(f).groupKey, Named("Renamed")); },
     [](const CommandsOnAFile &f) { return std::vector<std::string>{"group " + str(keys(f).groupKey.ID)}; },
     [](const CommandsOnAFile &f) {
         return "SELECT COUNT(*) FROM Groups WHERE Name = 'Renamed' AND ID = " + str(keys(f).groupKey.ID);
     }},
    {"AddPerson", Target::Group, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) {
         CKadPerson p;
         p.SetFirstName("Carl");
         p.SetLastName("Cole");
         return c.GroupsPersons.AddPerson(keys(f).groupKey, p);
     },
     [](const CommandsOnAFile &f) { return std::vector<std::string>{"person " + str(keys(f).personKey.ID + 1)}; },
     [](const CommandsOnAFile &f) {
         return "SELECT COUNT(*) FROM Persons WHERE LastName = 'Cole' AND GroupID = " + str(keys(f).groupKey.ID);
     }},
    {"EditPerson", Target::Person, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) {
         CKadPerson p;
         p.SetFirstName("Alice");
         p.SetLastName("Berg");
         return c.GroupsPersons.EditPerson(keys(f).personKey, p);
     },
     [](const CommandsOnAFile &f) { return std::vector<std::string>{"person " + str(keys(f).personKey.ID)}; },
     [](const CommandsOnAFile &f) {
         return "SELECT COUNT(*) FROM Persons WHERE LastName = 'Berg' AND ID = " + str(keys(f).personKey.ID);
     }},
    {"MovePerson", Target::Person, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.MovePerson(keys(f).personKey, keys(f).otherKey); },
     [](const CommandsOnAFile &f) {
         return std::vector<std::string>{"person moved " + str(keys(f).personKey.ID) + " " + str(keys(f).groupKey.ID)
                                         + "->" + str(keys(f).otherKey.ID)};
     },
     [](const CommandsOnAFile &f) {
         // Alice is the only person, so Other counts 1 only once she has moved there.
         return "SELECT COUNT(*) FROM Persons WHERE GroupID = " + str(keys(f).otherKey.ID);
     }},
    {"RemovePerson", Target::Person, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.RemovePerson(keys(f).personKey); },
     [](const CommandsOnAFile &f) {
         // The vector is compared in order: the container's change comes before the person's
         // removal.
         return std::vector<std::string>{"container",
                                         "person removed " + str(keys(f).personKey.ID) + " from " + str(keys(f).groupKey.ID)};
     },
     [](const CommandsOnAFile &) {
         // Reads 1 only when both tables are empty, so removing Alice must take her Astrand test
         // with her.
         return std::string("SELECT (SELECT COUNT(*) FROM Persons) + (SELECT COUNT(*) FROM Korvel725AstrandTests) = 0");
     }},
    {"RemoveGroup", Target::Group, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.RemoveGroup(keys(f).groupKey); },
     [](const CommandsOnAFile &f) {
         return std::vector<std::string>{"container", "group removed " + str(keys(f).groupKey.ID)};
     },
     [](const CommandsOnAFile &f) {
         // The group row must be gone, and so must every person, since Alice was Team's only
         // member.
         return "SELECT (SELECT COUNT(*) FROM Groups WHERE ID = " + str(keys(f).groupKey.ID)
                + ") + (SELECT COUNT(*) FROM Persons) = 0";
     }},
    {"RemoveTest", Target::Test, Sibling::Nothing,
     [](CommandsOnAFile &f, KadCommands &c) { return c.Tests.RemoveTest(TestKind::Astrand, keys(f).testKey); },
     [](const CommandsOnAFile &f) {
         return std::vector<std::string>{"container", "tests of " + str(keys(f).personKey.ID)};
     },
     [](const CommandsOnAFile &) { return std::string("SELECT COUNT(*) = 0 FROM Korvel725AstrandTests"); }},
};

// Each command with the other program removing or replacing each record the
// command proves, and once without it.
struct Combination {
    const CommandCase *command;
    Target target;
    Sibling sibling;
    std::string name;
};

// Lets gtest print a combination by its name instead of its raw bytes.
void PrintTo(const Combination &c, std::ostream *os) { *os << c.name; }

// Builds one Alone case per command, plus Removes and Replaces for each target. MovePerson, with
// targets Person and OtherGroup, gives 1 + 2×2 = 5; the seven commands give 25 cases in all.
std::vector<Combination> Combinations()
{
    std::vector<Combination> out;
    for (const CommandCase &c : kCommands) {
        std::vector<Target> targets{c.target};
        // The move proves the target group as well; the person's removal
        // with its group's members also proves each member.
        if (std::string(c.name) == "MovePerson")
            targets.push_back(Target::OtherGroup);
        if (std::string(c.name) == "RemoveGroup")
            targets.push_back(Target::Person);
        // The target is unused here, because siblingWrites returns at once for Nothing.
        out.push_back({&c, c.target, Sibling::Nothing, std::string(c.name) + "_Alone"});
        for (Target t : targets)
            for (Sibling s : {Sibling::Removes, Sibling::Replaces}) {
                const char *what = s == Sibling::Removes ? "_Removes" : "_Replaces";
                const char *which = t == Target::Group        ? "Group"
                                    : t == Target::OtherGroup ? "TargetGroup"
                                    : t == Target::Person     ? "Person"
                                                              : "Test";
                // Names such as "MovePerson_SiblingThenReplacesTargetGroup" are unique, which the
                // name generator at instantiation needs.
                out.push_back({&c, t, s, std::string(c.name) + "_SiblingThen" + what + which});
            }
    }
    return out;
}

class EachCommand : public CommandsOnAFile, public ::testing::WithParamInterface<Combination> {};

TEST_P(EachCommand, WritesAndAnnouncesOrLeavesTheOtherProgramsRecordAlone)
{
    const Combination &c = GetParam();
    std::string before;
    // The other program writes once the command has found its records in the
    // model, just before the command's write.
    const auto sibling = [&] {
        siblingWrites(c.sibling, c.target);
        before = fileContents();
    };
    // Each case runs only one of the two command groups, so both get the hook.
    commands.GroupsPersons.SetBeforeWrite(sibling);
    commands.Tests.SetBeforeWrite(sibling);
    // Anything announced before the command runs is cleared, so only the command's announcements
    // are compared.
    announced.clear();

    const KadCommandResult result = c.command->run(*this, commands);

    EXPECT_TRUE(sink.messages.empty()) << "a command shows nothing: " << ::testing::PrintToString(sink.texts());
    if (c.sibling == Sibling::Nothing) {
        EXPECT_TRUE(result.Done);
        // gtest evaluates the streamed message only when the check fails, so front() is called
        // only when Problems is not empty.
        EXPECT_TRUE(result.Problems.empty()) << result.Problems.list().front().text;
        EXPECT_EQ(announced, c.command->announced(*this));
        EXPECT_EQ(scalarInt(c.command->written(*this)), 1) << c.command->written(*this);
        // A command that went through must leave no reload pending.
        EXPECT_FALSE(manager.ReloadWanted());
        return;
    }
    EXPECT_FALSE(result.Done);
    // Exactly one problem is allowed, and it must be the changed-elsewhere text with a warning
    // icon.
    ASSERT_EQ(result.Problems.list().size(), 1u);
    EXPECT_EQ(result.Problems.list().front(),
              (KadProblem{KadStore::ChangedElsewhereText, Notify::Icon::Warning, {}}));
    EXPECT_EQ(fileContents(), before) << "nothing written over what the other program left";
    // Only "reset" is announced; no change to the refused record is announced.
    EXPECT_EQ(announced, std::vector<std::string>{"reset"});
    EXPECT_TRUE(manager.ReloadWanted());
    // Even when the other program removed the test, the container still holds its single entry
    // after the refusal.
    EXPECT_EQ(commands.Container.Container().Size(), 1u) << "the container keeps its entry";
}

// Each case is named after the combination, for example "EditGroup_Alone".
INSTANTIATE_TEST_SUITE_P(Sibling, EachCommand, ::testing::ValuesIn(Combinations()),
                         [](const ::testing::TestParamInfo<Combination> &info) { return info.param.name; });

// The model was read again while the window's question or dialog was open,
// and now holds the other program's record under the ID the user was shown:
// the commands find that out before anything is written.
struct ReloadedCase {
    const char *name;
    Target target;
    std::function<KadCommandResult(CommandsOnAFile &, KadCommands &)> run;
};

void PrintTo(const ReloadedCase &c, std::ostream *os) { *os << c.name; }

class AfterAReload : public CommandsOnAFile, public ::testing::WithParamInterface<ReloadedCase> {};

TEST_P(AfterAReload, ARecordReplacedUnderItsIdIsLeftAlone)
{
    // The replacement happens first, and the reload then brings the replacing record, with its
    // other Created, into the model under the ID the user was shown.
    siblingWrites(Sibling::Replaces, GetParam().target);
    // The refresh step reads the model again while the window waits.
    ASSERT_TRUE(owner.Reload());
    const std::string before = fileContents();
    announced.clear();

    const KadCommandResult result = GetParam().run(*this, commands);

    EXPECT_FALSE(result.Done);
    EXPECT_EQ(result.Status().problem().text, KadStore::ChangedElsewhereText);
    EXPECT_EQ(fileContents(), before);
    // Only "reset" may be announced here, and announcing nothing passes too.
    for (const std::string &a : announced)
        EXPECT_EQ(a, "reset");
    EXPECT_TRUE(sink.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reloaded, AfterAReload,
    ::testing::Values(
        ReloadedCase{"MovePerson", Target::Person,
                     [](CommandsOnAFile &f, KadCommands &c) {
                         return c.GroupsPersons.MovePerson(keys(f).personKey, keys(f).otherKey);
                     }},
        ReloadedCase{"MoveIntoGroup", Target::OtherGroup,
                     [](CommandsOnAFile &f, KadCommands &c) {
                         return c.GroupsPersons.MovePerson(keys(f).personKey, keys(f).otherKey);
                     }},
        ReloadedCase{"AddPerson", Target::Group,
                     [](CommandsOnAFile &f, KadCommands &c) {
                         CKadPerson p;
                         p.SetLastName("Cole");
                         return c.GroupsPersons.AddPerson(keys(f).groupKey, p);
                     }},
        ReloadedCase{"RemoveGroup", Target::Group,
                     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.RemoveGroup(keys(f).groupKey); }},
        ReloadedCase{"RemovePerson", Target::Person,
                     [](CommandsOnAFile &f, KadCommands &c) { return c.GroupsPersons.RemovePerson(keys(f).personKey); }},
        ReloadedCase{"RemoveTest", Target::Test,
                     [](CommandsOnAFile &f, KadCommands &c) {
                         return c.Tests.RemoveTest(TestKind::Astrand, keys(f).testKey);
                     }}),
    [](const ::testing::TestParamInfo<ReloadedCase> &info) { return std::string(info.param.name); });

// The refusal comes from the data manager, not from a change elsewhere. Its messages come back in
// order, and the file and the announcements stay untouched.
TEST_F(CommandsOnAFile, ARefusalOfTheDataManagerIsHandedBackInOrderWithItsIcon)
{
    // A third program keeps a test of Alice in a table of its own: she may
    // not go, and neither may her group.
    exec("CREATE TABLE RowerTests (ID integer, PersonID integer)");
    // Alice's ID is put in the foreign table, so she counts as having a test elsewhere.
    exec("INSERT INTO RowerTests VALUES (1, " + std::to_string(personKey.ID) + ")");
    // MAX(ID)+1 gives the reference row an ID no other row uses; the TableName column points the
    // reference at RowerTests.
    exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES ((SELECT MAX(ID)+1 FROM "
         "TestReferences), 1.0, 'Korvel 640 Rower', 'RowerTests')");
    const std::string before = fileContents();
    announced.clear();

    const KadCommandResult result = commands.GroupsPersons.RemoveGroup(groupKey);

    EXPECT_FALSE(result.Done);
    // The first problem is the person's message and the second is the abort text, in that order.
    ASSERT_EQ(result.Problems.list().size(), 2u);
    EXPECT_EQ(result.Problems.list()[0].text, "Person 'Alice Aho'\nhas test(s) in the 'Korvel 640 Rower'.\n\n"
                                              "Please first remove test(s) from the other software.");
    EXPECT_EQ(result.Problems.list()[1].text, "ERROR_REMOVING_PERSON_ABORTED");
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(fileContents(), before);
    // A refusal announces nothing, not even "reset".
    EXPECT_TRUE(announced.empty()) << ::testing::PrintToString(announced);
}

// Runs the container steps in turn, each with the size expected after it and whether it announces
// "container".
TEST_F(CommandsOnAFile, TheContainerAnnouncesWhatChangesItsEntries)
{
    ContainerCommands &box = commands.Container;
    announced.clear();
    // A step that leaves the size unchanged is expected to announce nothing.
    const struct {
        const char *name;
        std::function<void()> run;
        std::size_t size;
        bool announced;
    } steps[] = {
        {"clear", [&] { box.Clear(); }, 0, true},
        {"unknown test", [&] { EXPECT_FALSE(box.AddTest(TestKind::WHO, testKey.ID)); }, 0, false},
        {"test", [&] { EXPECT_TRUE(box.AddTest(TestKind::Astrand, testKey.ID)); }, 1, true},
        {"person", [&] { box.AddTestsOfPerson(personKey.ID); }, 2, true},
        {"group without tests", [&] { box.AddTestsOfGroup(otherKey.ID); }, 2, false},
        {"group", [&] { box.AddTestsOfGroup(groupKey.ID); }, 3, true},
        {"prune, all stored", [&] { EXPECT_EQ(box.Prune(), 0); }, 3, false},
        {"remove", [&] { box.RemoveTest(TestKind::Astrand, testKey.ID); }, 0, true},
    };
    // Trace: 1→0 on clear; the WHO add is refused; then 1, 2, 2 (Other has no tests), 3, and 3
    // again after a prune that drops none; the final remove takes all three to 0 with one
    // announcement.
    for (const auto &s : steps) {
        announced.clear();
        s.run();
        EXPECT_EQ(box.Container().Size(), s.size) << s.name;
        // A step that changes the container announces it exactly once.
        EXPECT_EQ(announced, s.announced ? std::vector<std::string>{"container"} : std::vector<std::string>{})
            << s.name;
    }
}

// The saved container file is read back after the other program deleted the test. The entry whose
// test is gone is dropped without any message.
TEST_F(CommandsOnAFile, TheContainerFileKeepsTheEntriesWhoseTestsAreStored)
{
    const QString path = env.path(QStringLiteral("container.txt"));
    ContainerCommands &box = commands.Container;
    ASSERT_EQ(box.Container().Size(), 1u);
    // With the test stored, saving reports no unusable entries and an ok status.
    const ContainerCommands::Saved saved = box.Save(path);
    EXPECT_TRUE(saved.Unusable.isEmpty());
    EXPECT_TRUE(saved.Status.ok());

    // The other program removes the test before the next start.
    ASSERT_EQ(runSibling({QStringLiteral("exec"), QString::fromStdString(dbPath()),
                          QStringLiteral("DELETE FROM Korvel725AstrandTests;")}),
              0);
    // The model is read again before Load, so it no longer holds the deleted test.
    ASSERT_TRUE(owner.Reload());
    const ContainerCommands::Loaded loaded = box.Load(path);
    // Exactly one entry is dropped, and dropping it counts as no problem.
    EXPECT_EQ(loaded.Dropped, 1);
    EXPECT_TRUE(loaded.Problems.empty());
    EXPECT_TRUE(box.Container().Empty());
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
