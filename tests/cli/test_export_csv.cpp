// The comma-separated export: the rows of a fixture database, quoting, the
// decoding of stored Windows-1252 names, and estimates and classes equal to
// what the analysis code computes for the same tests.

#include "CliFixture.h"
#include "Classification.h"
#include "CsvExport.h"
#include "KadTestKind.h"
#include "ResultFormat.h"
#include "KadText.h"
#include "Testcontainer.h"

#include <algorithm>
#include <map>
#include <set>

using namespace CliTest;

namespace {

class ExportCsvTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        makeFixtureDatabase(dbPath);
    }

    // The export's rows (header first); fails the test on malformed text.
    std::vector<QStringList> exported(const QStringList &extra = {})
    {
        // Runs the command in process with `extra` after the database path. Both exit code 0 and
        // an empty error stream are expected, so a warning also fails the calling test. The rows
        // are returned even when parsing fails, but `ok` is then checked.
        const Result r = run(QStringList{QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath} + extra);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        bool ok = false;
        auto rows = parseCsv(QString::fromUtf8(r.out), ok);
        EXPECT_TRUE(ok) << r.out;
        return rows;
    }

    // Field of a row by column name.
    static QString at(const QStringList &row, const char *column)
    {
        // Looks the column up by name in `CsvExport::Columns()`, so the tests do not hang on
        // column positions. An unknown name or a short row yields the text "<no column>", which
        // fails the comparison instead of indexing out of range.
        const qsizetype i = CsvExport::Columns().indexOf(QLatin1String(column));
        return i >= 0 && i < row.size() ? row[i] : QStringLiteral("<no column>");
    }
};

} // namespace

TEST_F(ExportCsvTest, HeaderRowsQuotingAndDecodedNames)
{
    const Result r = run({QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    const QString text = QString::fromUtf8(r.out);
    // The header must match name for name, in this order, and end with CRLF, not a bare newline.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "test_id,kind,person_id,first_name,last_name,group,sex,date_of_birth,test_date,age,max_hr,test_weight_kg,"
        "workload1,hr1,workload2,hr2,workload3,hr3,passed3,vo2_l_min,vo2_ml_kg_min,class\r\n")));
    // Quoted as the rules of the format want it.
    EXPECT_TRUE(text.contains(QStringLiteral(",\"Anna\nMaria\",Virtanen,\"Runners, \"\"fast\"\"\",F,")));

    bool ok = false;
    const auto rows = parseCsv(text, ok);
    ASSERT_TRUE(ok);
    // The export writes every test of the fixture when no kind or group is given.
    ASSERT_EQ(rows.size(), 8u); // header and seven tests
    std::map<QString, QStringList> byName;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), CsvExport::Columns().size()) << i;
        // Keyed by kind and last name, because one last name appears under more than one kind;
        // "astrand Virtanen" and "ymca Virtanen" are two rows.
        byName[at(rows[i], "kind") + QLatin1Char(' ') + at(rows[i], "last_name")] = rows[i];
    }
    const QStringList &anna = byName[QStringLiteral("astrand Virtanen")];
    EXPECT_EQ(at(anna, "first_name"), QStringLiteral("Anna\nMaria"));
    EXPECT_EQ(at(anna, "group"), QStringLiteral("Runners, \"fast\""));
    EXPECT_EQ(at(anna, "date_of_birth"), QStringLiteral("1980-02-03"));
    EXPECT_EQ(at(anna, "test_date"), QStringLiteral("2010-05-06T10:30:15"));
    // Full years between birth and test: from 1980-02-03 to 2010-05-06 is 30, since the birthday
    // has passed in the test year.
    EXPECT_EQ(at(anna, "age"), QStringLiteral("30"));
    EXPECT_EQ(at(anna, "test_weight_kg"), QStringLiteral("60.5"));
    // Astrand: the test workload and accepted rate, no other levels.
    EXPECT_EQ(QStringList(anna.mid(12, 7)), (QStringList{"450", "140", "", "", "", "", ""}));

    // The key holds a decoded ü, so this row is found only if the export turned the stored
    // Windows-1252 name into UTF-8. `mid(12, 7)` takes workload1 through passed3 in header order.
    const QStringList &joerg = byName[QString::fromUtf8("who M\u00fcller")];
    EXPECT_EQ(at(joerg, "first_name"), QString::fromUtf8("J\u00f6rg"));
    // WHO: three workload and rate pairs; passed3 stays empty for this kind.
    EXPECT_EQ(QStringList(joerg.mid(12, 7)), (QStringList{"50", "100", "100", "120", "150", "140", ""}));

    // YMCA: the first workload by sex, the third level only when passed.
    EXPECT_EQ(QStringList(byName[QStringLiteral("ymca Carlsson")].mid(12, 7)),
              (QStringList{"300", "110", "450", "125", "600", "140", "1"}));
    // Not passed: workload3 and hr3 are empty, and passed3 is "0" rather than empty.
    EXPECT_EQ(QStringList(byName[QStringLiteral("ymca Virtanen")].mid(12, 7)),
              (QStringList{"150", "110", "150", "125", "", "", "0"}));
}

