// A kind on the command line that names no test kind finds nothing: the
// command is refused, no report is written and no row is exported. The same
// command with a kind it knows writes its file, so the refusal is the kind's.
// The executable runs as a user starts it.

#include "CliFixture.h"

#include <QFile>

using namespace CliTest;

namespace {

struct UnknownKindCase {
    const char *what;
    // "{db}" the fixture database, "{out}" the output file, "{kind}" the word.
    QStringList args;
    const char *known; // a kind word the command takes
};

void PrintTo(const UnknownKindCase &c, std::ostream *os) { *os << c.what; }

class CliUnknownKind : public CliTestBase, public ::testing::WithParamInterface<UnknownKindCase> {
protected:
    QStringList argsWith(const QString &kind, const QString &out) const
    {
        QStringList args = GetParam().args;
        for (QString &a : args)
            a.replace(QStringLiteral("{db}"), dbPath).replace(QStringLiteral("{out}"), out).replace(
                QStringLiteral("{kind}"), kind);
        return args;
    }
};

TEST_P(CliUnknownKind, CodesMinusOneAndThreeWriteNothing)
{
    makeFixtureDatabase(dbPath);
    for (const char *code : {"-1", "3"}) {
        SCOPED_TRACE(code);
        const QString out = env.path(QStringLiteral("unknown-%1.out").arg(QLatin1String(code)));
        const Result r = runExe(argsWith(QLatin1String(code), out));
        EXPECT_NE(r.code, 0);
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().front().contains(QStringLiteral("kind"))) << r.err;
        EXPECT_FALSE(QFile::exists(out));
    }
    const QString out = env.path(QStringLiteral("known.out"));
    const Result r = runExe(argsWith(QLatin1String(GetParam().known), out));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(QFile::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliUnknownKind,
    ::testing::Values(
        UnknownKindCase{"report",
                        {"report", "--db", "{db}", "--test-id", "1", "--kind", "{kind}", "--pdf", "{out}"},
                        "astrand"},
        UnknownKindCase{"compare",
                        {"compare", "--db", "{db}", "--group", "Rowers", "--kind", "{kind}", "--pdf", "{out}"},
                        "ymca"},
        UnknownKindCase{"export", {"export-csv", "--db", "{db}", "--kind", "{kind}", "--out", "{out}"}, "who"}),
    [](const ::testing::TestParamInfo<UnknownKindCase> &info) { return std::string(info.param.what); });

} // namespace
