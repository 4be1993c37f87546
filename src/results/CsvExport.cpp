/*
 * Turns stored tests into CSV lines whose values come from the same analysis classes the windows
 * use. Write walks the selection kind by kind, through PersonLines or the container entries, and
 * hands each test to Row. Row reads the kind's levels through kExportKinds, blanks the estimate
 * when the comparison row maker rejects the test, and adds the person and test fields. Line and
 * Field then join and quote them. The Calculators object holds one Astrand calculator, lazily
 * built makers and a heart-rate factor cache for all rows.
 */
#include "CsvExport.h"

#include "AnalysisData.h"
#include "Ckadgroup.h"
#include "Classification.h"
#include "Comparisondata.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "ResultFormat.h"
#include "Testcontainer.h"

#include <QDate>
#include <QLocale>

#include <array>
#include <map>

// One calculator per kind for the whole export, on the export's reference
// tables. The comparisons' row
// maker says which tests have no estimate.
//
// The heart-rate factors are asked of the data manager once per maximum
// heart rate: the export reads inside one read transaction, so the table
// cannot change meanwhile. Calculators built during the export (the makers')
// take the same answers.
struct CsvExport::Calculators {
    // Holds references only: the manager and tables must outlive it, as the export's constructor
    // requires of its own arguments.
    Calculators(CKadBDataManager &manager, const AstrandTables &tables) : Manager(manager), Tables(tables) {}

    struct Factor {
        bool Ok;
        int MaxHr, Age;
        double Value;
    };
    CKadBDataManager &Manager;
    const AstrandTables &Tables;
    std::map<int, Factor> Factors;
    // Captures this, so the struct must stay where it was built; the export keeps it behind a
    // unique_ptr. It is declared after Factors and before Astrand and Makers, so it exists when
    // they take it.
    HrFactorLookup Lookup = [this](int &maxHr, int &age, double &factor) {
        auto it = Factors.find(maxHr);
        // First ask for this maximum rate: the caller's values go in, the manager may change them,
        // and the answer is kept under the rate asked for.
        if (it == Factors.end()) {
            Factor f{false, maxHr, age, factor};
            f.Ok = Manager.LookupHrFactor(f.MaxHr, f.Age, f.Value);
            it = Factors.emplace(maxHr, f).first;
        }
        // On a failed lookup the caller's arguments are left as they were, on the first call and
        // on every later one.
        if (it->second.Ok) {
            maxHr = it->second.MaxHr;
            age = it->second.Age;
            factor = it->second.Value;
        }
        return it->second.Ok;
    };
    AstrandCalc Astrand{Tables, Lookup};
    std::array<std::unique_ptr<ComparisonRowMaker>, KadTestKinds::All.size()> Makers;

    ComparisonRowMaker &Maker(TestKind kind)
    {
        auto &m = Makers[static_cast<std::size_t>(kind)];
        // Built on first use, so kinds the export never meets cost nothing; later rows of the kind
        // reuse the maker.
        if (!m)
            m = std::make_unique<ComparisonRowMaker>(kind, Tables, Lookup);
        return *m;
    }
};

namespace {

QString num(long long v) { return QString::number(v); }

// The analysis windows write "???" where there is no number.
QString orEmpty(const QString &shown)
{
    // Compared with the text ResultFormat writes for a missing number; any other text passes
    // unchanged.
    return shown == QString::fromStdString(ResultFormat::unknownText()) ? QString() : shown;
}

QString className(int index) { return QString::fromStdString(TTestClassification::ClassName(index)); }

// The levels, results and class of one test, as its analysis window has them.
struct Levels {
    QStringList Fields; // workload1 .. passed3
    QString VO2, VO2PerKg, Class;
};

template <class Analysis>
void results(Levels &l, const Analysis &a, const KadClassTables &classes)
{
    l.VO2 = orEmpty(a.VO2Text());
    l.VO2PerKg = orEmpty(a.MaxO2ConsumptionText());
    l.Class = className(a.ClassifyTest(classes));
}

} // namespace

CsvExport::CsvExport(CKadBDataManager &manager, const KadReferenceTables &classes)
    : manager_(manager), classes_(classes), calc_(std::make_unique<Calculators>(manager, classes.Astrand()))
{
}

CsvExport::~CsvExport() = default;

const QStringList &CsvExport::Columns()
{
    // Built once, on first call; its 22 names fix the order that Units and Row must follow.
    static const QStringList columns = QStringLiteral(
                                           "test_id,kind,person_id,first_name,last_name,group,sex,date_of_birth,"
                                           "test_date,age,max_hr,test_weight_kg,workload1,hr1,workload2,hr2,"
                                           "workload3,hr3,passed3,vo2_l_min,vo2_ml_kg_min,class")
                                           .split(QLatin1Char(','));
    return columns;
}

