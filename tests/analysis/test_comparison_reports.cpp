// The printed comparison reports: the summaries, the one-best-row-per-person
// rule of the group report, "Hide Names", the order of the rows and the
// paging of long tables, written as PDF and read back.

#include "CompQuickReport.h"
#include "Compgrouprep.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"
#include "TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace reporttest;

namespace {

// The report context shared by every test here. The company name and "555 0100" are printed on the
// page as the report's header line, "tel. 555 0100".
ReportContext context()
{
    return {{QStringLiteral("Fit Lab Oy"), QStringLiteral("555 0100")}, true, 45000.5};
}

// Builds one record: name, date text with two spaces before the time and the day padded to two
// digits (day 5 gives "05.03.2024  10:00:00"), l/min, ml/kg/min and person id.
ComparisonData rec(int person, const char *name, double l, double m, int day = 1)
{
    return {QString::fromLatin1(name), QStringLiteral("%1.03.2024  10:00:00").arg(day, 2, 10, QLatin1Char('0')), l,
            m, person};
}

// Wraps the rows in a request whose chart puts each row in class 4 at x = 1..n. BottomMax of n + 1
// keeps the last point inside the axis. Rows are moved in only at the end because the loop above
// still reads rows.size() and rows[i].
CompareReportRequest request(CompareReportRequest::Source kind, std::vector<ComparisonData> rows)
{
    CompareReportRequest r;
    r.Kind = kind;
    r.Chart.RowClasses.assign(rows.size(), 4);
    r.Chart.BottomMax = int(rows.size()) + 1;
    r.Chart.LeftMax = 70;
    for (std::size_t i = 0; i < rows.size(); ++i)
        r.Chart.ClassPoints[4].push_back(QPointF(double(i + 1), rows[i].VO2PerKg));
    r.Rows = std::move(rows);
    return r;
}

// selected is a row index, or -1 for no selected person. For example, group(kGroupRows, 2) selects
// Jan Ek, person 2.
CompareReportRequest group(std::vector<ComparisonData> rows, int selected)
{
    CompareReportRequest r = request(CompareReportRequest::Group, std::move(rows));
    r.GroupName = QStringLiteral("Runners");
    if (selected >= 0) {
        r.Name = r.Rows[std::size_t(selected)].Name;
        r.SelectedPersonID = r.Rows[std::size_t(selected)].PersonID;
    }
    return r;
}

// Each person's best record (highest ml/kg/min), by person.
std::map<int, ComparisonData> bestOf(const std::vector<ComparisonData> &rows)
{
    std::map<int, ComparisonData> best;
    // count() short-circuits before best[] could insert a default entry, and the strict > keeps
    // the first of equal maxima. For Eva, 35.5, 41.25 and 36.0 leave 41.25.
    for (const ComparisonData &r : rows)
        if (!best.count(r.PersonID) || r.VO2PerKg > best[r.PersonID].VO2PerKg)
            best[r.PersonID] = r;
    return best;
}

class ComparisonReports : public ::testing::Test {
protected:
    // Builds the document, writes it under the test directory and returns the file's path for
    // pdfText and pdfWords.
    QString pdf(const TCompQuickReport &report, const char *name)
    {
        return written(report.Build(), env.path(QString::fromLatin1(name)));
    }
    TestEnv env;
};

// Eva with three tests, Jan with two.
const std::vector<ComparisonData> kGroupRows{rec(1, "Eva Aho", 2.1, 35.5, 1), rec(1, "Eva Aho", 2.4, 41.25, 2),
                                             rec(2, "Jan Ek", 3.0, 38.0, 3),  rec(1, "Eva Aho", 2.2, 36.0, 4),
                                             rec(2, "Jan Ek", 3.2, 40.5, 5)};

} // namespace

