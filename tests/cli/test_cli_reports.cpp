// The report commands: PDF files whose text holds what the reports show, and
// a missing test, person or group reported in one line with no file left.

#include "CKadHrCurveDataCtrl.h"
#include "CliFixture.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "ReportTestSupport.h"

using namespace CliTest;

namespace {

class CliReportTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        makeFixtureDatabase(dbPath);
        pdf = env.path(QStringLiteral("report.pdf"));
    }

    // The stored test of a kind of the person of that last name (decoded),
    // with what its analysis window shows; the check's model is let go
    // before the command runs.
    struct Expected {
        int testId = -1;
        int personId = -1;
        Shown shown;
    };
    Expected expected(TestKind kind, const QString &lastName)
    {
        Expected e;
        CKadDatabase_BDE db("Check");
        EXPECT_TRUE(db.Open(dbPath.toStdString()));
        CKadBDataManager &dm = CKadBDataManager::Instance();
        dm.SetDatabase(&db);
        KadReferenceTables tables;
        EXPECT_TRUE(tables.Load().ok());
        for (const CKadGroup &g : dm.GetGroups())
            for (const CKadPerson &p : g.GetMembers())
                if (KadText::toDisplay(p.GetLastName()) == lastName)
                    for (const CKadBaseTest *t : dm.TestsOfKind(kind, &p)) {
                        e.testId = t->GetID();
                        e.personId = p.GetID();
                        e.shown = analysed(kind, *t, p, tables);
                    }
        dm.SetDatabase(nullptr);
        EXPECT_NE(e.testId, -1) << lastName.toStdString();
        return e;
    }

    // The first and last names of the members of the group(s) of that name.
    QStringList memberNames(const QString &group)
    {
        QStringList names;
        CKadDatabase_BDE db("Check");
        EXPECT_TRUE(db.Open(dbPath.toStdString()));
        CKadBDataManager &dm = CKadBDataManager::Instance();
        dm.SetDatabase(&db);
        for (const CKadGroup &g : dm.GetGroups())
            if (KadText::toDisplay(g.GetName()) == group)
                for (const CKadPerson &p : g.GetMembers())
                    names << KadText::toDisplay(p.GetFirstName()) << KadText::toDisplay(p.GetLastName());
        dm.SetDatabase(nullptr);
        return names;
    }

    QString pdf;
};

struct ReportCase {
    const char *what;
    TestKind kind;
    const char *lastName; // UTF-8
    const char *firstName;
};

class CliTestReportTest : public CliReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(CliTestReportTest, ThePdfHoldsThePersonAndTheResults)
{
    const ReportCase &c = GetParam();
    const Expected e = expected(c.kind, QString::fromUtf8(c.lastName));
    ASSERT_FALSE(e.shown.vo2.isEmpty());
    const QString word = QString::fromLatin1(KadTestKinds::Of(c.kind).Word).toLower();
    const Result r = runExe({"report", "--test-id", QString::number(e.testId), "--kind", word, "--pdf", pdf,
                             "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.lastName))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.firstName))) << text.toStdString();
    EXPECT_TRUE(text.contains(e.shown.vo2)) << e.shown.vo2.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(e.shown.perKg)) << e.shown.perKg.toStdString() << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CliTestReportTest,
                         ::testing::Values(ReportCase{"astrand", TestKind::Astrand, "Virtanen", "Anna"},
                                           ReportCase{"who", TestKind::WHO, "M\xC3\xBCller", "J\xC3\xB6rg"},
                                           ReportCase{"ymca", TestKind::YMCA, "Carlsson", "Cay"}),
                         NameByWhat());

// A damaged curve stored with the test: the report is written without it and
// the command says why on one warning line, as for any other warning.
TEST_F(CliReportTest, ADamagedCurveIsLeftOutOfTheReportWithOneWarningLine)
{
    const Expected anna = expected(TestKind::Astrand, QStringLiteral("Virtanen"));
    {
        CKadDatabase_BDE db("Curve");
        ASSERT_TRUE(db.Open(dbPath.toStdString()));
        CKadBDataManager &dm = CKadBDataManager::Instance();
        dm.SetDatabase(&db);
        const CKadAstrand *t = dm.FindAstrandTestById(anna.testId);
        const bool stored =
            t && CKadHrCurveDataCtrl(&db).Write(TestKind::Astrand, anna.testId, t->GetCreated(), {{0, 90}});
        const bool damaged = stored && db.Exec("UPDATE KadHeartRateCurve SET Curve = X'0102030405'");
        dm.SetDatabase(nullptr);
        ASSERT_TRUE(damaged);
    }
    const Result r = runExe({"report", "--test-id", QString::number(anna.testId), "--kind", "astrand", "--pdf", pdf,
                             "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    const QStringList lines = r.errLines();
    ASSERT_EQ(lines.size(), 1) << r.err;
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("kad614-cli: warning: The heart-rate curve stored with the Astrand test with ID %1 in ")
            .arg(anna.testId)))
        << r.err;
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" is damaged; it is left out."))) << r.err;
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(anna.shown.vo2)) << text.toStdString();
    EXPECT_FALSE(text.contains(StrapCurveTitle())) << text.toStdString();
}

