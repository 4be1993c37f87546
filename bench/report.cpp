// The container comparison report of 10,000 tests, written as a PDF file.
//
// Builds the report's records (10,000 rows of 2,000 persons, classes spread
// over the legend) and times, as the median of several runs, the making of
// the report and the writing of every page to a PDF file, as "Save as PDF..."
// does. The last line is
//   report seconds = <s>, pages = <n>
// With --smoke: 100 rows, one run.
//
//   bench_report [--smoke] [directory]     (default: a temporary directory)

#include "BenchSupport.h"
#include "CompQuickReport.h"
#include "ReportExport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace bench;

constexpr int kRows = 10000;
constexpr int kRepeats = 3;
constexpr int kSmokeRows = 100;

CompareReportRequest containerOf(int rows)
{
    CompareReportRequest r;
    r.Kind = CompareReportRequest::Container;
    r.Chart.BottomMax = rows + 1;
    for (int i = 0; i < rows; ++i) {
        const double perKg = 20.0 + (i * 37 % 400) / 10.0;
        const QString date = QStringLiteral("%1.%2.2024  10:%3:00")
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        r.Rows.push_back({QStringLiteral("Person %1 Tester").arg(i % 2000), date, perKg * 0.07, perKg, i % 2000});
        const int cls = 1 + i % 7;
        r.Chart.RowClasses.push_back(cls);
        r.Chart.ClassPoints[std::size_t(cls)].push_back(QPointF(i + 1, perKg));
        r.Chart.LeftMax = std::max(r.Chart.LeftMax, perKg + 10);
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString path = QDir(dir).filePath(QStringLiteral("container-report.pdf"));

    const CompareReportRequest request = containerOf(smoke ? kSmokeRows : kRows);
    const ReportContext context{{QStringLiteral("Benchmark Lab"), QStringLiteral("555 0100")}, true, 45000.5};
    std::vector<double> seconds;
    int pages = 0;
    const int repeats = smoke ? 1 : kRepeats;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        QString error;
        if (!WriteComparisonReportPdf(request, context, false, path, &error)) {
            std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
            return 1;
        }
        seconds.push_back(secondsSince(t0));
        if (pages == 0)
            pages = KadReport::Paginate(MakeComparisonReport(request, context)->Build()).Pages;
        std::printf("run %d: %.3f s\n", i + 1, seconds.back());
    }
    if (pages < 1) {
        std::fprintf(stderr, "the report has no pages\n");
        return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("report seconds = %.3f, pages = %d\n", seconds[seconds.size() / 2], pages);
    return 0;
}
