// The printed test reports and the paged renderer under them: written as PDF
// files and read back with poppler's tools.

#include "AnalysisTestSupport.h"
#include "Astrandreport303.h"
#include "ReportTestSupport.h"
#include "ResultFormat.h"
#include "Whoreport303.h"
#include "Ymcareport303.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace anatest;
using namespace reporttest;

namespace {

// The frame every report gets: the user name and phone, the unit flag (true gives cm and kg, false
// gives feet and lbs, as ReportPersonBand shows), and the print moment, which appears as 1.6.2024.
ReportContext context(bool si = true)
{
    return {{QStringLiteral("Fit Lab Oy"), QStringLiteral("555 0100")}, si, at(2024, 6, 1, 10, 0, 0)};
}

// Builds tests with known values and checks the report text that poppler's tools read back from
// the written PDF.
class TestReports : public CalcFixture {
protected:
    // The heart-rate samples follow 150 - i % 7, cycling 150, 149, …, 144. `info` lets a test put
    // a long additional-info text into the report.
    static CKadAstrand astrand(const QString &info = QStringLiteral("Felt fine"))
    {
        CKadAstrand t;
        t.SetCreated(at(2024, 5, 6, 9, 5, 7));
        t.SetWorkload(600);
        t.SetAcceptedHr(140);
        t.SetMaxHeartRate(185);
        t.SetPersonWeight(80);
        t.SetSupervisor("Mia");
        t.SetAdditionalInfo(info.toStdString());
        t.SetMisc(1);
        t.SetData(records(7 * 60, 7 * 60, [](int i) { return 150 - i % 7; }));
        return t;
    }
    // When passed3 is false the third workload is 0, and rate3 defaults to 0, so the report has
    // only two levels. rate2 defaults to 200.
    static CKadYMCA ymca(int maxHr, bool passed3, int rate2 = 200, int rate3 = 0)
    {
        CKadYMCA t;
        t.SetCreated(at(2024, 5, 6, 9, 5, 7));
        t.SetRate1(100);
        t.SetRate2(rate2);
        t.SetRate3(rate3);
        t.SetWorkload2(500);
        t.SetWorkload3(passed3 ? 700 : 0);
        t.SetPassed3(passed3);
        t.SetMaxHeartRate(maxHr);
        t.SetPersonWeight(60);
        return t;
    }
    // Builds the report's document and writes it under the test environment. It returns the
    // written path for pdfPages and pdfText.
    QString write(const TQuickReport &report, const char *name)
    {
        return written(report.Build(), env.path(QString::fromLatin1(name)));
    }
};

} // namespace

TEST_F(TestReports, TheAstrandChildBandPrintsEveryCaptionWithTheWindowsValue)
{
    const CKadAstrand test = astrand();
    AstrandAnalysis values = AstrandAnalysis::Read(test, person());
    values.CalculateResults(tables.Astrand(), unitFactor());
    const TAstrandQuickReport report(values, test, person(), context(), classes);
    // ObtainedLines are the caption and value pairs of the results band. The PDF must show them as
    // printed here.
    const std::vector<ReportResultLine> lines = report.ObtainedLines();

    const QStringList captions{"Test workload [kpm/min]         =", "Time of the test [min]          =",
                               "Accepted heart rate [bpm]       =", "Max heart rate [bpm]            =",
                               "VO2 correlation factor          =", "Maximal O2 Uptake [l/min]       =",
                               "Maximal O2 Uptake [ml/kg/min]   =", "Test Classification             ="};
    // Values are formatted with the same helpers the window uses, so report and window cannot
    // drift apart.
    const QStringList expected{QString::number(values.Workload),
                               QString::number(values.TestTime),
                               QString::number(values.AcceptedHr),
                               QString::number(values.MaxHeartRate),
                               ResultFormat::fixedQ(values.CorrelationFactor),
                               values.VO2Text(),
                               values.VO2mlkgminText(),
                               QString::fromStdString(TTestClassification::ClassName(values.ClassifyTest(classes)))};
    ASSERT_EQ(lines.size(), std::size_t(captions.size()));
    const QString path = write(report, "astrand.pdf");
    ASSERT_EQ(pdfPages(path), 1);
    const QString text = pdfText(path);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(lines[std::size_t(i)].Caption, captions[i]);
        EXPECT_EQ(lines[std::size_t(i)].Value, expected[i]);
        // The first 22 characters of a caption find its line. The expected line collapses the
        // padding: caption "Test workload [kpm/min]         =" with value 600 gives "Test workload
        // [kpm/min] = 600".
        EXPECT_EQ(lineWith(text, captions[i].left(22)), (captions[i] + QLatin1Char(' ') + expected[i]).simplified())
            << captions[i].toStdString();
    }
    // The frame around it.
    for (const char *fixed : {"Korvel Test Report", "Fit Lab Oy", "555 0100", "1.6.2024", "Person Information",
                              "Test Information", "Test Type: Astrand", "Test Date: 6.5.2024 9:05:07",
                              "Supervisor: Mia", "Additional Info: Felt fine", "First Name: Anna",
                              "Last Name: Berg", "Max Heart Rate", "75% Of Max Heart Rate"})
        EXPECT_TRUE(text.simplified().contains(QLatin1String(fixed))) << fixed;
}

