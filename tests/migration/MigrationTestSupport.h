/*
 * Shared helpers for the migration tests. `at` builds fixed timestamps. `openManager` opens a
 * database file and hands it to its own data manager. The `add*` helpers store a group, a person
 * or a test with fixed field values and record a test failure when storing fails. `rows` and
 * `counts` count table rows with direct SQL on the manager's database, so a test can check what
 * reached the file. `OldDatabaseTest` reloads the settings before it opens the manager, then gives
 * each test an empty directory for old tables and a working database.
 */
#pragma once

// Shared pieces of the import and synchronisation tests: database files in a
// temporary directory with a data manager each, records made in a line, and
// row counts read from the file behind the model's back.

#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddatactrls.h"
#include "ParamNames.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace MigrationTest {

// The time defaults to noon, so a call with only a date still gives a fixed timestamp; `addPerson`
// passes hour 0 for birth dates.
inline TDateTime at(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0)
{
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

// A data manager on its own file (the manager owns and closes the database).
inline std::unique_ptr<CKadBDataManager> openManager(const std::string &path, const char *name = "Test Database")
{
    // A failed `Open` is only recorded as a failed expectation; the manager is still built, and
    // the test goes on with it.
    auto db = std::make_unique<CKadDatabase_BDE>(name);
    EXPECT_TRUE(db->Open(path)) << path;
    return std::make_unique<CKadBDataManager>(std::move(db));
}

// Passes the manager's own database back to `SetDatabase`, so the work `SetDatabase` does for a
// database runs again on the same file.
inline void reload(CKadBDataManager &dm) { dm.SetDatabase(dm.GetDatabase()); }

// Parameterised tests are named by their cases' `what`.
using ::NameByWhat;

// Returns -1 when the count query gives no row. A statement that fails to prepare is reported with
// the database's last error, so a missing table shows up under its name.
inline int rows(CKadDatabase_BDE *db, const std::string &table)
{
    KadStore::Statement s(db, "SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(s.ok()) << table << ": " << db->LastError();
    return s.step() == KadStore::Statement::Step::Row ? s.columnInt(0) : -1;
}

// The defaulted `==` lets `EXPECT_EQ` compare all five counts at once, and `operator<<` below
// prints them when they differ.
struct Counts {
    int groups, persons, astrand, who, ymca;
    bool operator==(const Counts &) const = default;
};

// The table names are listed in the same order as the fields of `Counts`, because the braces fill
// the fields by position.
inline Counts counts(CKadBDataManager &dm)
{
    CKadDatabase_BDE *db = dm.GetDatabase();
    return {rows(db, "Groups"), rows(db, "Persons"), rows(db, "Korvel725AstrandTests"),
            rows(db, "Korvel725WHOTests"), rows(db, "Korvel725YMCATests")};
}

inline std::ostream &operator<<(std::ostream &os, const Counts &c)
{
    return os << "{groups " << c.groups << ", persons " << c.persons << ", astrand " << c.astrand << ", who "
              << c.who << ", ymca " << c.ymca << "}";
}

// The contact details are fixed, and the additional info is built from the name, e.g. "info of
// Runners", so each group's info is distinct. Returns the manager's stored copy, or null after a
// recorded failure.
inline CKadGroup *addGroup(CKadBDataManager &dm, const std::string &name, const std::string &contact = "Meier")
{
    CKadGroup g;
    g.SetName(name);
    g.SetContactLastName(contact);
    g.SetContactFirstName("Eva");
    g.SetContactPhone("555-1");
    g.SetContactEmail("eva@example.org");
    g.SetAdditionalInfo("info of " + name);
    CKadGroup *stored = dm.AddGroup(g);
    EXPECT_NE(stored, nullptr);
    return stored;
}

// Only the names, sex and birth date vary between calls; weight, height and town are the same for
// every person.
inline CKadPerson *addPerson(CKadBDataManager &dm, CKadGroup *group, const std::string &last,
                             const std::string &first, const std::string &sex = "M",
                             TDateTime born = at(1970, 5, 17, 0))
{
    CKadPerson p(group);
    p.SetLastName(last);
    p.SetFirstName(first);
    p.SetSex(sex);
    p.SetDateOfBirth(born);
    p.SetWeight(71500);
    p.SetHeight(178);
    p.SetTown("Espoo");
    CKadPerson *stored = dm.AddPerson(p);
    EXPECT_NE(stored, nullptr);
    return stored;
}

// Returns whatever `AddAstrandTest` returns, so the caller decides whether a refusal is expected.
// The data holds two rows of five values.
inline bool addAstrand(CKadBDataManager &dm, const CKadPerson *person, TDateTime created,
                       const std::string &supervisor = "Sup", const std::string &info = "")
{
    CKadAstrand t(person);
    t.SetCreated(created);
    t.SetSupervisor(supervisor);
    t.SetAdditionalInfo(info);
    t.SetName("A");
    t.SetWorkload(600);
    t.SetAcceptedHr(142);
    t.SetMisc(1);
    t.SetData({{120, 140, 0, 0, 0}, {60, 120, 7, 8, 9}});
    return dm.AddAstrandTest(t, false);
}

inline bool addWho(CKadBDataManager &dm, const CKadPerson *person, TDateTime created,
                   const std::string &supervisor = "Sup")
{
    CKadWHO t(person);
    t.SetCreated(created);
    t.SetSupervisor(supervisor);
    t.SetPower1(50);
    t.SetPower2(100);
    t.SetRate1(110);
    return dm.AddWHOTest(t, false);
}

inline bool addYmca(CKadBDataManager &dm, const CKadPerson *person, TDateTime created,
                    const std::string &supervisor = "Sup")
{
    CKadYMCA t(person);
    t.SetCreated(created);
    t.SetSupervisor(supervisor);
    t.SetPassed3(true);
    t.SetWorkload2(450);
    t.SetRate3(150);
    return dm.AddYMCATest(t, false);
}

// A working database and an empty directory for the old Paradox tables.
class OldDatabaseTest : public ::testing::Test {
protected:
    // Settings are reloaded before the manager opens its file. The old-table directory is created
    // but left empty, so each test writes only the tables it needs.
    void SetUp() override
    {
        Settings::Instance().Reload();
        oldDir = env.path("KadDB20");
        ASSERT_TRUE(QDir().mkpath(oldDir));
        dm = openManager(env.pathStd("kad.s3db"), "Kad Database v.3.0");
    }

    // The import's table prefix: the directory with its trailing separator.
    std::string prefix() const { return (oldDir + "/").toStdString(); }

    TestEnv env;
    RecordingSink sink;
    QString oldDir;
    std::unique_ptr<CKadBDataManager> dm;
};

// The stored person of a group (by group name) and names, or null.
inline CKadPerson *findPerson(CKadBDataManager &dm, const std::string &group, const std::string &last,
                              const std::string &first)
{
    // Every group with the given name is searched, and the first person whose last and first name
    // both match is returned.
    for (CKadGroup &g : dm.GetGroups()) {
        if (g.GetName() != group)
            continue;
        for (CKadPerson &p : g.GetMembers())
            if (p.GetLastName() == last && p.GetFirstName() == first)
                return &p;
    }
    return nullptr;
}

} // namespace MigrationTest