QStringList CsvExport::Units(std::optional<TestKind> kind)
{
    QString workload = QStringLiteral("kpm/min (WHO: watt)");
    // With a kind given, only WHO gets watt; without one, the combined text covers every kind in
    // one file.
    if (kind)
        workload = *kind == TestKind::WHO ? QStringLiteral("watt") : QStringLiteral("kpm/min");
    const QString bpm = QStringLiteral("bpm");
    // 22 entries, one per column: the workload text sits at workload1, workload2 and workload3,
    // and bpm at max_hr and the three hr columns.
    return {{},       {},       {},
            {},       {},       {},
            {},       QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-ddThh:mm:ss"),
            QStringLiteral("years"), bpm, QStringLiteral("kg"),
            workload, bpm,      workload,
            bpm,      workload, bpm,
            {},       QStringLiteral("l/min"), QStringLiteral("ml/kg/min"),
            {}};
}

namespace {

// Whether a spreadsheet program could take the text as a formula: it begins
// with a tab or a carriage return, or with one of the formula characters and
// is not a plain number such as -5 or +1.5.
bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == QLatin1Char('\t') || first == QLatin1Char('\r'))
        return true;
    if (!QStringLiteral("=+-@").contains(first))
        return false;
    // The C locale reads a dot as the decimal point whatever the user's locale, so -5 and +1.5
    // parse as numbers while -5x and =1 do not.
    bool number = false;
    QLocale::c().toDouble(text, &number);
    return !number;
}

} // namespace

QString CsvExport::Field(const QString &text, Texts texts)
{
    // The apostrophe is added before the quoting test, so a guarded text that also holds a comma
    // is quoted with the apostrophe inside: =A,B becomes "'=A,B".
    const QString cell =
        texts == Texts::Guarded && looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    // One comma, quote, CR or LF anywhere is enough to quote the whole field.
    for (const QChar c : cell)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return cell;
    QString quoted = cell;
    // Inner quotes are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvExport::Line(const QStringList &fields, Texts texts)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The comma goes only between fields, so n fields give n-1 commas and an empty list gives
        // just CR LF.
        if (i)
            line += QLatin1Char(',');
        line += Field(fields[i], texts);
    }
    return line + QStringLiteral("\r\n");
}

namespace {

// The export fields of one kind: the levels, results and class of the test
// as its analysis window has them.
Levels astrandLevels(const CKadBaseTest &test, const AnalysisPerson &shown, AstrandCalc &calc,
                     const KadClassTables &classes)
{
    Levels l;
    // Read takes the shown person, so the analysis sees the same person data the window would.
    AstrandAnalysis a = AstrandAnalysis::Read(static_cast<const CKadAstrand &>(test), shown);
    a.CalculateResults(calc);
    // The test workload and the accepted rate; one level only.
    l.Fields = {num(a.Workload), num(a.AcceptedHr), {}, {}, {}, {}, {}};
    l.VO2 = orEmpty(a.VO2Text());
    l.VO2PerKg = orEmpty(a.VO2mlkgminText());
    l.Class = className(a.ClassifyTest(classes));
    return l;
}

Levels whoLevels(const CKadBaseTest &test, const AnalysisPerson &shown, AstrandCalc &, const KadClassTables &classes)
{
    Levels l;
    WHOAnalysis w = WHOAnalysis::Read(static_cast<const CKadWHO &>(test), shown);
    w.CalculateResults();
    l.Fields = {num(w.W1), num(w.HR1), num(w.W2), num(w.HR2), num(w.W3), num(w.HR3), {}};
    results(l, w, classes);
    return l;
}

Levels ymcaLevels(const CKadBaseTest &test, const AnalysisPerson &shown, AstrandCalc &, const KadClassTables &classes)
{
    Levels l;
    YMCAAnalysis y = YMCAAnalysis::Read(static_cast<const CKadYMCA &>(test), shown);
    // The first workload goes through YMCAAnalysis::WorkloadText instead of num; passed3 is 1 or 0
    // here, while Astrand and WHO leave it empty.
    y.CalculateResults();
    // The first workload follows from the sex; the third level only when it
    // was passed, as the analysis window shows it.
    l.Fields = {YMCAAnalysis::WorkloadText(y.W1),
                num(y.HR1),
                num(KadStoredWhole(y.W2)),
                num(y.HR2),
                y.Passed3 ? num(KadStoredWhole(y.W3)) : QString(),
                y.Passed3 ? num(y.HR3) : QString(),
                y.Passed3 ? QStringLiteral("1") : QStringLiteral("0")};
    results(l, y, classes);
    return l;
}

struct ExportKind {
    TestKind Kind;
    Levels (*Fields)(const CKadBaseTest &test, const AnalysisPerson &shown, AstrandCalc &astrand,
                     const KadClassTables &classes);
};

constexpr ExportKind kExportKinds[] = {
    {TestKind::Astrand, &astrandLevels},
    {TestKind::WHO, &whoLevels},
    {TestKind::YMCA, &ymcaLevels},
};
// The build stops unless KindRowsInOrder finds one row per kind, in the enum's order.
static_assert(KindRowsInOrder(kExportKinds), "one row per TestKind, in the enum's order");

} // namespace

