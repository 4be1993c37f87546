/*
 * Tests the auxiliary table controllers against a real database file from KadStoreTest, whose
 * fixed clock supplies the time taken as now. It covers the heart-rate factor table, the software
 * version rows and the TestReferences list. Each test builds controllers on the fixture's open db,
 * sets up rows with raw SQL where it needs a file another program wrote, and checks results both
 * through the controllers and by querying the file directly.
 */
#include "Ckadhrfactordatactrl.h"
#include "Ckadtestrefdatactrl.h"
#include "Ckadversiondatactrl.h"
#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <optional>

namespace {

using AuxTables = KadStoreTest;

TEST_F(AuxTables, ANewFactorTableHoldsTheDefaultRowsInOrder)
{
    CKadHrFactorDataCtrl hr(&db);
    // 141 to 221 inclusive is 81 values, so together with the bounds the count fits one row per
    // MaxHR.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725HrFactor"), 81);
    // group_concat without ORDER BY follows the table's scan order; comparing it with the sorted
    // list gives "1" only when the rows were stored in ascending MaxHR.
    EXPECT_EQ(scalar("SELECT group_concat(MaxHR) = (SELECT group_concat(MaxHR) FROM "
                     "(SELECT MaxHR FROM Korvel725HrFactor ORDER BY MaxHR)) FROM Korvel725HrFactor"),
              "1");
    EXPECT_EQ(scalarInt("SELECT MIN(MaxHR) FROM Korvel725HrFactor"), 141);
    EXPECT_EQ(scalarInt("SELECT MAX(MaxHR) FROM Korvel725HrFactor"), 221);
    // No factor between 0.96 and 1.00.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725HrFactor WHERE Factor > 0.961 AND Factor < 0.999"), 0);
}

TEST_F(AuxTables, LookupFactorGivesTheRowOrMinusOneWhenThereIsNone)
{
    CKadHrFactorDataCtrl hr(&db);
    struct Case {
        int maxHr;
        int age;
        double factor;
    };
    // 140 and 222 lie just outside 141..221: the lookup still returns true, keeps maxHr and sets
    // age and factor to -1.
    const Case cases[] = {
        {170, 50, 0.75}, {140, -1, -1.0}, {222, -1, -1.0}, {141, 79, 0.58}, {194, 26, 0.96},
        {195, 25, 1.00}, {205, 15, 1.05}, {206, 1, 1.06},  {221, 1, 1.13},  {182, 38, 0.85},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxHr);
        int maxHr = c.maxHr, age = 999;
        double factor = 999.0;
        EXPECT_TRUE(hr.LookupFactor(maxHr, age, factor));
        EXPECT_EQ(maxHr, c.maxHr);
        EXPECT_EQ(age, c.age);
        EXPECT_EQ(factor, c.factor); // the nearest double to the two-decimal value
    }
}

TEST_F(AuxTables, AnExistingFactorTableIsUsedAsItIsAndTheLastRowWins)
{
    // The table is made before the controller; its constructor adds no default rows to it, and
    // with two rows for 170 the later one is returned.
    exec(CKadHrFactorDataCtrl::CreateSql);
    exec("INSERT INTO Korvel725HrFactor VALUES (170, 40, 0.5), (170, 41, 0.6)");
    CKadHrFactorDataCtrl hr(&db);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725HrFactor"), 2);
    int maxHr = 170, age = 0;
    double factor = 0.0;
    ASSERT_TRUE(hr.LookupFactor(maxHr, age, factor));
    EXPECT_EQ(age, 41);
    EXPECT_EQ(factor, 0.6);

    db.Close(); // the table cannot be read: false, outputs untouched
    maxHr = 170, age = 7, factor = 7.0;
    EXPECT_FALSE(hr.LookupFactor(maxHr, age, factor));
    EXPECT_EQ(age, 7);
    EXPECT_EQ(factor, 7.0);
}

// The version row as each kind of file leaves it after the program has
// opened it.
TEST_F(AuxTables, TheVersionRowIsBroughtUpToDate)
{
    struct Case {
        const char *name;
        std::optional<std::string> stored; // none: no row for this program
        bool expectLastChangeNow;
    };
    const Case cases[] = {
        {"no row", std::nullopt, true},
        {"older version", "3.0.1.0", true},
        {"same version", KadVersion::FileVersion, false},
    };
    const TDateTime before = at(2020, 6, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file, so no row from an earlier case remains.
        db.Close();
        QFile::remove(QString::fromStdString(dbPath()));
        ASSERT_TRUE(db.Open(dbPath()));
        exec(CKadVersionDataCtrl::CreateSql);
        exec("INSERT INTO SoftwareVersion VALUES ('Korvel 725K Software', '1.2', 1.0, 1.0)");
        if (c.stored)
            exec("INSERT INTO SoftwareVersion VALUES ('Korvel 614K Software', " + KadSql::quoteLiteral(*c.stored)
                 + ", " + std::to_string(before) + ", " + std::to_string(before) + ")");
        // Created keeps a stored value and is now only for a new row; LastChange moves to now
        // unless the stored version already equals the program's.
        CKadVersionDataCtrl versions(&db);
        ASSERT_TRUE(versions.RecordVersion(KadNames::OwnSoftware, KadVersion::FileVersion));

        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM SoftwareVersion WHERE Software = 'Korvel 614K Software'"), 1);
        EXPECT_EQ(scalar("SELECT Version FROM SoftwareVersion WHERE Software = 'Korvel 614K Software'"), "3.0.4.0");
        const double created = scalarDouble("SELECT Created FROM SoftwareVersion WHERE Software = 'Korvel 614K Software'");
        const double last = scalarDouble("SELECT LastChange FROM SoftwareVersion WHERE Software = 'Korvel 614K Software'");
        EXPECT_DOUBLE_EQ(created, c.stored ? before : at(2024, 3, 1, 9, 30));
        EXPECT_DOUBLE_EQ(last, c.expectLastChangeNow ? at(2024, 3, 1, 9, 30) : before);
        std::string sibling;
        // The other program's row is left as it was.
        ASSERT_TRUE(versions.GetVersion(KadNames::SiblingSoftware, sibling));
        EXPECT_EQ(sibling, "1.2");
    }
}

