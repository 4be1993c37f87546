#pragma once

// The data behind a comparison of many tests of one type: the rows, how they
// are collected from one person, a group or the test container and computed
// from the stored tests, the statistics, the removal of rows and the records
// handed to the comparison reports. No widgets: the comparison windows show
// what these classes hold.

#include "Astrandcalc.h"
#include "KadReferenceTables.h"
#include "KadDateTime.h"
#include "KadProblem.h"
#include "Testcontainer.h"

#include <QPointF>
#include <QString>

#include <array>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKadBaseTest;
class CKadBDataManager;
class CKadPerson;
class WHOCalc;
class YMCACalc;

// One compared test, a value: nothing refers back to the data manager, so a
// reload while a comparison is open leaves its rows as they are.
struct ComparisonRow {
    QString Name;        // the person's first and last name
    TDateTime Date = 0;  // the test's Created
    double VO2 = 0;      // VO2max, l/min
    double VO2PerKg = 0; // VO2max, ml/kg/min
    std::string Sex;
    int Age = 0; // whole years at Created
    int PersonID = -1;
};

// A row as the group and container reports print it.
struct ComparisonData {
    QString Name;
    QString DateText; // "dd.mm.yyyy  hh:nn:ss"
    double VO2 = 0;
    double VO2PerKg = 0;
    int PersonID = -1; // the person the row belongs to (names may repeat)
};

// A row as the one-person report prints it.
struct PersonComparisonData {
    QString DateText;
    double VO2 = 0;
    double VO2PerKg = 0;
};

// The statistics page. Rows are numbered from 1.
struct ComparisonStatistics {
    int Count = 0;
    int BestRow = 0; // the first row holding the highest ml/kg/min
    double Best = 0;
    TDateTime BestDate = 0;
    int WorstRow = 0; // the first row holding the lowest ml/kg/min
    double Worst = 0;
    TDateTime WorstDate = 0;
    double Average = 0;
    TDateTime From = 0; // earliest date
    TDateTime To = 0;   // latest date
};

// A straight line y = Slope * x + Intercept.
struct ComparisonLine {
    double Slope = 0;
    double Intercept = 0;
    double At(double x) const { return Slope * x + Intercept; }
};

// The comparison chart: VO2max (ml/kg/min) against the row number, each
// point in the colour of its fitness class, the computed line (the trend of a
// person, the average of a group or container, written beside it), and the
// marker of the selected row.
struct ComparisonChartModel {
    static constexpr int kClasses = 8;
    std::array<std::vector<QPointF>, kClasses> ClassPoints;
    std::vector<int> RowClasses; // the class of each row
    std::vector<QPointF> Line;
    QString LineLabel;           // the average's text; empty for a trend
    std::vector<QPointF> Selected;
    double LeftMax = 10;         // the left axis runs 0..LeftMax
    int BottomMax = 1;           // the bottom axis runs 0..BottomMax
};

// One entry of the comparison legend: its text and colour (0xRRGGBB).
struct ComparisonLegendEntry {
    QString Text;
    unsigned Rgb = 0;
};
// The ten entries: the classes "very poor" to "excellent", "can't classify",
// "selected test" and "average line".
std::vector<ComparisonLegendEntry> ComparisonLegend();
// The colours of the selected marker and the computed line.
unsigned ComparisonSelectedRgb();
unsigned ComparisonLineRgb();

// Computes rows from stored tests of one type with one calculator of that
// type, built once and reused for every test. Only the compared type's
// calculator is built.
class ComparisonRowMaker {
public:
    // The Astrand calculator takes its nomograms from tables, which must
    // outlive the maker, and its heart-rate factors from lookup
    // (CKadBDataManager::HrFactorLookup of the manager the tests come from).
    ComparisonRowMaker(TestKind kind, const AstrandTables &tables, HrFactorLookup lookup);
    ~ComparisonRowMaker();
    ComparisonRowMaker(const ComparisonRowMaker &) = delete;
    ComparisonRowMaker &operator=(const ComparisonRowMaker &) = delete;