// An Astrand test run with a strap: its curve is a thin line of its own
// colour inside the report's chart, named in the chart's legend; a test
// without one has neither.
TEST_F(CliReportTest, TheAstrandReportDrawsTheStrapsCurveInItsChart)
{
    const Expected anna = expected(TestKind::Astrand, QStringLiteral("Virtanen"));
    const QString strapPdf = env.path(QStringLiteral("strap.pdf"));
    for (const bool withCurve : {false, true}) {
        SCOPED_TRACE(withCurve ? "with a curve" : "without a curve");
        if (withCurve) {
            CKadDatabase_BDE db("Curve");
            ASSERT_TRUE(db.Open(dbPath.toStdString()));
            CKadBDataManager &dm = CKadBDataManager::Instance();
            dm.SetDatabase(&db);
            const CKadAstrand *t = dm.FindAstrandTestById(anna.testId);
            // Over the whole recording (a minute for a hand-entered test),
            // rising and falling so that the line is not flat.
            const int seconds = t && !t->GetData().empty() ? int(t->GetData().front().Time) : 60;
            HeartRateCurve curve;
            for (int s = 0; s <= seconds; ++s)
                curve.push_back({s, 110 + (s / 20) % 10});
            const bool stored = t && CKadHrCurveDataCtrl(&db).Write(TestKind::Astrand, anna.testId, t->GetCreated(), curve);
            dm.SetDatabase(nullptr);
            ASSERT_TRUE(stored);
        }
        const QString out = withCurve ? strapPdf : pdf;
        const Result r = runExe({"report", "--test-id", QString::number(anna.testId), "--kind", "astrand", "--pdf",
                                 out, "--db", dbPath});
        ASSERT_EQ(r.code, 0) << r.err;
        const QString text = reporttest::pdfText(out);
        EXPECT_TRUE(text.contains(anna.shown.vo2)) << text.toStdString();
        EXPECT_EQ(text.contains(StrapCurveTitle()), withCurve) << text.toStdString();

        constexpr int dpi = 100;
        const QImage page = reporttest::pageImage(out, 1, dpi, out.chopped(4));
        ASSERT_FALSE(page.isNull()) << "pdftoppm cannot render " << out.toStdString();
        const std::vector<QPoint> strap = reporttest::pixelsOf(page, StrapCurveColour());
        if (!withCurve) {
            EXPECT_TRUE(strap.empty()) << strap.size() << " pixels of the curve's colour";
            continue;
        }
        // Above the legend row below the chart: the line itself.
        double legendTop = 0;
        for (const reporttest::Word &w : reporttest::pdfWords(out))
            if (w.Text == QStringLiteral("Strap"))
                legendTop = w.YMin * dpi / 72.0;
        ASSERT_GT(legendTop, 0.0);
        int left = page.width(), right = 0, top = page.height(), bottom = 0, inChart = 0;
        for (const QPoint &p : strap) {
            if (p.y() >= legendTop - 6)
                continue;
            ++inChart;
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        // A line across most of the plot (the axis reaches a minute past the
        // recording), a few pixels thick at most where it runs flat.
        EXPECT_GT(right - left, page.width() / 3) << left << ".." << right;
        EXPECT_GT(bottom - top, 3) << "it rises and falls";
        EXPECT_GT(inChart, right - left) << "a line, not dots";
        EXPECT_LT(inChart, 4 * (right - left)) << "thin, not a band";
    }
}

TEST_F(CliReportTest, AGroupComparisonListsItsMembersUnlessNamesAreHidden)
{
    const QString group = QStringLiteral("Runners, \"fast\"");
    const Expected anna = expected(TestKind::Astrand, QStringLiteral("Virtanen"));
    const Result shown = runExe({"compare", "--group", group, "--kind", "astrand", "--pdf", pdf, "--db", dbPath});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(group)) << text.toStdString();
    // The header says what is compared.
    EXPECT_EQ(reporttest::lineWith(text, QStringLiteral("tests of the group")),
              QStringLiteral("Astrand tests of the group ") + group)
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Virtanen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(anna.shown.perKg)) << text.toStdString();

    const QString hiddenPdf = env.path(QStringLiteral("hidden.pdf"));
    const Result hidden = runExe({"compare", "--group", group, "--kind", "astrand", "--pdf", hiddenPdf,
                                  "--hide-names", "--db", dbPath});
    ASSERT_EQ(hidden.code, 0) << hidden.err;
    const QString hiddenText = reporttest::pdfText(hiddenPdf);
    EXPECT_TRUE(hiddenText.contains(anna.shown.perKg)) << hiddenText.toStdString();
    // Nobody is named anywhere: not in the table, not in the person block,
    // which shows no one person's result either.
    const QStringList names = memberNames(group);
    ASSERT_GE(names.size(), 2);
    for (const QString &name : names)
        EXPECT_FALSE(hiddenText.contains(name)) << name.toStdString() << " in\n" << hiddenText.toStdString();
    EXPECT_EQ(reporttest::lineWith(hiddenText, QStringLiteral("Best Result:")), QStringLiteral("Best Result:"));
}

