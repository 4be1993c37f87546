/*
 * Turns stored tests into comparison rows and derives from those rows what the comparison window
 * and its reports use: statistics, a trend line, the chart model, the legend and the report
 * request. ComparisonRowMaker builds the calculator of the compared kind once. Each CKadComparison
 * collector makes its own maker and appends what Make returns to rows_, dropping tests without a
 * usable estimate. Statistics, TrendLine and Chart read only rows_, and Chart calls TrendLine or
 * Statistics for its line. CompareReportRequest::Make calls Chart and the record makers, so a
 * request holds the rows as they were when it was made.
 */
#include "Comparisondata.h"

#include "Astrandcalc.h"
#include "Classification.h"
#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "KadPersonName.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "Whocalc.h"
#include "Ymcacalc.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

ComparisonRowMaker::ComparisonRowMaker(TestKind kind, const AstrandTables &tables, HrFactorLookup lookup)
{
    // Only the pointer of the given kind is set, and Make dispatches on which pointer is non-null.
    // For a kind outside these three cases all three stay null and every Make returns nothing.
    switch (kind) {
    case TestKind::Astrand:
        astrand_ = std::make_unique<AstrandCalc>(tables, std::move(lookup));
        break;
    case TestKind::WHO:
        who_ = std::make_unique<WHOCalc>();
        break;
    case TestKind::YMCA:
        ymca_ = std::make_unique<YMCACalc>();
        break;
    }
}

ComparisonRowMaker::~ComparisonRowMaker() = default;

std::optional<ComparisonRow> ComparisonRowMaker::Make(const CKadBaseTest &test, const CKadPerson &person)
{
    ComparisonRow row;
    row.PersonID = person.GetID();
    row.Name = PersonFirstLast(person);
    row.Date = test.GetCreated();
    row.Sex = person.GetSex();
    // The age is taken at the test's creation date, not today, so older tests are classed by the
    // age the person had then.
    row.Age = KadDateTime::ageInYears(person.GetDateOfBirth(), test.GetCreated());
    const double weight = test.GetPersonWeight();
    // Without a positive weight neither result can be turned into the other.
    if (!(weight > 0))
        return std::nullopt;

    if (astrand_) {
        // The static_cast requires the test to really be of the maker's kind; the collectors only
        // pass tests they selected by that kind.
        const auto &t = static_cast<const CKadAstrand &>(test);
        astrand_->SetPersonData(row.Age, row.Sex, t.GetMaxHeartRate());
        astrand_->SetTestData(t.GetWorkload(), t.GetAcceptedHr());
        row.VO2 = astrand_->CalculateVO2Max();
        if (row.VO2 == -1)
            return std::nullopt;
        // Astrand gives l/min, which is turned into ml/kg/min: 3.0 l/min at 75 kg gives 3.0 * 1000
        // / 75 = 40.
        row.VO2PerKg = row.VO2 * 1000.0 / weight;
    } else if (who_) {
        const auto &t = static_cast<const CKadWHO &>(test);
        who_->SetPersonData(row.Age, t.GetMaxHeartRate(), static_cast<float>(weight));
        who_->SetStageData(t.GetRate1(), t.GetRate2(), t.GetRate3(), KadStoredWhole(t.GetPower1()),
                           KadStoredWhole(t.GetPower2()), KadStoredWhole(t.GetPower3()));
        // WHO gives ml/kg/min directly, so l/min is derived instead: 40 * 75 * 0.001 = 3.0.
        row.VO2PerKg = who_->CalculateVO2Max();
        if (!who_->HasEstimate())
            return std::nullopt;
        row.VO2 = row.VO2PerKg * weight * 0.001;
    } else if (ymca_) {
        const auto &t = static_cast<const CKadYMCA &>(test);
        ymca_->SetPersonData(row.Age, row.Sex, t.GetMaxHeartRate());
        ymca_->SetStageData(t.GetRate1(), t.GetRate2(), t.GetRate3(), t.GetWorkload2(), t.GetWorkload3(),
                            t.GetPassed3());
        row.VO2 = ymca_->CalculateVO2Max();
        if (row.VO2 == YMCACalc::kNoEstimate)
            return std::nullopt;
        row.VO2PerKg = row.VO2 * 1000.0 / weight;
    } else {
        return std::nullopt;
    }
    // This check also catches NaN or infinite values that the calculators produce without
    // signalling that there is no estimate.
    if (!std::isfinite(row.VO2) || !std::isfinite(row.VO2PerKg))
        return std::nullopt;
    return row;
}

