#pragma once

// The common frame of the printed test reports: the page header with the
// title, the print date, the mark and the testing organisation; the person
// band; the test band with the test kind's own child band below it; and the
// page footer. The reports are plain objects built from the values an
// analysis window shows (the same values a program without windows computes),
// turned into a paged document, printed and dropped in one action.

#include "AnalysisData.h"
#include "KadDateTime.h"
#include "ReportRenderer.h"

#include <QString>

class CKadBaseTest;

// Who the reports are printed for: the settings' user name and phone.
struct ReportUser {
    QString Name;
    QString Phone;
    static ReportUser FromSettings();
};

// What every report needs besides its data: the user, the unit system and the
// moment of printing.
struct ReportContext {
    ReportUser User;
    bool SIUnits = true;
    TDateTime Printed = 0;
    // The settings' user and units, printed now.
    static ReportContext Current();
};

// The head every report opens with: the mark, the title (20 pt), a teal bar,
// the print date on the right and the user's name and phone (bold) below.
// Returns the height it takes.
double PaintReportHead(KadReport::Canvas &canvas, double width, const QString &title, bool boldTitle,
                       const QString &printed, const QString &user, const QString &phone);
// The page footer: a line and one small italic line of the program's own.
KadReport::Band ReportFooterBand(bool bold);

// The values of the person band.
struct TestReportPerson {
    QString FirstName, LastName, Phone, DateOfBirth;
    QString HeightCaption, WeightCaption; // "Height [cm]:" ...
    QString Height, Weight, Sex;
    static TestReportPerson From(const AnalysisPerson &person, bool siUnits);
};

// The values of the test band.
struct TestReportTest {
    QString TestType, TestDate, Supervisor, AdditionalInfo;
    static TestReportTest From(const QString &testType, const CKadBaseTest &test);
};

// A caption in the fixed-pitch face and its value: one line of a child band.
struct ReportResultLine {
    QString Caption;
    QString Value;
};

class TQuickReport {
public:
    virtual ~TQuickReport() = default;

    // The whole report as a paged document.
    KadReport::Document Build() const;

    const TestReportPerson &PersonValues() const { return person_; }
    const TestReportTest &TestValues() const { return test_; }

    // Helpers of the child bands: result lines from y (returns the y below
    // them), and the chart centred below a line.
    static double PaintResultLines(KadReport::Canvas &canvas, double y, const std::vector<ReportResultLine> &lines);
    static double ResultLinesHeight(std::size_t count);
    static void PaintChartBelowLine(KadReport::Canvas &canvas, double y, double width, double chartWidthPx,
                                    double chartHeightPx, const KadReport::ReportChart &chart);

protected:
    TQuickReport(const AnalysisPerson &person, const TestReportTest &test, const ReportContext &context);

    // The child band under the test band; it holds copies of what it
    // paints, so the document may outlive the report.
    virtual KadReport::Band ChildBand() const = 0;


private:
    TestReportPerson person_;
    TestReportTest test_;
    ReportContext context_;
};

// The level table of the two multi-level tests: column headings "Workload"
// over the unit and "Heart rate" over "[bpm]", one row per level shown, and
// (YMCA) the number of levels passed above it.
struct LevelsTable {
    QString WorkloadUnit;
    QString LevelsPassed; // empty: no such line
    struct Row {
        QString Workload, HeartRate;
    };
    std::vector<Row> Rows;
};
// The child band of the multi-level tests: the table, a line, the result
// lines, a line and the chart (681 x 232).
KadReport::Band LevelsChildBand(const LevelsTable &table, const std::vector<ReportResultLine> &lines,
                                const KadReport::ReportChart &chart);

// The chart series of the analysis windows' heart-rate charts as the reports
// draw them.
namespace ReportCharts {
KadReport::ReportChart Astrand(const AstrandAnalysis &values);
// WHO and YMCA: the heart-rate line, the maximum-heart-rate line (titled
// maxHrTitle), the vertical at the maximum workload and the measured points.
KadReport::ReportChart Levels(const ChartModel &model, const QString &workloadTitle, const QString &maxHrTitle);
} // namespace ReportCharts