TEST_F(AuxTables, TestTablesAreRegisteredOnlyWhereNobodyHasYet)
{
    exec(CKadTestrefDataCtrl::CreateSql);
    exec("INSERT INTO TestReferences VALUES (5, 1.0, 'Korvel 725K Software', 'Korvel725WHOTests')");
    // The data manager takes ownership of this connection, so file stays valid while dm lives; db
    // is a second connection to the same file.
    auto owned = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
    CKadDatabase_BDE *file = owned.get();
    ASSERT_TRUE(file->Open(dbPath()));
    CKadBDataManager dm(std::move(owned));
    // The pre-registered WHOTests row (ID 5) is kept and the two tables not yet listed get IDs 6
    // and 7; the second load finds all three and adds nothing.
    dm.SetDatabase(file); // a second load registers nothing more

    CKadTestrefDataCtrl refs(&db);
    std::vector<CKadTestref> rows;
    ASSERT_TRUE(refs.LoadRefs(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].GetTableName(), "Korvel725WHOTests");
    EXPECT_EQ(rows[0].GetSoftware(), "Korvel 725K Software");
    EXPECT_EQ(rows[1].GetID(), 6);
    EXPECT_EQ(rows[1].GetTableName(), "Korvel725AstrandTests");
    EXPECT_EQ(rows[1].GetSoftware(), "Korvel 614K Software");
    EXPECT_DOUBLE_EQ(rows[1].GetCreated(), at(2024, 3, 1, 9, 30));
    EXPECT_EQ(rows[2].GetID(), 7);
    EXPECT_EQ(rows[2].GetTableName(), "Korvel725YMCATests");
}

TEST_F(AuxTables, InsertRefKeepsAGivenCreatedAndPruneDropsMissingTables)
{
    CKadTestrefDataCtrl refs(&db);
    exec("CREATE TABLE OtherTests (ID integer, PersonID integer)");
    CKadTestref kept, gone;
    kept.SetSoftware("Other");
    kept.SetTableName("OtherTests");
    kept.SetCreated(at(2010, 1, 1));
    gone.SetSoftware("Other");
    gone.SetTableName("VanishedTests");
    // InsertRef writes back the new ID, counting from 1 in an empty table; an unset Created
    // becomes now.
    ASSERT_TRUE(refs.InsertRef(kept));
    ASSERT_TRUE(refs.InsertRef(gone));
    EXPECT_EQ(kept.GetID(), 1);
    EXPECT_DOUBLE_EQ(kept.GetCreated(), at(2010, 1, 1));
    EXPECT_EQ(gone.GetID(), 2);
    EXPECT_DOUBLE_EQ(gone.GetCreated(), at(2024, 3, 1, 9, 30));

    std::vector<CKadTestref> rows;
    ASSERT_TRUE(refs.LoadRefs(rows));
    // PruneRefs removes refs whose table is missing, both from the vector and from TestReferences.
    refs.PruneRefs(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].GetTableName(), "OtherTests");
    EXPECT_EQ(scalar("SELECT group_concat(TableName) FROM TestReferences"), "OtherTests");
}

// The table name in TestReferences was written by some other program. It is
// used as a name only: whatever it holds cannot become part of the statement.
TEST_F(AuxTables, PersonHasTestsTakesTheTableNameAsANameOnly)
{
    CKadTestrefDataCtrl refs(&db);
    exec("CREATE TABLE Groups (ID integer)");
    exec("INSERT INTO Groups VALUES (1)");
    exec("CREATE TABLE \"Odd\"\"Tests\" (ID integer, PersonID integer)");
    exec("INSERT INTO \"Odd\"\"Tests\" VALUES (1, 42)");
    CKadPerson p;
    p.SetID(42);
    CKadPerson other;
    other.SetID(43);

    struct Case {
        const char *table;
        const CKadPerson *person;
        bool expected;
    };
    // Each name must match a whole quoted table name; the two injection strings name no table, so
    // they give false even for a person with no tests.
    const Case cases[] = {
        {"Odd\"Tests", &p, true},   // a real table whose name holds a quote
        {"Odd\"Tests", &other, false},
        // Would read "SELECT * FROM Groups WHERE ? IS NOT NULL -- ..." if
        // pasted in, and find a row for anybody.
        {"Groups WHERE ? IS NOT NULL --", &other, false},
        {"Groups\" WHERE ? IS NOT NULL --", &other, false},
        {"Groups", &p, false}, // no PersonID column
        {"NoSuchTable", &p, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        CKadTestref ref;
        ref.SetTableName(c.table);
        EXPECT_EQ(refs.PersonHasTests(ref, *c.person), c.expected);
    }
    // Groups still holds its one row and no message was shown, so none of the names ran as SQL or
    // reported an error.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
