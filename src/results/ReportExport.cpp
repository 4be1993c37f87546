/*
 * Builds the printed report of a stored test or of a comparison request and renders it to PDF
 * bytes or to a file. MakeTestReport finds the row for the test kind in kTestReports; that row's
 * storedReport looks the test up in the data manager, and reportOf reads the person and the
 * analysis values, calculates the results, adds the stored curve and constructs the report.
 * Overloads of calculate and addCurve give Astrand its own steps and leave the rest generic.
 * Comparison reports go through comparisonReport, which only applies hideNames before
 * MakeComparisonReport.
 */
#include "ReportExport.h"

#include "AnalysisData.h"
#include "Astrandreport303.h"
#include "CompQuickReport.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "Whoreport303.h"
#include "Ymcareport303.h"

namespace {

// The results of an analysis exactly as its window computes them; the
// Astrand factor comes from the manager that holds the test.
template <class Analysis>
void calculate(Analysis &values, CKadBDataManager &, const KadReferenceTables &)
{
    // Analyses other than Astrand calculate without the manager or the tables.
    values.CalculateResults();
}

// A non-template function is preferred over the template when the argument is exactly an
// AstrandAnalysis, so only Astrand reaches this overload, with the Astrand table and the manager's
// heart-rate factor lookup.
void calculate(AstrandAnalysis &values, CKadBDataManager &dm, const KadReferenceTables &tables)
{
    values.CalculateResults(tables.Astrand(), dm.HrFactorLookup());
}

// The Astrand chart draws the strap's curve of the run beneath the minute
// points; the WHO and YMCA charts plot heart rate against workload, where a
// curve in time has no place.
template <class Analysis, class Test>
void addCurve(Analysis &, CKadBDataManager &, const Test &, KadWarnings &)
{
}

// Anything the stored curve cannot supply is added to warnings rather than failing the report.
void addCurve(AstrandAnalysis &values, CKadBDataManager &dm, const CKadAstrand &test, KadWarnings &warnings)
{
    values.Curve = AstrandAnalysis::StoredCurve(dm, test, warnings);
}

// The steps run in a fixed order: the person, the values read with that person, the results, the
// curve, and then the report built from the finished values, the test, the person, the context and
// the class table.
template <class Analysis, class Report, class Test>
std::unique_ptr<TQuickReport> reportOf(CKadBDataManager &dm, const KadReferenceTables &classes, const Test &test,
                                       const ReportContext &context, KadWarnings &warnings)
{
    // One conversion of the person, shared by Analysis::Read and the report constructor.
    const AnalysisPerson person = AnalysisPerson::From(test.GetPerson());
    Analysis values = Analysis::Read(test, person);
    calculate(values, dm, classes);
    addCurve(values, dm, test, warnings);
    return std::make_unique<Report>(values, test, person, context, classes.Classes());
}

} // namespace

namespace {

// Find is a template argument, so every instantiation has the same plain signature and can sit in
// kTestReports as a function pointer; a test id Find cannot resolve yields null.
template <class Analysis, class Report, class Test, Test *(CKadBDataManager::*Find)(int)>
std::unique_ptr<TQuickReport> storedReport(CKadBDataManager &dm, const KadReferenceTables &classes,
                                           const ReportContext &context, int testId, KadWarnings &warnings)
{
    if (const Test *t = (dm.*Find)(testId))
        return reportOf<Analysis, Report>(dm, classes, *t, context, warnings);
    return nullptr;
}

struct TestReportKind {
    TestKind Kind;
    std::unique_ptr<TQuickReport> (*Make)(CKadBDataManager &dm, const KadReferenceTables &classes,
                                          const ReportContext &context, int testId, KadWarnings &warnings);
};

// The static_assert below checks this table against TestKind at compile time, so a new kind needs
// its row here.
constexpr TestReportKind kTestReports[] = {
    {TestKind::Astrand,
     &storedReport<AstrandAnalysis, TAstrandQuickReport, CKadAstrand, &CKadBDataManager::FindAstrandTestById>},
    {TestKind::WHO, &storedReport<WHOAnalysis, TWHOQuickReport, CKadWHO, &CKadBDataManager::FindWHOTestById>},
    {TestKind::YMCA, &storedReport<YMCAAnalysis, TYMCAQuickReport, CKadYMCA, &CKadBDataManager::FindYMCATestById>},
};
static_assert(KindRowsInOrder(kTestReports), "one row per TestKind, in the enum's order");

} // namespace

std::unique_ptr<TQuickReport> MakeTestReport(CKadBDataManager &dm, const KadReferenceTables &classes,
                                             const ReportContext &context, TestKind kind, int testId, QString *error,
                                             KadWarnings *warnings)
{
    // When the caller passes no warnings sink, the warnings are collected here and discarded.
    KadWarnings dropped;
    for (const TestReportKind &r : kTestReports)
        if (r.Kind == kind)
            if (std::unique_ptr<TQuickReport> report =
                    r.Make(dm, classes, context, testId, warnings ? *warnings : dropped))
                return report;
    // Reached both when the kind has no row and when its row finds no test; either way the message
    // names testId.
    if (error)
        *error = QStringLiteral("There is no test %1 of that kind.").arg(testId);
    return nullptr;
}

namespace {

// Works on a copy, so the caller's request is left as it was; hideNames can only turn names off,
// never on.
std::unique_ptr<TCompQuickReport> comparisonReport(const CompareReportRequest &request,
                                                   const ReportContext &context, bool hideNames, QString *error)
{
    CompareReportRequest r = request;
    if (hideNames)
        r.ShowNames = false;
    return MakeComparisonReport(r, context, error);
}

} // namespace

bool TestReportPdf(CKadBDataManager &dm, const KadReferenceTables &classes, const ReportContext &context, TestKind kind,
                   int testId, QByteArray &pdf, QString *error, KadWarnings *warnings)
{
    const std::unique_ptr<TQuickReport> report = MakeTestReport(dm, classes, context, kind, testId, error, warnings);
    // Short-circuits: nothing is built or rendered without a report, and *error then holds
    // MakeTestReport's reason, otherwise RenderPdf's.
    return report && KadReport::RenderPdf(report->Build(), pdf, error);
}

bool WriteTestReportPdf(CKadBDataManager &dm, const KadReferenceTables &classes, const ReportContext &context,
                        TestKind kind, int testId, const QString &pdfPath, QString *error, KadWarnings *warnings)
{
    const std::unique_ptr<TQuickReport> report = MakeTestReport(dm, classes, context, kind, testId, error, warnings);
    // The document is built afresh from the report for this one write.
    return report && KadReport::WritePdf(report->Build(), pdfPath, error);
}

bool ComparisonReportPdf(const CompareReportRequest &request, const ReportContext &context, bool hideNames,
                         QByteArray &pdf, QString *error)
{
    const std::unique_ptr<TCompQuickReport> report = comparisonReport(request, context, hideNames, error);
    return report && KadReport::RenderPdf(report->Build(), pdf, error);
}

bool WriteComparisonReportPdf(const CompareReportRequest &request, const ReportContext &context, bool hideNames,
                              const QString &pdfPath, QString *error)
{
    const std::unique_ptr<TCompQuickReport> report = comparisonReport(request, context, hideNames, error);
    return report && KadReport::WritePdf(report->Build(), pdfPath, error);
}
