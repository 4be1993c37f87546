// Input far beyond what a real test produces, refused at once: a heart-rate
// trace of 16 MB, a stored curve of 100 MB, a test container of 100,000 bad
// lines and one of 100,001 entries, a window.ini of 20 MB. Each is read the
// way the program reads it (HeartRateTrace::Load, CKadHrCurveDataCtrl::Read,
// KadContainerFile::Read, WindowIni::usable), and the benchmark checks that it
// was refused with its reason; a container of 100,000 valid entries is read
// whole and counted. The last line is
//   oversized ms per input, slowest = <ms>
// With --smoke: each input just beyond its limit.
//
//   bench_oversized [--smoke] [directory]     (default: a temporary directory)

#include "BenchSupport.h"
#include "AppPaths.h"
#include "CKadHrCurveDataCtrl.h"
#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "HeartRateTrace.h"
#include "KadContainerFile.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Notify.h"
#include "WindowIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace bench;

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Messages are counted, not shown.
class CountingSink : public Notify::Sink {
public:
    void show(const std::string &text, const std::string &, Notify::Icon) override { last = text; ++count; }
    bool askYesNo(const std::string &, const std::string &, Notify::Icon) override { return false; }
    std::string last;
    int count = 0;
};

double slowest = 0.0;

// Times one refusal; exits when it was not refused as expected.
void timed(const char *what, const std::function<bool()> &refused)
{
    const auto t0 = Clock::now();
    const bool ok = refused();
    const double ms = msSince(t0);
    if (!ok) {
        std::fprintf(stderr, "%s: not refused as expected\n", what);
        std::exit(1);
    }
    slowest = std::max(slowest, ms);
    std::printf("%-40s %9.1f ms\n", what, ms);
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    AppPaths::setConfigDir(dir + QStringLiteral("/config"));
    CountingSink sink;
    Notify::ScopedSink scoped(&sink);

    // The trace.
    const QString trace = dir + QStringLiteral("/trace.txt");
    const qint64 traceBytes = smoke ? HeartRateTrace::MaxBytes + 1 : 16 * 1024 * 1024;
    if (!writeBytes(trace, QByteArray("0, 80\n").repeated(qsizetype(traceBytes / 6 + 1))))
        return 1;
    timed("heart-rate trace", [&] {
        QString error;
        return !HeartRateTrace::Load(trace, error).has_value() && error.contains(QStringLiteral("trace.txt"));
    });

    // The database with one test and its curve.
    const QString dbPath = dir + QStringLiteral("/kad.s3db");
    QFile::remove(dbPath);
    CKadDatabase_BDE file("Kad Database v.3.0");
    CKadBDataManager dm;
    if (!file.Open(dbPath.toStdString()) || !dm.SetDatabase(&file))
        return 1;
    CKadGroup group;
    group.SetName("G");
    CKadPerson person(dm.AddGroup(group));
    person.SetLastName("Aho");
    CKadAstrand test(dm.AddPerson(person));
    test.SetCreated(45000.5);
    if (!dm.AddAstrandTest(test, false)
        || !CKadHrCurveDataCtrl(&file).Write(TestKind::Astrand, test.GetID(), test.GetCreated(), {{0, 90}}))
        return 1;
    const long long curveBytes = smoke ? CKadHrCurveDataCtrl::MaxBytes + 6 : 100LL * 1000 * 1000;
    const std::string grow = "UPDATE KadHeartRateCurve SET Curve = zeroblob(" + std::to_string(curveBytes) + ")";
    if (!file.Exec(grow.c_str()))
        return 1;
    timed("stored curve", [&] {
        QString problem;
        return CKadHrCurveDataCtrl(&file).Read(TestKind::Astrand, test.GetID(), test.GetCreated(), &problem).empty()
               && problem.contains(QStringLiteral("four hours"));
    });

    // The containers.
    const int entries = smoke ? 1000 : 100000;
    const QString container = dir + QStringLiteral("/container.txt");
    const QByteArray first = "kad614 test container 1\n";
    const QByteArray valid = "Astrand " + QByteArray::number(test.GetID()) + " 45000.5\n";
    if (!writeBytes(container, first + QByteArray("junk\n").repeated(entries)))
        return 1;
    timed("container of bad lines", [&] {
        const KadContainerFile::Loaded loaded = KadContainerFile::Read(container, dm);
        return loaded.Entries.empty() && loaded.Damage.contains(QString::number(entries) + QStringLiteral(" lines"));
    });
    if (!writeBytes(container, first + valid.repeated(100001)))
        return 1;
    timed("container of too many entries", [&] {
        const KadContainerFile::Loaded loaded = KadContainerFile::Read(container, dm);
        return loaded.Entries.empty() && loaded.Damage.contains(QStringLiteral("more than"));
    });
    if (!writeBytes(container, first + valid.repeated(entries)))
        return 1;
    timed("container of valid entries (read)", [&] {
        return KadContainerFile::Read(container, dm).Entries.size() == std::size_t(entries);
    });

    // window.ini.
    QDir().mkpath(AppPaths::configDir());
    const qint64 windowBytes = smoke ? WindowIni::MaxBytes + 1 : 20 * 1024 * 1024;
    if (!writeBytes(AppPaths::windowStateFile(), QByteArray(qsizetype(windowBytes), ';')))
        return 1;
    timed("window.ini", [&] {
        const int before = sink.count;
        return WindowIni::usable().isEmpty() && sink.count == before + 1
               && sink.last.find("window.ini") != std::string::npos;
    });

    std::printf("oversized ms per input, slowest = %.1f\n", slowest);
    return 0;
}