TEST_F(ExportCsvTest, EstimatesAndClassesAreThoseOfTheAnalysisAndNoEstimateStaysEmpty)
{
    const auto rows = exported();
    ASSERT_EQ(rows.size(), 8u);

    // Opens the same database file a second time through the library, so each row can be checked
    // against the analysis code.
    CKadDatabase_BDE db("Check");
    ASSERT_TRUE(db.Open(dbPath.toStdString()));
    // The manager is process-wide; it is pointed at the local database here and reset to null
    // before `db` leaves scope.
    CKadBDataManager &dm = CKadBDataManager::Instance();
    ASSERT_TRUE(dm.SetDatabase(&db));
    KadReferenceTables tables;
    ASSERT_TRUE(tables.Load().ok());
    // The class text the export writes for a test it cannot classify.
    const QString cantClassify = QString::fromStdString(TTestClassification::ClassName(0));
    int withEstimate = 0, without = 0, outsideNomogram = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        std::optional<TestKind> kind;
        // The kind column is matched against each kind's word in lower case. A word with no match
        // leaves `kind` empty, and the next assertion fails.
        for (const KadTestKind &k : KadTestKinds::All)
            if (at(row, "kind") == QString::fromLatin1(k.Word).toLower())
                kind = k.Kind;
        ASSERT_TRUE(kind.has_value()) << at(row, "kind").toStdString();
        const CKadBaseTest *t = dm.FindTestOfKind(*kind, at(row, "test_id").toInt());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(at(row, "person_id").toInt(), t->GetPerson()->GetID());
        // `analysed` yields the texts the analysis shows for the test; the export must equal them.
        const Shown shown = analysed(*kind, *t, *t->GetPerson(), tables);
        const bool noEstimate = t->GetPersonWeight() <= 0 || shown.vo2 == QLatin1String("???")
                                || shown.perKg == QLatin1String("???");
        SCOPED_TRACE(row.join(QLatin1Char(',')).toStdString());
        if (noEstimate) {
            ++without;
            EXPECT_EQ(at(row, "vo2_l_min"), QString());
            EXPECT_EQ(at(row, "vo2_ml_kg_min"), QString());
            EXPECT_EQ(at(row, "class"), cantClassify);
        } else {
            ++withEstimate;
            EXPECT_EQ(at(row, "vo2_l_min"), shown.vo2);
            EXPECT_EQ(at(row, "vo2_ml_kg_min"), shown.perKg);
            EXPECT_EQ(at(row, "class"), shown.cls);
            // An estimate of "0.00" is how the analysis shows a test outside the nomogram; it is
            // still classed.
            if (shown.vo2 == QLatin1String("0.00"))
                ++outsideNomogram;
        }
    }
    // Cleared so the process-wide manager does not keep a pointer to the local database.
    dm.SetDatabase(nullptr);
    // The fixture holds both cases of every kind, and the nomogram's edge.
    EXPECT_EQ(withEstimate, 4);
    EXPECT_EQ(without, 3);
    EXPECT_EQ(outsideNomogram, 1);
}

