/*
 * Builds the printed report of a stored test or of a comparison request and renders it as PDF
 * bytes or a PDF file. MakeTestReport finds the test by kind and ID and calculates its analysis
 * through reportOf. The comparison functions go through comparisonReport, which may hide the names
 * first. Each PDF function builds the report's document once and hands it to the renderer.
 */
#include "ReportExport.h"

#include "AnalysisData.h"
#include "Astrandreport303.h"
#include "CompQuickReport.h"
#include "Kadbdatamanager.h"
#include "Whoreport303.h"
#include "Ymcareport303.h"

namespace {

// The analysis of a test exactly as its window computes it.
template <class Analysis, class Report, class Test>
std::unique_ptr<TQuickReport> reportOf(const Test &test, const ReportContext &context)
{
    const AnalysisPerson person = AnalysisPerson::From(test.GetPerson());
    Analysis values = Analysis::Read(test, person);
    // Results are calculated right after Read, in the order the analysis window's constructor
    // uses, so the PDF matches the window.
    values.CalculateResults();
    return std::make_unique<Report>(values, test, person, context);
}

} // namespace

std::unique_ptr<TQuickReport> MakeTestReport(CKadBDataManager &dm, const ReportContext &context, int kind,
                                             int testId, QString *error)
{
    // kind is a plain number: 0, 1 and 2 pick Astrand, WHO and YMCA. Any other value falls through
    // to the error below.
    switch (kind) {
    case 0:
        if (const CKadAstrand *t = dm.FindAstrandTestById(testId))
            return reportOf<AstrandAnalysis, TAstrandQuickReport>(*t, context);
        break;
    case 1:
        if (const CKadWHO *t = dm.FindWHOTestById(testId))
            return reportOf<WHOAnalysis, TWHOQuickReport>(*t, context);
        break;
    case 2:
        if (const CKadYMCA *t = dm.FindYMCATestById(testId))
            return reportOf<YMCAAnalysis, TYMCAQuickReport>(*t, context);
        break;
    default:
        break;
    }
    // Reached both for an unknown kind and for an ID the data manager cannot find. error may be
    // null.
    if (error)
        *error = QStringLiteral("There is no test %1 of that kind.").arg(testId);
    return nullptr;
}

namespace {

std::unique_ptr<TCompQuickReport> comparisonReport(const CompareReportRequest &request,
                                                   const ReportContext &context, bool hideNames, QString *error)
{
    // A copy, so hiding names never changes the caller's request. With hideNames false, ShowNames
    // stays as the request set it.
    CompareReportRequest r = request;
    if (hideNames)
        r.ShowNames = false;
    return MakeComparisonReport(r, context, error);
}

} // namespace

bool TestReportPdf(CKadBDataManager &dm, const ReportContext &context, int kind, int testId, QByteArray &pdf,
                   QString *error)
{
    // A null report has already put its reason in error; the && then skips rendering and returns
    // false.
    const std::unique_ptr<TQuickReport> report = MakeTestReport(dm, context, kind, testId, error);
    return report && KadReport::RenderPdf(report->Build(), pdf, error);
}

bool WriteTestReportPdf(CKadBDataManager &dm, const ReportContext &context, int kind, int testId,
                        const QString &pdfPath, QString *error)
{
    const std::unique_ptr<TQuickReport> report = MakeTestReport(dm, context, kind, testId, error);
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
