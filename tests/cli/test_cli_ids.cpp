// A damaged file whose IDs this program cannot use: IDs beyond 32 bits and
// IDs that several rows share. Those rows are named on standard error and
// left out; no test is listed under another person, and info counts what
// the export lists.

#include "CliFixture.h"
#include "CsvExport.h"

#include <map>
#include <set>

using namespace CliTest;

namespace {

QString field(const QStringList &row, const char *column)
{
    const qsizetype i = CsvExport::Columns().indexOf(QLatin1String(column));
    return i >= 0 && i < row.size() ? row[i] : QString();
}

class CliIdTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        makeFixtureDatabase(dbPath);
    }

    std::vector<QStringList> exportRows(Result &r)
    {
        r = run({"export-csv", "--db", dbPath});
        bool ok = false;
        auto rows = parseCsv(QString::fromStdString(r.out), ok);
        EXPECT_TRUE(ok) << r.out;
        if (!rows.empty())
            rows.erase(rows.begin()); // the header
        return rows;
    }

    qint64 idOf(CKadDatabase_BDE &db, const std::string &sql)
    {
        KadStore::Statement s(&db, sql);
        EXPECT_EQ(s.step(), KadStore::Statement::Step::Row) << sql;
        return s.columnInt(0);
    }
};

TEST_F(CliIdTest, UnusableAndSharedIdsAreNamedAndLeftOut)
{
    Result sound;
    const std::vector<QStringList> before = exportRows(sound);
    ASSERT_EQ(sound.code, 0) << sound.err;

    qint64 anna = 0, joerg = 0, annaAstrand = 0, cayYmca = 0;
    {
        CKadDatabase_BDE db("Damage");
        ASSERT_TRUE(db.Open(dbPath.toStdString()));
        anna = idOf(db, "SELECT ID FROM Persons WHERE LastName = 'Virtanen'");
        joerg = idOf(db, "SELECT ID FROM Persons WHERE FirstName = 'J\xF6rg'");
        annaAstrand = idOf(db, "SELECT ID FROM Korvel725AstrandTests WHERE PersonID = " + std::to_string(anna));
        cayYmca = idOf(db, "SELECT t.ID FROM Korvel725YMCATests t JOIN Persons p ON p.ID = t.PersonID "
                           "WHERE p.LastName = 'Carlsson'");
        // Cut to 32 bits, the new IDs would be Anna's and her test's.
        ASSERT_EQ(anna, 1);
        const std::string wide = std::to_string((qint64(1) << 32) + anna);
        const std::string wideTest = std::to_string((qint64(1) << 32) + annaAstrand);
        const std::string sql =
            // A person beyond 32 bits in Anna's group, with a WHO test.
            "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth, Height, Weight, Created) "
            "SELECT " + wide + ", 'Wide', 'Walter', GroupID, 'M', 30000, 180, 80000, 40000 FROM Persons "
            "WHERE ID = 1;"
            "INSERT INTO Korvel725WHOTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, PersonWeight,"
            " MaxHeartRate, Power1, Power2, Power3, Rate1, Rate2, Rate3, Misc, BorgOn) "
            "VALUES (100, " + wide + ", 41000, 'w', 'Sup', '', 80, 185, 50, 100, 150, 100, 120, 140, 0, 0);"
            // An Astrand test of Anna whose ID is beyond 32 bits.
            "INSERT INTO Korvel725AstrandTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, "
            "PersonWeight, MaxHeartRate, Workload, AcceptedHr, Misc, BorgOn) "
            "VALUES (" + wideTest + ", 1, 41000, 'a', 'Sup', '', 60, 190, 600, 150, 1, 0);"
            // Tables written without their key, so that rows can share an ID:
            // a second person with Joerg's ID, a second YMCA test with Cay's.
            "ALTER TABLE Persons RENAME TO PersonsKeyed;"
            "CREATE TABLE Persons ( ID integer not null, LastName varchar(75), FirstName varchar(50), "
            "StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country varchar(50), Phone "
            "varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth double, Height integer, "
            "Weight integer, Created double, AdditionalInfo text);"
            "INSERT INTO Persons SELECT * FROM PersonsKeyed; DROP TABLE PersonsKeyed;"
            "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth, Height, Weight, Created) "
            "SELECT ID, 'Doppel', 'Dora', GroupID, 'F', 30000, 170, 60000, 40000 FROM Persons WHERE ID = "
            + std::to_string(joerg) + ";"
            "ALTER TABLE Korvel725YMCATests RENAME TO YmcaKeyed;"
            "CREATE TABLE Korvel725YMCATests ( ID integer not null, PersonID integer, Created double, Name "
            "varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, MaxHeartRate integer, "
            "Passed3 boolean, Workload2 integer, Workload3 integer, Rate1 integer, Rate2 integer, Rate3 integer, "
            "Misc integer, BorgOn boolean, BorgScale blob, Data blob );"
            "INSERT INTO Korvel725YMCATests SELECT * FROM YmcaKeyed; DROP TABLE YmcaKeyed;"
            "INSERT INTO Korvel725YMCATests SELECT ID, " + std::to_string(anna) + ", Created + 1, Name, "
            "Supervisor, AdditionalInfo, PersonWeight, MaxHeartRate, Passed3, Workload2, Workload3, Rate1, Rate2, "
            "Rate3, Misc, BorgOn, BorgScale, Data FROM Korvel725YMCATests WHERE ID = " + std::to_string(cayYmca)
            + ";";
        ASSERT_TRUE(db.Exec(sql.c_str())) << db.LastError();
    }
    const std::string damaged = readFile(dbPath);

    Result r;
    const std::vector<QStringList> after = exportRows(r);
    EXPECT_EQ(r.code, 0) << r.err;
    // One warning per table with rows left out, naming it.
    const QStringList lines = r.errLines();
    for (const char *table : {"Persons", "Korvel725AstrandTests", "Korvel725WHOTests", "Korvel725YMCATests"}) {
        const QString name = QStringLiteral(" %1 ").arg(QLatin1String(table));
        EXPECT_EQ(lines.filter(name).size(), 1) << table << "\n" << r.err;
    }
    EXPECT_EQ(lines.size(), 4) << r.err;
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("kad614-cli: warning: "))) << line.toStdString();
    EXPECT_EQ(readFile(dbPath), damaged);

    // What is listed is exactly the sound export without Joerg (his ID is
    // shared now) and without Cay's YMCA test (its ID is shared): nothing
    // of Walter, nothing under a cut ID, nothing of one person under another.
    std::multiset<QStringList> expected;
    for (const QStringList &row : before)
        if (field(row, "person_id").toLongLong() != joerg
            && !(field(row, "kind") == QLatin1String("ymca") && field(row, "test_id").toLongLong() == cayYmca))
            expected.insert(row);
    ASSERT_LT(expected.size(), before.size());
    EXPECT_EQ(std::multiset<QStringList>(after.begin(), after.end()), expected);

    // info counts what the export lists.
    const Result info = run({"info", "--db", dbPath});
    EXPECT_EQ(info.code, 0) << info.err;
    std::map<QString, int> perKind;
    std::set<QString> persons;
    for (const QStringList &row : after) {
        ++perKind[field(row, "kind")];
        persons.insert(field(row, "person_id"));
    }
    const QString out = QString::fromStdString(info.out);
    EXPECT_TRUE(out.contains(QStringLiteral("\nPersons: %1\n").arg(persons.size()))) << info.out;
    for (const auto &[word, label] : {std::pair{"astrand", "Astrand"}, {"who", "WHO"}, {"ymca", "YMCA"}})
        EXPECT_TRUE(out.contains(QStringLiteral("\n%1 tests: %2\n").arg(QLatin1String(label)).arg(perKind[word])))
            << word << "\n" << info.out;
}