// Two exports in one process, each given its own class tables: the same
// tests are classed by each export's tables, and nothing else in the rows
// differs.
TEST_F(ExportCsvTest, EachExportClassesByTheTablesItWasGiven)
{
    CKadDatabase_BDE db("Check");
    ASSERT_TRUE(db.Open(dbPath.toStdString()));
    CKadBDataManager &dm = CKadBDataManager::Instance();
    // Both exports below share this one manager; only their tables differ.
    ASSERT_TRUE(dm.SetDatabase(&db));
    // Every threshold 0: an estimate above 0 is "excellent", one of 0 (outside
    // the nomogram) "poor"; every threshold 1000: any estimate is "very poor".
    KadReferenceTables loaded;
    ASSERT_TRUE(loaded.Load().ok());
    // Builds tables that keep the loaded Astrand and WHO tables and fill every cell of the class
    // table with `threshold`. The same table is given for both arguments of `KadClassTables`.
    const auto uniform = [&loaded](int threshold) {
        KadClassTables::Table t;
        for (auto &row : t)
            row.fill(threshold);
        return KadReferenceTables(loaded.Astrand(), loaded.Who(), KadClassTables(t, t));
    };
    const KadReferenceTables low = uniform(0);
    const KadReferenceTables high = uniform(1000);
    // Each export holds its own tables; the point is that one export's tables never reach the
    // other's rows.
    CsvExport lowExport(dm, low);
    CsvExport highExport(dm, high);
    const auto rowsOf = [](CsvExport &csv) {
        QString text;
        // An empty selection writes every test. Each line the callback gets already carries its
        // own line end, so the lines are joined as they come.
        csv.Write({}, [&text](const QString &line) { text += line; });
        bool ok = false;
        auto rows = parseCsv(text, ok);
        EXPECT_TRUE(ok);
        return rows;
    };
    // Interleaved: neither export leaves anything behind for the other.
    const auto lowRows = rowsOf(lowExport);
    const auto highRows = rowsOf(highExport);
    // Writing the low export again after the high one must give the first rows back. This shows
    // the high export's tables did not stay in effect.
    EXPECT_EQ(rowsOf(lowExport), lowRows);
    dm.SetDatabase(nullptr);

    ASSERT_EQ(lowRows.size(), 8u);
    ASSERT_EQ(highRows.size(), lowRows.size());
    const QString cantClassify = QString::fromStdString(TTestClassification::ClassName(0));
    int classed = 0;
    for (std::size_t i = 1; i < lowRows.size(); ++i) {
        SCOPED_TRACE(lowRows[i].join(QLatin1Char(',')).toStdString());
        const QString perKg = at(lowRows[i], "vo2_ml_kg_min");
        if (perKg.isEmpty()) {
            EXPECT_EQ(at(lowRows[i], "class"), cantClassify);
            EXPECT_EQ(at(highRows[i], "class"), cantClassify);
        } else {
            ++classed;
            // With every threshold 0, a per-kg estimate above 0 is "excellent" and one of exactly
            // 0 is "poor".
            EXPECT_EQ(at(lowRows[i], "class"),
                      perKg.toDouble() > 0 ? QStringLiteral("excellent") : QStringLiteral("poor"));
            EXPECT_EQ(at(highRows[i], "class"), QStringLiteral("very poor"));
        }
        // Every column but the last one, class, must be equal between the two exports.
        EXPECT_EQ(lowRows[i].mid(0, lowRows[i].size() - 1), highRows[i].mid(0, highRows[i].size() - 1));
    }
    EXPECT_EQ(classed, 4) << "the fixture's tests with an estimate";
}

// One command-line selection. `args` follows the database path; the sets are the kinds and groups
// the rows must show, and `rows` counts data rows without the header.
struct SelectionCase {
    const char *what;
    QStringList args;
    std::set<QString> kinds;
    std::set<QString> groups;
    std::size_t rows;
};

class ExportSelectionTest : public ExportCsvTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ExportSelectionTest, KindAndGroupChooseTheRows)
{
    const SelectionCase &c = GetParam();
    const auto rows = exported(c.args);
    ASSERT_FALSE(rows.empty());
    // The header is not counted.
    EXPECT_EQ(rows.size() - 1, c.rows);
    std::set<QString> kinds, groups;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        kinds.insert(at(rows[i], "kind"));
        groups.insert(at(rows[i], "group"));
    }
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(groups, c.groups);
}

// The last case uses the `--name=value` form and a group name holding a comma and quotes.
// `NameByWhat` names each case after `what`.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportSelectionTest,
    ::testing::Values(
        SelectionCase{"all", {"--kind", "all"}, {"astrand", "who", "ymca"}, {"Runners, \"fast\"", "Rowers"}, 7},
        SelectionCase{"who", {"--kind", "who"}, {"who"}, {"Runners, \"fast\"", "Rowers"}, 2},
        SelectionCase{"rowers", {"--group", "Rowers"}, {"astrand", "who", "ymca"}, {"Rowers"}, 3},
        SelectionCase{"runners_ymca", {"--kind=ymca", "--group=Runners, \"fast\""}, {"ymca"}, {"Runners, \"fast\""}, 1}),
    NameByWhat());