TEST_F(CliReportTest, APersonComparisonWithHiddenNamesNamesNobody)
{
    const Expected joerg = expected(TestKind::WHO, QString::fromUtf8("M\xC3\xBCller"));
    const Result r = runExe({"compare", "--person", QString::number(joerg.personId), "--kind", "who", "--pdf", pdf,
                             "--hide-names", "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(joerg.shown.perKg)) << text.toStdString();
    for (const char *name : {"M\xC3\xBCller", "J\xC3\xB6rg"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(name))) << name << " in\n" << text.toStdString();
    // The header still says what is compared, without the name.
    EXPECT_EQ(reporttest::lineWith(text, QStringLiteral("tests of")), QStringLiteral("WHO tests of one person"))
        << text.toStdString();
}

TEST_F(CliReportTest, APersonComparisonHoldsTheResults)
{
    const Expected joerg = expected(TestKind::WHO, QString::fromUtf8("M\xC3\xBCller"));
    const Result r = runExe({"compare", "--person", QString::number(joerg.personId), "--kind", "who", "--pdf", pdf,
                             "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("M\xC3\xBCller"))) << text.toStdString();
    EXPECT_TRUE(text.contains(joerg.shown.perKg)) << text.toStdString();
    const QString header = reporttest::lineWith(text, QStringLiteral("tests of"));
    EXPECT_TRUE(header.startsWith(QStringLiteral("WHO tests of "))) << header.toStdString();
    EXPECT_TRUE(header.contains(QString::fromUtf8("M\xC3\xBCller"))) << header.toStdString();
}

// What cannot be reported: one line, a non-zero exit code, no file.
TEST_F(CliReportTest, MissingTestPersonGroupOrRowsFailWithoutAFile)
{
    const QStringList cases[] = {
        {"report", "--test-id", "999", "--kind", "astrand"},
        {"compare", "--person", "999", "--kind", "astrand"},
        {"compare", "--group", "Nobody", "--kind", "astrand"},
        {"compare", "--group", "Rowers", "--kind", "who"}, // its one WHO test has no estimate
    };
    for (const QStringList &args : cases) {
        const Result r = runExe(args + QStringList{"--pdf", pdf, "--db", dbPath});
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().first().startsWith(QStringLiteral("kad614-cli: "))) << r.err;
        EXPECT_FALSE(QFile::exists(pdf)) << args.join(' ').toStdString();
    }
}

} // namespace