TEST_F(TestReports, AYmcaReportOfTwoLevelsShowsTwoAndNoThirdRowAndUnknownOutOfRange)
{
    // Slope 0.5 and intercept -50: a maximum heart rate of 100 puts the
    // maximum workload at 300, outside the estimate's range.
    const CKadYMCA test = ymca(100, false);
    YMCAAnalysis values = YMCAAnalysis::Read(test, person("M"));
    values.CalculateResults();
    ASSERT_FALSE(values.InRange());
    const TYMCAQuickReport report(values, test, person("M"), context(), classes);
    // With passed3 false the level count is 2, and the third row must not appear at all.
    EXPECT_EQ(report.NumberOfLevels(), QStringLiteral("2"));
    const QString text = pdfText(write(report, "ymca.pdf"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Number of levels passed:")), QStringLiteral("Number of levels passed: 2"));
    EXPECT_TRUE(text.contains(QStringLiteral("2. The second level")));
    EXPECT_FALSE(text.contains(QStringLiteral("third level")));
    EXPECT_EQ(lineWith(text, QStringLiteral("Maximum workload [kpm/min]")),
              QStringLiteral("Maximum workload [kpm/min] = ???"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Kcal used")), QStringLiteral("Kcal used [Kcal/min] = ???"));
}

TEST_F(TestReports, AYmcaReportOfThreeLevelsInRangePrintsTheThirdRowAndTheNumbers)
{
    // Levels 2 and 3: slope 0.1, intercept 100, maximum workload 800.
    const CKadYMCA test = ymca(180, true, 150, 170);
    YMCAAnalysis values = YMCAAnalysis::Read(test, person("M"));
    values.CalculateResults();
    ASSERT_TRUE(values.InRange());
    const TYMCAQuickReport report(values, test, person("M"), context(), classes);
    const QString text = pdfText(write(report, "ymca3.pdf"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Number of levels passed:")), QStringLiteral("Number of levels passed: 3"));
    // The third row prints workload3 (700) and rate3 (170), set by ymca(180, true, 150, 170).
    EXPECT_EQ(lineWith(text, QStringLiteral("3. The third level")), QStringLiteral("3. The third level 700 170"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Maximum workload [kpm/min]")),
              QStringLiteral("Maximum workload [kpm/min] = ") + QString::number(int(values.MaxWorkload)));
    EXPECT_EQ(lineWith(text, QStringLiteral("Kcal used")),
              QStringLiteral("Kcal used [Kcal/min] = ") + ResultFormat::fixedQ(values.Energy));
}

TEST_F(TestReports, TheWhoReportPrintsTheThreeLevelsAndTheTruncatedMaximum)
{
    CKadWHO test;
    test.SetCreated(at(2024, 5, 6, 9, 5, 7));
    test.SetRate1(100);
    test.SetRate2(120);
    test.SetRate3(150);
    test.SetPower1(50);
    test.SetPower2(100);
    test.SetPower3(150);
    test.SetPersonWeight(70);
    test.SetMaxHeartRate(190);
    WHOAnalysis values = WHOAnalysis::Read(test, person());
    values.CalculateResults();
    const TWHOQuickReport report(values, test, person(), context(), classes);
    const QString text = pdfText(write(report, "who.pdf"));
    // Each level row prints power and then heart rate: level 1 has power 50 and rate 100, level 3
    // has power 150 and rate 150.
    EXPECT_EQ(lineWith(text, QStringLiteral("1. The first level")), QStringLiteral("1. The first level 50 100"));
    EXPECT_EQ(lineWith(text, QStringLiteral("3. The third level")), QStringLiteral("3. The third level 150 150"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Maximum workload [watt]")),
              QStringLiteral("Maximum workload [watt] = ") + WholeOrUnknown(values.MaxWorkload));
    EXPECT_EQ(lineWith(text, QStringLiteral("Maximal O2 Uptake [ml/kg/min]")),
              QStringLiteral("Maximal O2 Uptake [ml/kg/min] = ") + values.MaxO2ConsumptionText());
    EXPECT_TRUE(text.contains(QStringLiteral("Max HR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Measurement Points")));
}

// One person variant: the sex string, the unit flag, height in cm, weight in grams, and the
// captions and texts expected for them.
struct PersonCase {
    const char *what;
    std::string sex;
    bool si;
    int heightCm;
    int weightG;
    const char *heightCaption, *height, *weightCaption, *weight, *sexText;
};

class ReportPersonBand : public TestReports, public ::testing::WithParamInterface<PersonCase> {};

// TestReportPerson::From must give the captions and values for the chosen units, and the printed
// Astrand report must show them too.
TEST_P(ReportPersonBand, PrintsUnitsAndSexAsTheSettingsSay)
{
    const PersonCase &c = GetParam();
    AnalysisPerson p = person(c.sex);
    p.Height = c.heightCm;
    p.Weight = c.weightG;
    p.Phone = QStringLiteral("040 123");
    const TestReportPerson v = TestReportPerson::From(p, c.si);
    EXPECT_EQ(v.HeightCaption, QLatin1String(c.heightCaption));
    EXPECT_EQ(v.Height, QLatin1String(c.height));
    EXPECT_EQ(v.WeightCaption, QLatin1String(c.weightCaption));
    EXPECT_EQ(v.Weight, QLatin1String(c.weight));
    EXPECT_EQ(v.Sex, QLatin1String(c.sexText));
    EXPECT_EQ(v.DateOfBirth, QStringLiteral("14.3.1983"));

    const CKadAstrand test = astrand();
    AstrandAnalysis values = AstrandAnalysis::Read(test, p);
    values.CalculateResults(tables.Astrand(), unitFactor());
    const QString text = pdfText(write(TAstrandQuickReport(values, test, p, context(c.si), classes), "person.pdf"));
    // The text extraction makes runs of blanks one.
    EXPECT_TRUE(text.simplified().contains(
        (QLatin1String(c.heightCaption) + QStringLiteral(" ") + QLatin1String(c.height)).simplified()))
        << text.toStdString();
    // The text after "Sex: " on its line must be the expected sex text.
    EXPECT_EQ(lineWith(text, QStringLiteral("Sex:")).section(QStringLiteral("Sex: "), 1),
              QLatin1String(c.sexText));
    // Phone and Sex share one extracted line, so only the part before "Sex:" is compared.
    EXPECT_EQ(lineWith(text, QStringLiteral("Phone:")).section(QStringLiteral("Sex:"), 0, 0).trimmed(),
              QStringLiteral("Phone: 040 123"));
}

// The cases: 80500 g prints as 80 kg; 182 cm and 80000 g print as 6'  0'' and 176 lbs without SI;
// an empty sex prints Female.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportPersonBand,
    ::testing::Values(PersonCase{"metric_man", "M", true, 182, 80500, "Height [cm]:", "182", "Weight [kg]:", "80", "Male"},
                      PersonCase{"us_182_cm", "F", false, 182, 80000, "Height [feet,inchs]:", "6'  0''",
                                 "Weight [lbs]:", "176", "Female"},
                      PersonCase{"sex_empty", "", true, 170, 60000, "Height [cm]:", "170", "Weight [kg]:", "60",
                                 "Female"}),
    [](const auto &info) { return std::string(info.param.what); });

// Sixty short words followed by an unbroken word longer than the column, twice. The text must wrap
// inside the content width onto at least three lines and still fit one page.
TEST_F(TestReports, ALongAdditionalInfoWrapsInsideThePageAndStaysOnIt)
{
    QString info;
    for (int i = 1; i <= 60; ++i)
        info += QStringLiteral("remark%1 ").arg(i);
    info += QStringLiteral("Unbrokenwordthatislongerthanthewholecolumnwidthofthememoandmustbebrokenanywhere")
                .repeated(2);
    const CKadAstrand test = astrand(info);
    AstrandAnalysis values = AstrandAnalysis::Read(test, person());
    values.CalculateResults(tables.Astrand(), unitFactor());
    const QString path = write(TAstrandQuickReport(values, test, person(), context(), classes), "long.pdf");
    ASSERT_EQ(pdfPages(path), 1);
    const std::vector<Word> words = pdfWords(path);
    // Every word's right edge must stay within the content rectangle, with half a point of
    // tolerance for the extracted coordinates.
    const double right = KadReport::ContentRect().right() + 0.5;
    std::set<double> memoLines;
    for (const Word &w : words) {
        EXPECT_LE(w.XMax, right) << w.Text.toStdString();
        if (w.Text.startsWith(QStringLiteral("remark")))
            memoLines.insert(w.YMin);
    }
    EXPECT_GT(memoLines.size(), 2u);
    const QString text = pdfText(path).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("remark1 remark2")));
    EXPECT_TRUE(text.contains(QStringLiteral("remark60")));
    // The page still ends with the footer and the chart.
    EXPECT_TRUE(text.contains(QStringLiteral("Korvel 614K Analysis Software")));
    EXPECT_TRUE(text.contains(QStringLiteral("75% Of Max Heart Rate")));
}

// ---------------------------------------------------------------- renderer

struct PagingCase {
    const char *what;
    int rows;
    double rowHeight;
};

// Checks KadReport::Paginate on its own, with empty bands of fixed heights and no drawing.
class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, RowsNeverSplitHeaderFirstPageFooterLastPage)
{
    const PagingCase &c = GetParam();
    KadReport::Document doc;
    // Heights 100, 50, 12 and 20 identify each band kind, and the loop below maps them back by
    // kind.
    doc.PageHeader = KadReport::Band{100, {}};
    doc.Titles = {KadReport::Band{50, {}}};
    doc.ColumnHeader = KadReport::Band{12, {}};
    doc.DetailCount = c.rows;
    doc.Detail = [&c](int) { return KadReport::Band{c.rowHeight, {}}; };
    doc.PageFooter = KadReport::Band{20, {}};
    const KadReport::Layout layout = KadReport::Paginate(doc);
    const double height = KadReport::ContentRect().height();
    int rows = 0, lastRowPage = -1;
    std::vector<int> headersOnPage(std::size_t(layout.Pages), 0);
    for (const KadReport::Placement &p : layout.Bands) {
        ASSERT_LT(p.Page, layout.Pages);
        const double h = p.Kind == KadReport::Placement::Detail ? c.rowHeight
                         : p.Kind == KadReport::Placement::PageHeader ? 100
                         : p.Kind == KadReport::Placement::Title      ? 50
                         : p.Kind == KadReport::Placement::ColumnHeader ? 12
                                                                        : 20;
        // Each band must end inside the content height. The 1e-9 allows for floating sums of rows
        // such as 23.33.
        EXPECT_LE(p.Top + h, height + 1e-9);
        if (p.Kind == KadReport::Placement::PageHeader) {
            // The page header is placed only on the first page and the footer only on the last.
            EXPECT_EQ(p.Page, 0);
        }
        if (p.Kind == KadReport::Placement::PageFooter) {
            EXPECT_EQ(p.Page, layout.Pages - 1);
        }
        if (p.Kind == KadReport::Placement::ColumnHeader)
            ++headersOnPage[std::size_t(p.Page)];
        if (p.Kind == KadReport::Placement::Detail) {
            // Rows come in order, each once, and each page with rows has exactly one column header
            // before them.
            EXPECT_EQ(p.Index, rows++);
            // Every page with rows opens them with the column header.
            EXPECT_EQ(headersOnPage[std::size_t(p.Page)], 1);
            lastRowPage = p.Page;
        }
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_GE(layout.Pages - 1, lastRowPage);
    // Even with no rows at least one page exists; otherwise the pages reach at least the last
    // row's page.
    const int expectedPages = c.rows == 0 ? 1 : lastRowPage + 1;
    EXPECT_GE(layout.Pages, expectedPages);
}

// The cases cover no rows, one row, many rows, 200 rows of 23.33 each, and rows 300 high.
INSTANTIATE_TEST_SUITE_P(Reports, Paging,
                         ::testing::Values(PagingCase{"no_rows", 0, 10}, PagingCase{"one_row", 1, 10},
                                           PagingCase{"many_rows", 300, 13},
                                           PagingCase{"rows_filling_pages_exactly", 200, 23.33},
                                           PagingCase{"tall_rows", 10, 300}),
                         [](const auto &info) { return std::string(info.param.what); });

// Writing to a directory that does not exist returns false with a reason and leaves no file
// behind.
TEST(ReportPdf, AnUnwritablePathFailsWithAReasonAndLeavesNothing)
{
    KadReport::Document doc;
    // A single title band that draws "x" across its width, so the document has something to write.
    doc.Titles = {KadReport::Band{20, [](KadReport::Canvas &c, double w) {
                                      c.Text(0, 0, w, QStringLiteral("x"), KadReport::Font(KadReport::Face::Sans, 10));
                                  }}};
    QString error;
    EXPECT_FALSE(KadReport::WritePdf(doc, QStringLiteral("/nonexistent-dir/r.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-dir/r.pdf")));
}
