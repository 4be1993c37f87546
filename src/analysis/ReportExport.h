#pragma once

// Writing the printed reports as PDF files without any window: what "Save as
// PDF..." in the analysis and comparison windows writes, page for page, for a
// program that has no windows (it needs a QGuiApplication, with any platform
// plugin, "offscreen" included).

#include "Comparisondata.h"
#include "QuickReport.h"

#include <QString>

#include <memory>

class CKadBDataManager;

// The report of a stored test as its analysis window prints it, or null
// (with a reason in *error) when there is no such test. kind: 0 Astrand,
// 1 WHO, 2 YMCA.
std::unique_ptr<TQuickReport> MakeTestReport(CKadBDataManager &dm, const ReportContext &context, int kind,
                                             int testId, QString *error = nullptr);

// Writes the report of a stored test to pdfPath. False, with a reason in
// *error and no file left behind, when the test is missing or the file
// cannot be written. The calculation tables must be loaded.
bool WriteTestReportPdf(CKadBDataManager &dm, const ReportContext &context, int kind, int testId,
                        const QString &pdfPath, QString *error);

// Writes the comparison report of a request (CompareReportRequest::Make) to
// pdfPath; hideNames leaves the names out of a group report. False, with a
// reason in *error and no file left behind, when the records do not fit
// together or the file cannot be written.
bool WriteComparisonReportPdf(const CompareReportRequest &request, const ReportContext &context, bool hideNames,
                              const QString &pdfPath, QString *error);