    // The row of a stored test of the maker's type, or nothing when the test
    // is left out: no estimate (-1 from the calculator, a WHO test without an
    // estimate), a test weight that is not positive, or a result that is not
    // a finite number. An Astrand estimate of 0 gives a row with 0.
    std::optional<ComparisonRow> Make(const CKadBaseTest &test, const CKadPerson &person);

private:
    std::unique_ptr<AstrandCalc> astrand_;
    std::unique_ptr<WHOCalc> who_;
    std::unique_ptr<YMCACalc> ymca_;
};

// The rows of one comparison and what is done with them.
class CKadComparison {
public:
    // Compares tests of one kind (a stored type code is decoded where it is
    // read, KadTestKinds::FromTypeCode).
    explicit CKadComparison(TestKind kind) : kind_(kind) {}

    TestKind Kind() const { return kind_; }
    // "Astrand", "WHO" or "YMCA".
    QString TypeWord() const;
    const std::vector<ComparisonRow> &Rows() const { return rows_; }
    int Count() const { return static_cast<int>(rows_.size()); }

    // Appends the rows of one source; each returns the number of rows held
    // afterwards. The records are read only during the call; the Astrand
    // estimates come from tables (the program's reference tables).
    // The person's tests of the type, in the data manager's order.
    int CollectPerson(CKadBDataManager &dm, const AstrandTables &tables, int personId);
    // The group's persons in the group's order, each with his tests of the
    // type.
    int CollectGroup(CKadBDataManager &dm, const AstrandTables &tables, int groupId);
    // The container entries of the compared kind, in container order; other
    // kinds and entries whose tests have gone are skipped.
    int CollectContainer(CKadBDataManager &dm, const AstrandTables &tables,
                         const std::vector<CDataReference> &entries);
    // Appends a row as it is (for callers that computed it themselves).
    void AddRow(ComparisonRow row) { rows_.push_back(std::move(row)); }

    // The statistics of the rows; all zeros when there are none.
    ComparisonStatistics Statistics() const;
    // The least-squares straight line through the points (row number,
    // ml/kg/min); horizontal through the single point of one row.
    ComparisonLine TrendLine() const;

    // Removes row `row` (1..n); later rows move up one place. Refuses, with
    // the problem the comparison window shows, when there are no rows ("There
    // is nothing to remove!") and when only one is left ("Cannot remove all
    // tests!"). Otherwise true when a row went, false for a row number
    // outside the rows.
    KadExpected<bool> RemoveRow(int row);

    // One record per row, in row order.
    std::vector<ComparisonData> MakeComparisonData() const;
    std::vector<PersonComparisonData> MakePersonComparisonData() const;

    // The chart of the rows, each point in its class by classes: a trend line
    // (one person) or the average line, the selected row (1..n, 0 for none)
    // marked.
    ComparisonChartModel Chart(const KadClassTables &classes, bool trendLine, int selectedRow) const;

    // What a comparison without rows says: "There are no tests of this kind
    // for comparision." under the caption "Comparison Info".
    static KadProblem NoRowsProblem();

private:
    TestKind kind_;
    std::vector<ComparisonRow> rows_;
};

// What a comparison window hands to its report: the records, the names of the
// summary, the chart and what of it is shown.
struct CompareReportRequest {
    enum Source { OnePerson, Group, Container };
    Source Kind = OnePerson;
    std::optional<TestKind> Test;                 // the compared kind of test
    std::vector<ComparisonData> Rows;             // group and container
    std::vector<PersonComparisonData> PersonRows; // one person
    QString Name;          // one person: the name of row 1; group: the selected row's name
    int SelectedPersonID = -1; // group: the person of the selected row
    QString GroupName;     // group
    bool ShowNames = true; // group
    ComparisonChartModel Chart;
    bool ChartShown = true;
    bool LegendShown = true;

    // The request of a comparison of the given kind, its chart classed by
    // classes; selectedRow (1..n) names the group report's person and marks
    // the chart.
    static CompareReportRequest Make(const CKadComparison &comparison, const KadClassTables &classes, Source kind,
                                     int selectedRow, const QString &groupName = {});
    // The number of result records the report lists.
    std::size_t RecordCount() const { return Kind == OnePerson ? PersonRows.size() : Rows.size(); }
    // What the report compares, for its header: the kind of test and the
    // person, the group or the test container ("Astrand tests of the group
    // Runners").
    QString Subject() const;
};