// The main window's selections (one group, one person, the test container)
// go through the same Write as the command line: kind by kind, the group's
// members and each member's tests in the manager's order, the container's
// entries of a kind in the container's order (entries whose tests are gone
// are left out).
TEST_F(ExportCsvTest, OneGroupOnePersonAndTheContainerChooseAndOrderTheirTests)
{
    CKadDatabase_BDE db("Selections");
    ASSERT_TRUE(db.Open(dbPath.toStdString()));
    CKadBDataManager &dm = CKadBDataManager::Instance();
    ASSERT_TRUE(dm.SetDatabase(&db));
    KadReferenceTables tables;
    ASSERT_TRUE(tables.Load().ok());
    CsvExport csv(dm, tables);
    // Returns the written text and, when asked, the row count `Write` returns.
    const auto written = [&csv](const CsvExport::Selection &selection, int *rows = nullptr) {
        QString text;
        const int n = csv.Write(selection, [&text](const QString &line) { text += line; });
        if (rows)
            *rows = n;
        return text;
    };
    const CKadGroup *rowers = nullptr;
    // Groups are compared by decoded display name, since the stored names are not in the display
    // encoding.
    for (const CKadGroup &g : dm.GetGroups())
        if (KadText::toDisplay(g.GetName()) == QLatin1String("Rowers"))
            rowers = &g;
    ASSERT_NE(rowers, nullptr);

    CsvExport::Selection group;
    group.OneGroup = rowers;
    int groupRows = 0;
    // Selecting the group object must write exactly what the by-name form writes. That form has no
    // kind and the group "Rowers", as `--group Rowers` gives it.
    EXPECT_EQ(written(group, &groupRows), written({std::nullopt, QStringLiteral("Rowers")}));
    // Matches the three rows of the "rowers" selection case.
    EXPECT_EQ(groupRows, 3);

    // Every member alone: that member's rows of the group's export, in order.
    int memberRows = 0;
    for (const CKadPerson &member : rowers->GetMembers()) {
        CsvExport::Selection one;
        one.OnePerson = &member;
        int rows = 0;
        bool ok = false;
        const auto own = parseCsv(written(one, &rows), ok);
        ASSERT_TRUE(ok);
        // `Write`'s count excludes the header row that the text includes.
        ASSERT_EQ(own.size(), std::size_t(rows) + 1);
        bool ok2 = false;
        std::vector<QStringList> expected = {CsvExport::Columns()};
        // The group is exported afresh and filtered to this member's rows, so the order must match
        // too, not just the set.
        for (const QStringList &row : parseCsv(written(group), ok2))
            if (at(row, "person_id") == QString::number(member.GetID()))
                expected.push_back(row);
        EXPECT_EQ(own, expected);
        memberRows += rows;
    }
    // Every row of the group belongs to exactly one member, so the member counts add up to the
    // group's.
    EXPECT_EQ(memberRows, groupRows);

    // The container: its entries reversed, one twice and one of a test that
    // is gone; rows kind by kind, each kind in the container's order.
    std::vector<CDataReference> entries;
    // Collected kind by kind, member by member, so before reversal the list is already in export
    // order.
    for (const KadTestKind &kind : KadTestKinds::All)
        for (const CKadPerson &member : rowers->GetMembers())
            for (const CKadBaseTest *t : dm.TestsOfKind(kind.Kind, &member))
                entries.push_back({kind.Kind, t->GetID()});
    ASSERT_EQ(entries.size(), 3u);
    // Reversed so that order within a kind must come from the container, not from the manager.
    std::reverse(entries.begin(), entries.end());
    // The first entry is duplicated, and an ID absent from the fixture is added.
    entries.push_back(entries.front());
    entries.push_back({TestKind::WHO, 999999});
    CsvExport::Selection container;
    container.Container = &entries;
    int containerRows = 0;
    bool ok = false;
    const auto rows = parseCsv(written(container, &containerRows), ok);
    ASSERT_TRUE(ok);
    // Four rows: three entries plus the duplicate, which is written twice; the missing test gives
    // no row.
    EXPECT_EQ(containerRows, 4);
    std::vector<std::pair<QString, QString>> got, want;
    for (std::size_t i = 1; i < rows.size(); ++i)
        got.push_back({at(rows[i], "kind"), at(rows[i], "test_id")});
    // The expected order walks the kinds and, within each, the container's order, skipping entries
    // whose `Test(dm)` finds nothing.
    for (const KadTestKind &kind : KadTestKinds::All)
        for (const CDataReference &e : entries)
            if (e.Kind == kind.Kind && e.Test(dm))
                want.push_back({QString::fromLatin1(kind.Word).toLower(), QString::number(e.ID)});
    EXPECT_EQ(got, want);
    dm.SetDatabase(nullptr);
}