QStringList CsvExport::Row(TestKind kind, const CKadBaseTest &test, const CKadPerson &person)
{
    return Row(kind, test, person, AnalysisPerson::From(&person));
}

QStringList CsvExport::Row(TestKind kind, const CKadBaseTest &test, const CKadPerson &person,
                           const AnalysisPerson &shown)
{
    Levels l;
    for (const ExportKind &e : kExportKinds)
        if (e.Kind == kind)
            l = e.Fields(test, shown, calc_->Astrand, classes_.Classes());
    // A test the comparisons leave out has no estimate: no number is made up.
    if (!calc_->Maker(kind).Make(test, person)) {
        l.VO2.clear();
        l.VO2PerKg.clear();
        l.Class = className(TTestClassification::kCantClassify);
    }

    QStringList row;
    // Reserved for all 22 columns: 12 person and test fields, then 7 level fields, two results and
    // the class.
    row.reserve(Columns().size());
    // Age is counted in whole years from birth to the test's creation. The weight is written in
    // the shortest text that reads back to the same number, so 72.5 stays 72.5.
    row << num(test.GetID()) << QString::fromStdString(KadTestKinds::LowerWord(kind)) << num(person.GetID())
        << shown.FirstName << shown.LastName << shown.GroupName << QString::fromStdString(shown.Sex)
        << KadDateTime::toQDate(shown.DateOfBirth).toString(Qt::ISODate)
        << KadDateTime::isoDateTime(test.GetCreated())
        << num(KadDateTime::ageInYears(shown.DateOfBirth, test.GetCreated())) << num(test.GetMaxHeartRate())
        << QString::number(test.GetPersonWeight(), 'g', QLocale::FloatingPointShortest);
    row << l.Fields << l.VO2 << l.VO2PerKg << l.Class;
    return row;
}

int CsvExport::PersonLines(TestKind kind, const CKadPerson &person, const std::function<void(const QString &)> &write)
{
    // The manager's order of the person's tests of this kind becomes the file's order.
    const std::vector<const CKadBaseTest *> tests = manager_.TestsOfKind(kind, &person);
    if (tests.empty())
        return 0;
    const AnalysisPerson shown = AnalysisPerson::From(&person);
    for (const CKadBaseTest *t : tests)
        write(Line(Row(kind, *t, person, shown), texts_));
    return static_cast<int>(tests.size());
}

int CsvExport::Write(const Selection &selection, const std::function<void(const QString &)> &write)
{
    write(Line(Columns()));
    if (unitsLine_)
        write(Line(Units(selection.Kind)));
    int rows = 0;
    // Kinds form the outer loop, so a file holds every selected test of one kind before any test
    // of the next.
    for (const KadTestKind &kind : KadTestKinds::All) {
        if (selection.Kind && *selection.Kind != kind.Kind)
            continue;
        // Container wins over OnePerson, OnePerson over OneGroup, and OneGroup over the group
        // name; Group is read only in the last branch.
        if (selection.Container) {
            for (const CDataReference &ref : *selection.Container) {
                const CKadBaseTest *test = ref.Kind == kind.Kind ? ref.Test(manager_) : nullptr;
                // Entries whose test is not found or has no person are skipped and not counted.
                if (test && test->GetPerson()) {
                    write(Line(Row(kind.Kind, *test, *test->GetPerson()), texts_));
                    ++rows;
                }
            }
        } else if (selection.OnePerson) {
            rows += PersonLines(kind.Kind, *selection.OnePerson, write);
        } else if (selection.OneGroup) {
            for (const CKadPerson &p : selection.OneGroup->GetMembers())
                rows += PersonLines(kind.Kind, p, write);
        } else {
            for (const CKadGroup &g : manager_.GetGroups()) {
                // Names are compared as displayed, so every group showing that name is exported.
                if (selection.Group && KadText::toDisplay(g.GetName()) != *selection.Group)
                    continue;
                for (const CKadPerson &p : g.GetMembers())
                    rows += PersonLines(kind.Kind, p, write);
            }
        }
    }
    return rows;
}

bool CsvExport::HasGroup(CKadBDataManager &manager, const QString &name)
{
    for (const CKadGroup &g : manager.GetGroups())
        if (KadText::toDisplay(g.GetName()) == name)
            return true;
    return false;
}