QString CKadComparison::TypeWord() const
{
    return QString::fromLatin1(KadTestKinds::Of(kind_).Word);
}

namespace {

// The person's tests of the compared kind through one maker.
void appendTestsOf(std::vector<ComparisonRow> &rows, CKadBDataManager &dm, ComparisonRowMaker &maker,
                   TestKind kind, const CKadPerson &person)
{
    // One maker serves all of the person's tests, and rows follow the data manager's order.
    for (const CKadBaseTest *t : dm.TestsOfKind(kind, &person))
        if (auto row = maker.Make(*t, person))
            rows.push_back(std::move(*row));
}

} // namespace

int CKadComparison::CollectPerson(CKadBDataManager &dm, const AstrandTables &tables, int personId)
{
    const CKadPerson *person = dm.FindPersonById(personId);
    if (person) {
        // Rows are appended to those already held, so collecting the same person twice duplicates
        // the rows. An unknown id adds nothing.
        ComparisonRowMaker maker(kind_, tables, dm.HrFactorLookup());
        appendTestsOf(rows_, dm, maker, kind_, *person);
    }
    return Count();
}

int CKadComparison::CollectGroup(CKadBDataManager &dm, const AstrandTables &tables, int groupId)
{
    const CKadGroup *group = dm.FindGroupById(groupId);
    if (group) {
        ComparisonRowMaker maker(kind_, tables, dm.HrFactorLookup());
        // Members without tests of the kind add no rows.
        for (const CKadPerson &person : group->GetMembers())
            appendTestsOf(rows_, dm, maker, kind_, person);
    }
    return Count();
}

int CKadComparison::CollectContainer(CKadBDataManager &dm, const AstrandTables &tables,
                                     const std::vector<CDataReference> &entries)
{
    ComparisonRowMaker maker(kind_, tables, dm.HrFactorLookup());
    for (const CDataReference &entry : entries) {
        // The kind is checked before the test is looked up, so entries of other kinds are never
        // resolved.
        if (entry.Kind != kind_)
            continue;
        const CKadBaseTest *test = entry.Test(dm);
        // An entry whose test is gone, or whose test has no person, is skipped.
        if (!test || !test->GetPerson())
            continue;
        if (auto row = maker.Make(*test, *test->GetPerson()))
            rows_.push_back(std::move(*row));
    }
    return Count();
}

ComparisonStatistics CKadComparison::Statistics() const
{
    ComparisonStatistics s;
    s.Count = Count();
    // With no rows only Count is set, and it is 0.
    if (rows_.empty())
        return s;
    double sum = 0;
    s.From = s.To = rows_.front().Date;
    for (int i = 0; i < s.Count; ++i) {
        const ComparisonRow &r = rows_[static_cast<std::size_t>(i)];
        // The strict comparison keeps the first row on ties: for 40, 45, 45 BestRow is 2, not 3.
        if (i == 0 || r.VO2PerKg > s.Best) {
            s.Best = r.VO2PerKg;
            s.BestRow = i + 1;
            s.BestDate = r.Date;
        }
        if (i == 0 || r.VO2PerKg < s.Worst) {
            s.Worst = r.VO2PerKg;
            s.WorstRow = i + 1;
            s.WorstDate = r.Date;
        }
        // From and To come from min and max, so rows need not be in date order.
        s.From = std::min(s.From, r.Date);
        s.To = std::max(s.To, r.Date);
        sum += r.VO2PerKg;
    }
    s.Average = sum / s.Count;
    return s;
}

