#pragma once

// Writing the printed reports as PDF files without any window: what "Save as
// PDF..." in the analysis and comparison windows writes, page for page, for a
// program that has no windows (it needs a QGuiApplication, with any platform
// plugin, "offscreen" included).

#include "Comparisondata.h"
#include "KadProblem.h"
#include "QuickReport.h"
#include "TestKind.h"

#include <QString>

#include <memory>

class CKadBDataManager;
class KadReferenceTables;

// The report of a stored test as its analysis window prints it, or null
// (with a reason in *error) when there is no such test. The Astrand factor
// comes from dm, the nomogram value and the class from classes. What the analysis window would warn
// about while reading the test (a stored curve left out) goes into *warnings
// when given, for the caller to tell.
std::unique_ptr<TQuickReport> MakeTestReport(CKadBDataManager &dm, const KadReferenceTables &classes,
                                             const ReportContext &context, TestKind kind, int testId,
                                             QString *error = nullptr, KadWarnings *warnings = nullptr);

// The report of a stored test as the bytes of a PDF file. False, with a
// reason in *error, when the test is missing.
bool TestReportPdf(CKadBDataManager &dm, const KadReferenceTables &classes, const ReportContext &context, TestKind kind,
                   int testId, QByteArray &pdf, QString *error, KadWarnings *warnings = nullptr);
// The same written to pdfPath (KadReport::WritePdf). False, with a reason in
// *error, when the test is missing or the file cannot be written; a file that
// was there stays as it was.
bool WriteTestReportPdf(CKadBDataManager &dm, const KadReferenceTables &classes, const ReportContext &context,
                        TestKind kind, int testId, const QString &pdfPath, QString *error,
                        KadWarnings *warnings = nullptr);

// The comparison report of a request (CompareReportRequest::Make) as the
// bytes of a PDF file; hideNames leaves the names out of a group report.
// False, with a reason in *error, when the records do not fit together.
bool ComparisonReportPdf(const CompareReportRequest &request, const ReportContext &context, bool hideNames,
                         QByteArray &pdf, QString *error);
// The same written to pdfPath, as WriteTestReportPdf writes.
bool WriteComparisonReportPdf(const CompareReportRequest &request, const ReportContext &context, bool hideNames,
                              const QString &pdfPath, QString *error);
