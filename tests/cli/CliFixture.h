#pragma once

// The command-line companion under test: a fixture database made in the
// test, the commands run in this process (CliCommands) or as the installed
// executable is run (a child process), and a reader of the comma-separated
// text it writes.

#include "AnalysisData.h"
#include "AppPaths.h"
#include "Classification.h"
#include "CliCommands.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "MigrationTestSupport.h"
#include "ParamNames.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace CliTest {

using MigrationTest::at;

struct Result {
    int code = -1;
    std::string out;
    std::string err;
    // The error stream's lines.
    QStringList errLines() const { return QString::fromStdString(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// The commands in this process; progress as on a terminal when asked.
inline Result run(const QStringList &args, bool progress = false)
{
    std::ostringstream out, err;
    CliCommands commands(out, err);
    commands.SetProgressShown(progress);
    Result r;
    r.code = commands.Run(args);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// How the executable's process is set up beyond its arguments.
struct ExeSetup {
    // The largest file the process may write (RLIMIT_FSIZE), as on a disk
    // that fills up after that many bytes; writes beyond fail with EFBIG
    // (SIGXFSZ is ignored). Negative: no limit.
    long long fileSizeLimit = -1;
    // Standard output into this file (a device such as /dev/full) instead
    // of the result.
    QString standardOutputFile;
};

// The executable, as a user runs it.
inline Result runExe(const QStringList &args, const ExeSetup &setup = {})
{
    QProcess p;
    if (setup.fileSizeLimit >= 0) {
        const auto limit = static_cast<rlim_t>(setup.fileSizeLimit);
        p.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit rl = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
    }
    if (!setup.standardOutputFile.isEmpty())
        p.setStandardOutputFile(setup.standardOutputFile);
    p.start(QStringLiteral(KAD_CLI_EXE), args);
    Result r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "kad614-cli did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// The records of comma-separated text (quoted fields may hold commas,
// doubled quotes and line breaks; records end in CR LF). ok is false when
// the text does not follow those rules.
inline std::vector<QStringList> parseCsv(const QString &text, bool &ok)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted)
                ok = false;
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            ok = false; // a bare line break outside quotes
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !row.isEmpty())
        ok = false; // an open quote or a last record without its CR LF
    return rows;
}

// What the analysis window shows for a test: the two results and the class
// by the given reference tables.
struct Shown {
    QString vo2, perKg, cls;
    bool estimate = true;
};

inline Shown analysed(TestKind kind, const CKadBaseTest &t, const CKadPerson &p, const KadReferenceTables &tables)
{
    const KadClassTables &classes = tables.Classes();
    const AnalysisPerson person = AnalysisPerson::From(&p);
    Shown s;
    const auto take = [&s](const QString &vo2, const QString &perKg, int cls) {
        s.vo2 = vo2;
        s.perKg = perKg;
        s.cls = QString::fromStdString(TTestClassification::ClassName(cls));
    };
    if (kind == TestKind::Astrand) {
        AstrandAnalysis a = AstrandAnalysis::Read(static_cast<const CKadAstrand &>(t), person);
        a.CalculateResults(tables.Astrand(), CKadBDataManager::Instance().HrFactorLookup());
        take(a.VO2Text(), a.VO2mlkgminText(), a.ClassifyTest(classes));
    } else if (kind == TestKind::WHO) {
        WHOAnalysis w = WHOAnalysis::Read(static_cast<const CKadWHO &>(t), person);
        w.CalculateResults();
        take(w.VO2Text(), w.MaxO2ConsumptionText(), w.ClassifyTest(classes));
    } else {
        YMCAAnalysis y = YMCAAnalysis::Read(static_cast<const CKadYMCA &>(t), person);
        y.CalculateResults();
        take(y.VO2Text(), y.MaxO2ConsumptionText(), y.ClassifyTest(classes));
    }
    return s;
}

// A temporary program directory with the data files, the settings loaded
// from there, and a database file made by the program's own classes.
class CliTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.installDataFiles();
        Settings::Instance().Reload();
        dbPath = env.path(QStringLiteral("kad.s3db"));
    }
    void TearDown() override { Settings::Instance().Reload(); }