TEST_F(ComparisonReports, AGroupOfTwoPersonsListsTwoRowsAndAveragesTheirBestResults)
{
    const TCompGroupQuickReport report(group(kGroupRows, 0), context());
    const auto best = bestOf(kGroupRows);
    ASSERT_EQ(best.size(), 2u);
    const double meanL = (best.at(1).VO2 + best.at(2).VO2) / 2, meanM = (best.at(1).VO2PerKg + best.at(2).VO2PerKg) / 2;
    EXPECT_EQ(report.GroupAverageResult(), ComparisonResultPair(meanL, meanM));
    EXPECT_EQ(report.GroupBestResult(), ComparisonResultPair(best.at(1).VO2, best.at(1).VO2PerKg));
    // Eva's own summary: her best and the average of her three tests.
    EXPECT_EQ(report.BestResult(), ComparisonResultPair(best.at(1).VO2, best.at(1).VO2PerKg));
    // Unlike the group figures, Eva's own average uses all three of her tests, not just her best.
    EXPECT_EQ(report.AverageResult(), ComparisonResultPair((2.1 + 2.4 + 2.2) / 3, (35.5 + 41.25 + 36.0) / 3));

    // One row per person, ranked by best ml/kg/min: Eva with 41.25 first, Jan with 40.50 second.
    ASSERT_EQ(report.Table().size(), 2u);
    EXPECT_EQ(report.Table()[0],
              (QStringList{"1", "Eva Aho", "41.25", "2.40", best.at(1).DateText}));
    EXPECT_EQ(report.Table()[1], (QStringList{"2", "Jan Ek", "40.50", "3.20", best.at(2).DateText}));

    const QString text = pdfText(pdf(report, "group.pdf"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Group Average:")),
              (QStringLiteral("Group Average: ") + ComparisonResultPair(meanL, meanM)).simplified());
    EXPECT_EQ(lineWith(text, QStringLiteral("Group Name:")), QStringLiteral("Group Name: Runners"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Jan Ek")), QStringLiteral("2 Jan Ek 40.50 3.20 05.03.2024 10:00:00"));
    EXPECT_EQ(text.count(QStringLiteral("Eva Aho")), 2); // the summary's name and one row
    // Fixed labels of the page: title, contact line, section headings, column heads and the chart
    // legend.
    for (const char *fixed : {"Korvel Comparison Report", "tel. 555 0100", "Group Information", "Group Results",
                              "Pos.", "VO2 [ml/kg/min]", "VO2 [l/min]", "Date/Time", "very poor", "excellent",
                              "can't classify", "selected test", "average line"})
        EXPECT_TRUE(text.contains(QLatin1String(fixed))) << fixed;
}

// A name longer than its column is cut there with "…", so the value beside
// it stays readable.
TEST_F(ComparisonReports, ANameLongerThanItsColumnEndsThereAndTheNextColumnStaysWhole)
{
    const char *longName = "Maria-Magdalena Wollstonecraft-Lindqvist von Hohenzollern-Sigmaringen";
    // With no selection, Jan's 38.00 outranks the long name's 35.50, so Jan is position 1.
    const TCompGroupQuickReport report(group({rec(1, longName, 2.1, 35.5, 1), rec(2, "Jan Ek", 3.0, 38.0, 3)}, -1),
                                       context());
    const QString text = pdfText(pdf(report, "long_name.pdf"));
    const QString row = lineWith(text, QStringLiteral("Maria-Magdalena"));
    EXPECT_TRUE(row.contains(QChar(0x2026))) << row.toStdString();
    EXPECT_FALSE(row.contains(QStringLiteral("Sigmaringen"))) << row.toStdString();
    // The cut name must not push the values aside: the row still ends with the long name's own
    // figures.
    EXPECT_TRUE(row.endsWith(QStringLiteral("35.50 2.10 01.03.2024 10:00:00"))) << row.toStdString();
    EXPECT_EQ(lineWith(text, QStringLiteral("Jan Ek")), QStringLiteral("1 Jan Ek 38.00 3.00 03.03.2024 10:00:00"));
}

TEST_F(ComparisonReports, HideNamesDropsTheNameColumnShiftsTheRestAndKeepsTheSummaryName)
{
    CompareReportRequest shown = group(kGroupRows, 2);
    CompareReportRequest hidden = shown;
    hidden.ShowNames = false;
    const QString withNames = pdf(TCompGroupQuickReport(shown, context()), "names.pdf");
    QString error;
    const QString path = env.path(QStringLiteral("hidden.pdf"));
    ASSERT_TRUE(WriteComparisonReportPdf(shown, context(), true, path, &error)) << error.toStdString();

    const QString text = pdfText(path);
    // The summary keeps the selected person's name, while the table rows lose theirs. A count of 1
    // means the name appears in the summary only.
    EXPECT_EQ(lineWith(text, QStringLiteral("Name:")), QStringLiteral("Name: Jan Ek"));
    EXPECT_EQ(text.count(QStringLiteral("Jan Ek")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("Eva Aho")));
    EXPECT_EQ(lineWith(text, QStringLiteral("Pos.")), QStringLiteral("Pos. VO2 [ml/kg/min] VO2 [l/min] Date/Time"));
    // Jan's best row is still ranked second, but now without a name.
    EXPECT_EQ(lineWith(text, QStringLiteral("05.03.2024")), QStringLiteral("2 40.50 3.20 05.03.2024 10:00:00"));

    // The columns after the names move left by the name column's width (the
    // table comes after the summaries, so its word is the last one).
    auto leftOf = [](const QString &file, const QString &word) {
        double x = -1.0;
        for (const Word &w : pdfWords(file))
            if (w.Text == word)
                x = w.XMin;
        return x;
    };
    for (const char *word : {"40.50", "3.20", "05.03.2024"}) {
        const double before = leftOf(withNames, QLatin1String(word)), after = leftOf(path, QLatin1String(word));
        ASSERT_GT(before, 0) << word;
        // The shift must equal the name column's width in page units within half a unit, for each
        // of the three value columns.
        EXPECT_NEAR(before - after, KadReport::px(192), 0.5) << word;
    }
}

TEST_F(ComparisonReports, PersonsOfTheSameNameStayApartAndNoSelectionGivesNoPersonSummary)
{
    // Both persons are named "Ann Lee", but ids 1 and 2 keep them apart: person 1's best is 33.0
    // and person 2's is 45.0.
    const std::vector<ComparisonData> rows{rec(1, "Ann Lee", 2.0, 30.0), rec(2, "Ann Lee", 2.5, 45.0),
                                           rec(1, "Ann Lee", 2.2, 33.0)};
    const TCompGroupQuickReport report(group(rows, -1), context());
    ASSERT_EQ(report.Table().size(), 2u);
    // Column 2 is ml/kg/min (after Pos. and Name), so person 2's 45.00 ranks first.
    EXPECT_EQ(report.Table()[0][2], QStringLiteral("45.00"));
    EXPECT_EQ(report.Table()[1][2], QStringLiteral("33.00"));
    EXPECT_TRUE(report.BestResult().isEmpty());
    EXPECT_TRUE(report.AverageResult().isEmpty());
    // (2.5 + 2.2) / 2 = 2.35 and (45 + 33) / 2 = 39, from the two best tests.
    EXPECT_EQ(report.GroupAverageResult(), ComparisonResultPair((2.5 + 2.2) / 2, (45.0 + 33.0) / 2));
    const QString text = pdfText(pdf(report, "same_name.pdf"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Best Result:")), QStringLiteral("Best Result:"));
    // With no selected person the summary stays blank rather than showing an average of nothing.
    EXPECT_FALSE(text.contains(QStringLiteral("nan")));

    // The selected person's summary covers his own tests only.
    const TCompGroupQuickReport second(group(rows, 0), context());
    // Row 0 selects person 1, so the average is (2.0 + 2.2) / 2 = 2.1 and (30 + 33) / 2 = 31.5;
    // person 2's 45.0 is left out.
    EXPECT_EQ(second.AverageResult(), ComparisonResultPair((2.0 + 2.2) / 2, (30.0 + 33.0) / 2));
}

TEST_F(ComparisonReports, AContainerOfOneTestNumbersItsRowOneAndBestIsAverage)
{
    // Person id 5 shows that the first column is the row's position, not the person id.
    const CompareReportRequest r = request(CompareReportRequest::Container, {rec(5, "Eva Aho", 2.4, 41.25)});
    const auto report = MakeComparisonReport(r, context());
    ASSERT_NE(report, nullptr);
    const QString pair = ComparisonResultPair(2.4, 41.25);
    EXPECT_EQ(report->BestResult(), pair);
    EXPECT_EQ(report->AverageResult(), pair);
    ASSERT_EQ(report->Table().size(), 1u);
    EXPECT_EQ(report->Table()[0].front(), QStringLiteral("1"));
    const QString text = pdfText(pdf(*report, "container.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Test Container Information")));
    EXPECT_EQ(lineWith(text, QStringLiteral("Average Result:")),
              (QStringLiteral("Average Result: ") + pair).simplified());
    // A container report has no person summary, so no "Name:" label.
    EXPECT_FALSE(text.contains(QStringLiteral("Name:")));
    EXPECT_EQ(lineWith(text, QStringLiteral("Eva Aho")), QStringLiteral("1 Eva Aho 41.25 2.40 01.03.2024 10:00:00"));
}

TEST_F(ComparisonReports, APersonReportKeepsTheWindowsRowOrder)
{
    // A person report takes its data from PersonRows. Rows stay empty, so request() adds no chart
    // points, and RowClasses is set again to four entries.
    CompareReportRequest r = request(CompareReportRequest::OnePerson, {});
    r.Name = QStringLiteral("Eva Aho");
    const std::vector<double> values{38.0, 44.5, 31.25, 44.5};
    for (std::size_t i = 0; i < values.size(); ++i)
        r.PersonRows.push_back({QStringLiteral("0%1.03.2024  10:00:00").arg(i + 1), values[i] / 20, values[i]});
    r.Chart.RowClasses.assign(values.size(), 3);
    const auto report = MakeComparisonReport(r, context());
    ASSERT_NE(report, nullptr);
    // The first of the two highest results.
    EXPECT_EQ(report->BestResult(), ComparisonResultPair(44.5 / 20, 44.5));
    const QString text = pdfText(pdf(*report, "person.pdf"));
    qsizetype last = -1;
    // Each date must appear after the previous one, so the PDF keeps input order (44.5 before
    // 31.25) instead of sorting by result.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("0%1.03.2024").arg(i + 1));
        EXPECT_GT(at, last) << i;
        last = at;
        EXPECT_EQ(report->Table()[i][1], QString::number(values[i], 'f', 2));
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Person Average:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Results")));
}

TEST_F(ComparisonReports, ThreeHundredRowsBreakIntoPagesHeaderFirstFooterLast)
{
    std::vector<ComparisonData> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(rec(i, "Person", 2.0 + i / 1000.0, 20.0 + i / 10.0));
    const auto report = MakeComparisonReport(request(CompareReportRequest::Container, rows), context());
    ASSERT_NE(report, nullptr);
    const KadReport::Document doc = report->Build();
    const QString path = pdf(*report, "long.pdf");
    const int pages = pdfPages(path);
    EXPECT_GT(pages, 1);
    // The PDF's page count must match what KadReport::Paginate computes for the same document.
    EXPECT_EQ(pages, KadReport::Paginate(doc).Pages);
    int rowsSeen = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(path, page);
        // The title appears on page 1 only and the footer on the last page only, while the column
        // header repeats on every page.
        EXPECT_EQ(text.contains(QStringLiteral("Korvel Comparison Report")), page == 1) << page;
        EXPECT_EQ(text.contains(QStringLiteral("Korvel 614K Analysis Software")), page == pages) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("VO2 [ml/kg/min]"))) << page; // the column header
        rowsSeen += int(text.count(QStringLiteral(" Person ")));
    }
    // Counting " Person " over all pages shows every row is printed exactly once across the page
    // breaks.
    EXPECT_EQ(rowsSeen, 300);
}

TEST_F(ComparisonReports, RecordsOfUnequalLengthFailWithTheMessageAndWriteNothing)
{
    CompareReportRequest r = request(CompareReportRequest::Container, kGroupRows);
    // Five rows but only four row classes make the request inconsistent.
    r.Chart.RowClasses.pop_back();
    QString error;
    EXPECT_EQ(MakeComparisonReport(r, context(), &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Unexpected error. Report generation failed."));
    const QString path = env.path(QStringLiteral("bad.pdf"));
    error.clear();
    // The PDF writer fails with the same message as MakeComparisonReport and leaves no file at the
    // path.
    EXPECT_FALSE(WriteComparisonReportPdf(r, context(), false, path, &error));
    EXPECT_EQ(error, QStringLiteral("Unexpected error. Report generation failed."));
    EXPECT_FALSE(QFile::exists(path));
}