ComparisonLine CKadComparison::TrendLine() const
{
    ComparisonLine line;
    const double n = Count();
    if (n == 0)
        return line;
    // This is an ordinary least-squares fit over x = 1..n. For 40, 42, 44: sx = 6, sy = 126, sxx =
    // 14, sxy = 256, d = 42 - 36 = 6, slope = (768 - 756) / 6 = 2, intercept = (126 - 12) / 3 =
    // 38.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < Count(); ++i) {
        const double x = i + 1;
        const double y = rows_[static_cast<std::size_t>(i)].VO2PerKg;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    // d is zero only for n = 1 (1 * 1 - 1 * 1). The slope is then 0 and the intercept equals the
    // single value.
    line.Slope = d == 0 ? 0 : (n * sxy - sx * sy) / d;
    line.Intercept = (sy - line.Slope * sx) / n;
    return line;
}

KadExpected<bool> CKadComparison::RemoveRow(int row)
{
    // The two refusals are checked before the range, so a one-row comparison reports its problem
    // even for an out-of-range row number.
    if (rows_.empty())
        return KadProblem{"There is nothing to remove!", Notify::Icon::Error, {}};
    if (rows_.size() == 1)
        return KadProblem{"Cannot remove all tests!", Notify::Icon::Error, {}};
    if (row < 1 || row > Count())
        return false;
    // The row number is 1-based, hence the -1.
    rows_.erase(rows_.begin() + (row - 1));
    return true;
}

std::vector<ComparisonData> CKadComparison::MakeComparisonData() const
{
    std::vector<ComparisonData> out;
    out.reserve(rows_.size());
    for (const ComparisonRow &r : rows_)
        out.push_back({r.Name, KadDateTime::listDateTime(r.Date), r.VO2, r.VO2PerKg, r.PersonID});
    return out;
}

std::vector<PersonComparisonData> CKadComparison::MakePersonComparisonData() const
{
    std::vector<PersonComparisonData> out;
    out.reserve(rows_.size());
    for (const ComparisonRow &r : rows_)
        out.push_back({KadDateTime::listDateTime(r.Date), r.VO2, r.VO2PerKg});
    return out;
}

KadProblem CKadComparison::NoRowsProblem()
{
    return {"There are no tests of this kind for comparision.", Notify::Icon::Error, "Comparison Info"};
}