// --units: a second header row names each column's unit; the workloads'
// unit follows the kind (WHO workloads are watts).
struct UnitsCase {
    // `workloadUnit` is the unit expected in each workload column; `rows` counts data rows.
    const char *what;
    QStringList args;
    const char *workloadUnit;
    std::size_t rows;
};

class ExportUnitsTest : public ExportCsvTest, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(ExportUnitsTest, TheSecondHeaderRowNamesEachColumnsUnit)
{
    const UnitsCase &c = GetParam();
    const auto rows = exported(QStringList{QStringLiteral("--units")} + c.args);
    // The header and the units row come before the data.
    ASSERT_EQ(rows.size(), c.rows + 2);
    EXPECT_EQ(rows[0], CsvExport::Columns());
    const QStringList &units = rows[1];
    ASSERT_EQ(units.size(), CsvExport::Columns().size());
    // Only the columns listed here are checked; kind, person_id, last_name, group and sex are not.
    const std::map<QString, QString> expected = {
        {"test_id", ""},        {"first_name", ""},           {"date_of_birth", "yyyy-mm-dd"},
        {"test_date", "yyyy-mm-ddThh:mm:ss"}, {"age", "years"}, {"max_hr", "bpm"},
        {"test_weight_kg", "kg"}, {"workload1", c.workloadUnit}, {"hr1", "bpm"},
        {"workload2", c.workloadUnit}, {"hr2", "bpm"},        {"workload3", c.workloadUnit},
        {"hr3", "bpm"},         {"passed3", ""},              {"vo2_l_min", "l/min"},
        {"vo2_ml_kg_min", "ml/kg/min"}, {"class", ""}};
    for (const auto &[column, unit] : expected)
        EXPECT_EQ(at(units, column.toLatin1().constData()), unit) << column.toStdString();
    // The data rows follow as without the units row.
    const auto plain = exported(c.args);
    ASSERT_EQ(plain.size(), c.rows + 1);
    for (std::size_t i = 1; i < plain.size(); ++i)
        EXPECT_EQ(rows[i + 1], plain[i]);
}

// A mixed export names both workload units in one text, since WHO workloads alone are in watts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportUnitsTest,
    ::testing::Values(UnitsCase{"astrand", {"--kind", "astrand"}, "kpm/min", 3},
                      UnitsCase{"ymca", {"--kind", "ymca"}, "kpm/min", 2},
                      UnitsCase{"who", {"--kind", "who"}, "watt", 2},
                      UnitsCase{"all", {}, "kpm/min (WHO: watt)", 7}),
    NameByWhat());

TEST_F(ExportCsvTest, TheExecutableWritesTheSameBytesToAFile)
{
    // The in-process run writes to standard output; the executable with `--out` must leave
    // standard output empty and put the same bytes in the file.
    const Result inProcess = run({QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath});
    ASSERT_EQ(inProcess.code, 0) << inProcess.err;
    const QString out = env.path(QStringLiteral("tests.csv"));
    const Result exe = runExe({QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath, QStringLiteral("--out"), out});
    EXPECT_EQ(exe.code, 0) << exe.err;
    EXPECT_EQ(exe.out, "");
    EXPECT_EQ(readFile(out), inProcess.out);
}

TEST_F(ExportCsvTest, AnUnknownGroupOrKindFailsWithOneLine)
{
    // For both options, `args[1]` is the unknown value, and the error line must quote it.
    for (const QStringList &args : {QStringList{"--group", "Nobody"}, QStringList{"--kind", "bicycle"}}) {
        const Result r = run(QStringList{QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath} + args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().first().startsWith(QStringLiteral("kad614-cli: "))) << r.err;
        EXPECT_TRUE(r.errLines().first().contains(args[1])) << r.err;
    }
}