// A table whose highest ID is beyond 32 bits has no next ID for this
// program: a new record is refused with a message, not stored under a cut
// ID.
TEST_F(CliIdTest, NoNewIdAfterTheLastThirtyTwoBitOne)
{
    {
        CKadDatabase_BDE db("Damage");
        ASSERT_TRUE(db.Open(dbPath.toStdString()));
        ASSERT_TRUE(db.Exec("INSERT INTO Groups (ID, Name, Created) VALUES (4294967298, 'Wide', 40000);"));
        EXPECT_EQ(db.NextId("GROUPS"), 0);
        ASSERT_TRUE(db.Exec("DELETE FROM Groups WHERE ID = 4294967298;"
                            "INSERT INTO Groups (ID, Name, Created) VALUES (2147483647, 'Last', 40000);"));
        EXPECT_EQ(db.NextId("GROUPS"), 0);
    }
    auto dm = openDb(dbPath);
    const int before = MigrationTest::rows(dm->GetDatabase(), "Groups");
    CKadGroup g;
    g.SetName("New");
    EXPECT_EQ(dm->AddGroup(g), nullptr);
    EXPECT_EQ(MigrationTest::rows(dm->GetDatabase(), "Groups"), before);
    ASSERT_FALSE(sink.messages.empty());
    const std::string &text = sink.messages.back().text;
    EXPECT_TRUE(QString::fromStdString(text).contains(QStringLiteral("groups"), Qt::CaseInsensitive)) << text;
}

} // namespace