    std::unique_ptr<CKadBDataManager> openDb(const QString &path)
    {
        return MigrationTest::openManager(path.toStdString());
    }

    // Two groups, three persons and seven tests: names with a comma, quotes,
    // a line break and Windows-1252 bytes; for each kind a test with an
    // estimate and one the comparisons leave out; an Astrand heart rate
    // outside the nomogram.
    void makeFixtureDatabase(const QString &path)
    {
        auto dm = openDb(path);
        CKadGroup runners;
        runners.SetName("Runners, \"fast\"");
        CKadGroup *g1 = dm->AddGroup(runners);
        CKadGroup rowers;
        rowers.SetName("Rowers");
        CKadGroup *g2 = dm->AddGroup(rowers);
        ASSERT_TRUE(g1 && g2);
        const auto person = [&](CKadGroup *g, const std::string &first, const std::string &last, const char *sex,
                                TDateTime born) {
            CKadPerson p(g);
            p.SetFirstName(first);
            p.SetLastName(last);
            p.SetSex(sex);
            p.SetDateOfBirth(born);
            p.SetWeight(70000);
            p.SetHeight(175);
            CKadPerson *stored = dm->AddPerson(p);
            EXPECT_NE(stored, nullptr);
            return stored;
        };
        const CKadPerson *anna = person(g1, "Anna\nMaria", "Virtanen", "F", at(1980, 2, 3, 0));
        const CKadPerson *joerg = person(g1, "J\xF6rg", "M\xFCller", "M", at(1975, 6, 7, 0)); // Windows-1252
        const CKadPerson *cay = person(g2, "Cay", "Carlsson", "M", at(1990, 1, 1, 0));
        ASSERT_TRUE(anna && joerg && cay);

        const auto base = [](CKadBaseTest &t, TDateTime created, int maxHr, double kg) {
            t.SetCreated(created);
            t.SetSupervisor("Sup");
            t.SetMaxHeartRate(maxHr);
            t.SetPersonWeight(kg);
        };
        const auto astrand = [&](const CKadPerson *p, TDateTime created, int workload, int hr, double kg) {
            CKadAstrand t(p);
            base(t, created, 190, kg);
            t.SetWorkload(workload);
            t.SetAcceptedHr(hr);
            ASSERT_TRUE(dm->AddAstrandTest(t, false));
        };
        astrand(anna, at(2010, 5, 6, 10, 30, 15), 450, 140, 60.5);
        astrand(joerg, at(2011, 1, 2, 9, 0, 0), 900, 200, 82); // outside the nomogram
        astrand(cay, at(2012, 3, 4, 8, 0, 0), 600, 150, 0);    // no test weight

        const auto who = [&](const CKadPerson *p, TDateTime created, int r1, int r2, int r3) {
            CKadWHO t(p);
            base(t, created, 185, 80);
            t.SetPower1(50);
            t.SetPower2(100);
            t.SetPower3(150);
            t.SetRate1(r1);
            t.SetRate2(r2);
            t.SetRate3(r3);
            ASSERT_TRUE(dm->AddWHOTest(t, false));
        };
        who(joerg, at(2011, 2, 2, 9, 0, 0), 100, 120, 140);
        who(cay, at(2012, 4, 4, 8, 0, 0), 120, 120, 120); // no slope: no estimate

        const auto ymca = [&](const CKadPerson *p, TDateTime created, bool passed3, float w2, float w3) {
            CKadYMCA t(p);
            base(t, created, 180, 90);
            t.SetPassed3(passed3);
            t.SetWorkload2(w2);
            t.SetWorkload3(w3);
            t.SetRate1(110);
            t.SetRate2(125);
            t.SetRate3(140);
            ASSERT_TRUE(dm->AddYMCATest(t, false));
        };
        ymca(cay, at(2012, 5, 4, 8, 0, 0), true, 450, 600);
        ymca(anna, at(2010, 7, 1, 8, 0, 0), false, 150, 0); // two equal workloads: no estimate
    }

    TestEnv env;
    RecordingSink sink;
    QString dbPath;
};

} // namespace CliTest