// The refusal names every kind word the command takes; the kinds are spelled
// in lower case only.
TEST_F(ExportCsvTest, AnUnknownKindNamesTheKindsTheCommandTakes)
{
    // Upper-case "WHO" is refused like an unknown word, with exit code 2 and the same list of
    // kinds.
    for (const char *kind : {"bicycle", "WHO"}) {
        const Result r = run({QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath, QStringLiteral("--kind"),
                              QString::fromLatin1(kind)});
        EXPECT_EQ(r.code, 2) << kind;
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().first().contains(
            QStringLiteral("unknown kind '%1' (astrand, who, ymca or all)").arg(QLatin1String(kind))))
            << r.err;
    }
}

// Texts a spreadsheet program would run as formulas get a leading
// apostrophe; numbers and other texts stay as they are; --raw-text writes
// every text as stored.
struct FormulaCase {
    // `stored` becomes the person's last name; `guarded` says whether the export prefixes an
    // apostrophe when `--raw-text` is not given.
    const char *what; // also the person's first name
    const char *stored;
    bool guarded;
};
void PrintTo(const FormulaCase &c, std::ostream *os) { *os << c.what; }

// Signed numbers such as "-5" and "+1.5" are left alone, while "-" alone and "-2+3" are guarded. A
// leading tab or carriage return is guarded too.
const FormulaCase kFormulaCases[] = {
    {"hyperlink", "=HYPERLINK(\"http://example.org/x\",\"open\")", true},
    {"dde", "=cmd|' /C calc'!A0", true},
    {"plus_formula", "+1+cmd", true},
    {"minus_formula", "-2+3", true},
    {"minus_alone", "-", true},
    {"at", "@SUM(A1:A2)", true},
    {"tab", "\tlead", true},
    {"carriage_return", "\rlead", true},
    {"minus_number", "-5", false},
    {"plus_number", "+1.5", false},
    {"inner_equals", "a=b", false},
    {"plain", "Meier", false},
};

TEST_F(ExportCsvTest, FormulaTextsAreGuardedUnlessRawTextIsAsked)
{
    {
        // Scoped so that `dm` is released before the exports read the file.
        auto dm = openDb(dbPath);
        // The group name starts with "@" itself, so the group column is guarded as well.
        CKadGroup *group = MigrationTest::addGroup(*dm, "@Formulae");
        ASSERT_NE(group, nullptr);
        int minute = 0;
        for (const FormulaCase &c : kFormulaCases) {
            const CKadPerson *p = MigrationTest::addPerson(*dm, group, c.stored, c.what);
            ASSERT_NE(p, nullptr);
            // Each test is one minute after the previous one, so no two share a time.
            ASSERT_TRUE(MigrationTest::addAstrand(*dm, p, MigrationTest::at(2013, 1, 1, 9, minute++)));
        }
    }
    for (const bool raw : {false, true}) {
        QStringList args{"--group", "@Formulae"};
        if (raw)
            args << "--raw-text";
        const auto rows = exported(args);
        // One row per case, and no rows from the fixture's other groups.
        ASSERT_EQ(rows.size(), std::size(kFormulaCases) + 1) << raw;
        std::map<QString, QStringList> byCase;
        for (std::size_t i = 1; i < rows.size(); ++i)
            byCase[at(rows[i], "first_name")] = rows[i];
        for (const FormulaCase &c : kFormulaCases) {
            SCOPED_TRACE(std::string(c.what) + (raw ? " raw" : " guarded"));
            const QStringList &row = byCase[QString::fromLatin1(c.what)];
            const QString stored = QString::fromLatin1(c.stored);
            // Guarded cases get one apostrophe before the stored text unless raw; all other cases
            // keep the stored text in both runs.
            EXPECT_EQ(at(row, "last_name"), c.guarded && !raw ? QLatin1Char('\'') + stored : stored);
            EXPECT_EQ(at(row, "group"), raw ? QStringLiteral("@Formulae") : QStringLiteral("'@Formulae"));
            // Numbers are never touched.
            EXPECT_EQ(at(row, "workload1"), QStringLiteral("600"));
        }
    }
}
