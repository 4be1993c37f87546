// export-hr: the heart-rate curve of one test as comma-separated values; a
// test without a curve, an unknown test or kind fail with one line.

#include "CKadHrCurveDataCtrl.h"
#include "CliFixture.h"

#include <QDir>

namespace {

using namespace CliTest;

// `SetUp` stores `curve` for Astrand test 1 under that test's creation time. The fixture's other
// tests keep no curve, so the failure cases below rely on it.
class ExportHrTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        makeFixtureDatabase(dbPath);
        auto dm = openDb(dbPath);
        const CKadAstrand *t = dm->FindAstrandTestById(1);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(CKadHrCurveDataCtrl(dm->GetDatabase()).Write(TestKind::Astrand, 1, t->GetCreated(), curve));
    }
    // The member is initialized when the fixture is constructed, before `SetUp` runs and writes
    // it. Each point is a second and a rate in bpm.
    const HeartRateCurve curve{{0, 96}, {1, 97}, {3, 101}, {61, 124}};
};

TEST_F(ExportHrTest, WritesTheCurveToStandardOutputAndToAFile)
{
    // A header line and then one "second,rate" line per point, each ended by CRLF.
    const QString expected = QStringLiteral("Second,Heart Rate [bpm]\r\n0,96\r\n1,97\r\n3,101\r\n61,124\r\n");
    const Result r = run({QStringLiteral("export-hr"), QStringLiteral("--db"), dbPath, QStringLiteral("--test-id"),
                          QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("astrand")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(QString::fromStdString(r.out), expected);

    const QString out = env.path(QStringLiteral("curve.csv"));
    // The executable with `--out` must write the same text to the file.
    const Result exe = runExe({QStringLiteral("export-hr"), QStringLiteral("--db"), dbPath, QStringLiteral("--test-id"),
                               QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("astrand"),
                               QStringLiteral("--out"), out});
    EXPECT_EQ(exe.code, 0) << exe.err;
    EXPECT_EQ(QString::fromStdString(readFile(out)), expected);
}

TEST_F(ExportHrTest, WhatCannotBeExportedFailsWithOneLine)
{
    struct Case {
        QStringList args;
        int code;
        const char *line;
    };
    // Missing data (no curve, no such test) exits with 1; a bad or missing option exits with 2.
    // Test 1 has a curve only as Astrand, so asking for it as WHO fails.
    const Case cases[] = {
        {{QStringLiteral("--test-id"), QStringLiteral("2"), QStringLiteral("--kind"), QStringLiteral("astrand")},
         1, "the Astrand test with ID 2 has no heart-rate curve"},
        {{QStringLiteral("--test-id"), QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("who")},
         1, "the WHO test with ID 1 has no heart-rate curve"},
        {{QStringLiteral("--test-id"), QStringLiteral("99"), QStringLiteral("--kind"), QStringLiteral("ymca")},
         1, "there is no YMCA test with ID 99"},
        {{QStringLiteral("--test-id"), QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("bike")},
         2, "--kind astrand, who or ymca is needed"},
        // The command line spells the kinds in lower case only.
        {{QStringLiteral("--test-id"), QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("WHO")},
         2, "--kind astrand, who or ymca is needed"},
        {{QStringLiteral("--kind"), QStringLiteral("astrand")}, 2, "--test-id N is needed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Result r = run(QStringList{QStringLiteral("export-hr"), QStringLiteral("--db"), dbPath} + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().front().contains(QLatin1String(c.line))) << r.err;
    }
}

// A stored curve longer than any test is refused in one line naming the
// test and the file, not read into memory.
TEST_F(ExportHrTest, ACurveLongerThanAnyTestFailsWithOneLine)
{
    {
        auto dm = openDb(dbPath);
        // `zeroblob` replaces every stored curve with MaxBytes + 6 zero bytes, just past the limit
        // the reader accepts.
        const std::string sql = "UPDATE KadHeartRateCurve SET Curve = zeroblob("
                                + std::to_string(CKadHrCurveDataCtrl::MaxBytes + 6) + ")";
        ASSERT_TRUE(dm->GetDatabase()->Exec(sql.c_str()));
    }
    const Result r = run({QStringLiteral("export-hr"), QStringLiteral("--db"), dbPath, QStringLiteral("--test-id"),
                          QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("astrand")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_TRUE(r.errLines().front().contains(QStringLiteral("longer than the four hours of any test"))) << r.err;
    // The line names the database file the curve was found in.
    EXPECT_TRUE(r.errLines().front().contains(dbPath)) << r.err;
}

} // namespace
