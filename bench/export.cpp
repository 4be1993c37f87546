// The comma-separated export of a large database file from the command line.
//
// Builds the load benchmark's file (200 groups, 20,000 persons, 100,000
// tests) and runs "kad614-cli export-csv" on it in this process, from opening
// the file to the written output, a few times; reports the best run. With
// --smoke: the tiny file, one run.
//
//   bench_export [--smoke] [directory]     (default: a temporary directory)

#include "BenchSupport.h"
#include "CliCommands.h"
#include "Kadbdatamanager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace bench;

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    const FileSize size = smoke ? kSmokeFile : kLargeFile;
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString path = dir + QStringLiteral("/bench_export.s3db");
    const QString out = dir + QStringLiteral("/bench_export.csv");
    QFile::remove(path);
    {
        auto file = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
        if (!file->Open(path.toStdString())) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        CKadBDataManager dm(std::move(file)); // creates the tables
        const auto t0 = Clock::now();
        fillLargeDatabase(path.toStdString(), size);
        std::printf("file: %d groups, %d persons, %d tests, built in %.0f ms\n", size.groups, size.persons,
                    size.tests, msSince(t0));
    }

    const int repeats = smoke ? 1 : 3;
    double best = 1e9, bestCpu = 1e9;
    for (int r = 0; r < repeats; ++r) {
        std::ostringstream sout, serr;
        CliCommands commands(sout, serr);
        const auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        const int code = commands.Run({QStringLiteral("export-csv"), QStringLiteral("--db"), path,
                                       QStringLiteral("--out"), out});
        const double wall = secondsSince(t0);
        const double cpu = cpuSeconds() - c0;
        if (code != 0) {
            std::fprintf(stderr, "export failed: %s", serr.str().c_str());
            return 1;
        }
        std::printf("run %d: %.3f s wall, %.3f s cpu\n", r + 1, wall, cpu);
        best = std::min(best, wall);
        bestCpu = std::min(bestCpu, cpu);
    }
    QFile csv(out);
    if (!csv.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no output\n");
        return 1;
    }
    int lines = 0;
    while (!csv.atEnd()) {
        csv.readLine();
        ++lines;
    }
    if (lines != size.tests + 1) {
        std::fprintf(stderr, "wrote %d lines, expected %d\n", lines, size.tests + 1);
        return 1;
    }
    std::printf("best cpu %.3f s, output %lld bytes\n", bestCpu, static_cast<long long>(csv.size()));
    std::printf("export seconds = %.3f, rows per second = %.0f\n", best, size.tests / best);
    return 0;
}