namespace {

unsigned classRgb(int cls)
{
    const ClassColour c = TTestClassification::ClassColourOf(cls);
    // Packs the components as 0xRRGGBB, as ComparisonLegendEntry expects.
    return (unsigned(c.r) << 16) | (unsigned(c.g) << 8) | unsigned(c.b);
}

// "##0.##": at most two decimals, no trailing zeros.
QString markText(double v)
{
    // Chops trailing zeros and then the dot: "40.50" becomes "40.5", and "40.00" goes through
    // "40.0" and "40." to "40".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

} // namespace

unsigned ComparisonSelectedRgb() { return 0xFF0000; }
unsigned ComparisonLineRgb() { return 0x00FF00; }

std::vector<ComparisonLegendEntry> ComparisonLegend()
{
    std::vector<ComparisonLegendEntry> entries;
    // Classes 1 and up come first, and class 0 is appended after them rather than leading the
    // legend.
    for (int cls = 1; cls < TTestClassification::kClassCount; ++cls)
        entries.push_back({QString::fromStdString(TTestClassification::ClassName(cls)), classRgb(cls)});
    entries.push_back({QString::fromStdString(TTestClassification::ClassName(0)), classRgb(0)});
    entries.push_back({QStringLiteral("selected test"), ComparisonSelectedRgb()});
    entries.push_back({QStringLiteral("average line"), ComparisonLineRgb()});
    return entries;
}

ComparisonChartModel CKadComparison::Chart(const KadClassTables &classes, bool trendLine, int selectedRow) const
{
    ComparisonChartModel m;
    const int n = Count();
    // Every row starts in class 0 and is overwritten below.
    m.RowClasses.assign(rows_.size(), 0);
    TTestClassification classification(classes);
    double best = 0;
    for (int i = 0; i < n; ++i) {
        const ComparisonRow &r = rows_[static_cast<std::size_t>(i)];
        // Age and sex differ per row, so the classification is reset before each value.
        classification.SetPersonData(r.Age, r.Sex);
        int cls = classification.Classify(r.VO2PerKg);
        // Out-of-range results go to kCantClassify, which keeps the ClassPoints index in bounds.
        // This relies on kClassCount not exceeding ComparisonChartModel::kClasses.
        if (cls < 0 || cls >= TTestClassification::kClassCount)
            cls = TTestClassification::kCantClassify;
        m.RowClasses[static_cast<std::size_t>(i)] = cls;
        m.ClassPoints[static_cast<std::size_t>(cls)].push_back(QPointF(i + 1, r.VO2PerKg));
        // With no rows best stays 0, which leaves LeftMax at 10 and BottomMax at 1.
        best = i == 0 ? r.VO2PerKg : std::max(best, r.VO2PerKg);
    }
    // The 10 points of headroom keep the highest point below the top of the axis.
    m.LeftMax = best + 10;
    m.BottomMax = n + 1;
    if (n > 0) {
        if (trendLine) {
            const ComparisonLine trend = TrendLine();
            // The line runs from row 1 to row n; with one row both ends are the same point.
            m.Line = {QPointF(1, trend.At(1)), QPointF(n, trend.At(n))};
        } else {
            const double average = Statistics().Average;
            m.Line = {QPointF(1, average), QPointF(n, average)};
            // Only the average line gets a label, which matches ComparisonChartModel's empty label
            // for a trend.
            m.LineLabel = markText(average);
        }
    }
    // A selected row outside 1..n, including 0, leaves no marker.
    if (selectedRow >= 1 && selectedRow <= n)
        m.Selected = {QPointF(selectedRow, rows_[static_cast<std::size_t>(selectedRow - 1)].VO2PerKg)};
    return m;
}

CompareReportRequest CompareReportRequest::Make(const CKadComparison &comparison, const KadClassTables &classes,
                                                Source kind, int selectedRow, const QString &groupName)
{
    CompareReportRequest r;
    r.Kind = kind;
    r.Test = comparison.Kind();
    // Only a one-person request gets the trend line; group and container requests get the average
    // line.
    r.Chart = comparison.Chart(classes, kind == OnePerson, selectedRow);
    if (kind == OnePerson) {
        r.PersonRows = comparison.MakePersonComparisonData();
        // The name is taken from the first row; with no rows it stays empty and Subject falls back
        // to "one person".
        if (comparison.Count() > 0)
            r.Name = comparison.Rows().front().Name;
        return r;
    }
    // A container request leaves GroupName and Name empty.
    r.Rows = comparison.MakeComparisonData();
    if (kind == Group) {
        r.GroupName = groupName;
        // Without a valid selection Name stays empty and SelectedPersonID stays -1.
        if (selectedRow >= 1 && selectedRow <= comparison.Count()) {
            const ComparisonRow &row = comparison.Rows()[static_cast<std::size_t>(selectedRow - 1)];
            r.Name = row.Name;
            r.SelectedPersonID = row.PersonID;
        }
    }
    return r;
}

QString CompareReportRequest::Subject() const
{
    // Without a test kind the word "Compared" stands in its place.
    const QString word = Test ? QString::fromLatin1(KadTestKinds::Of(*Test).Word)
                              : QCoreApplication::translate("CompareReportRequest", "Compared");
    switch (Kind) {
    case OnePerson:
        return Name.isEmpty() ? QCoreApplication::translate("CompareReportRequest", "%1 tests of one person").arg(word)
                              : QCoreApplication::translate("CompareReportRequest", "%1 tests of %2").arg(word, Name);
    case Group:
        return QCoreApplication::translate("CompareReportRequest", "%1 tests of the group %2").arg(word, GroupName);
    case Container:
        // Container leaves the switch and shares the final return with any other value of Kind.
        break;
    }
    return QCoreApplication::translate("CompareReportRequest", "%1 tests of the Test Container").arg(word);
}
