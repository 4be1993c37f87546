/*
 * Lays out the one-page single-test report and the pieces other reports reuse: fixed band heights,
 * a report head, a footer band, result lines, a centred chart and a levels-table band.
 * TQuickReport::Build stacks a page header and a person band, then two detail rows: the test
 * information and the kind-specific ChildBand. It sizes the additional-info memo to whatever
 * height those leave on the page. Each band paints through a lambda holding copies of its values.
 * The ReportCharts functions map a ChartModel's series onto coloured report series.
 */
#include "QuickReport.h"

#include "Ckadbasetest.h"
#include "Ckadconversions.h"
#include "Dbtools.h"
#include "KadText.h"
#include "Settings.h"

#include <QFontMetricsF>

#include <algorithm>

using namespace KadReport;

namespace {

// Heights and offsets share the units of ContentRect, since Build subtracts them from it; kRow is
// the step between caption lines throughout.
constexpr double kRow = 14;          // one caption line
constexpr double kValueColumn = 130; // values right of the person and test captions
constexpr double kHeading = 22;      // a section heading with the room below it

const QFont &sans() { static const QFont f = Font(Face::Sans, 10); return f; }
const QFont &mono() { static const QFont f = Font(Face::Mono, 10); return f; }
const QFont &heading() { static const QFont f = Font(Face::Sans, 12, true); return f; }

constexpr double kHeaderHeight = 78;
// 86: the heading, four caption rows in the left column, and eight for the rule beneath.
constexpr double kPersonHeight = kHeading + 4 * kRow + 8;
// 72: the heading and three caption rows; Build adds the additional-info lines on top of this.
constexpr double kTestFixed = kHeading + 3 * kRow + 8;
constexpr double kFooterHeight = 16;

// The caption takes the first kValueColumn of width in the monospaced font and the value the rest;
// w is the total width from x.
void captionAndValue(Canvas &c, double x, double y, double w, const QString &caption, const QString &value)
{
    c.Text(x, y, kValueColumn, caption, mono());
    c.Text(x + kValueColumn, y, w - kValueColumn, value, sans());
}

} // namespace

ReportUser ReportUser::FromSettings()
{
    const Settings &s = Settings::Instance();
    return {KadText::toDisplay(s.GetUserName()), KadText::toDisplay(s.GetUserPhone())};
}

ReportContext ReportContext::Current()
{
    // Printed holds the clock's time when the context is made, not when the report is painted.
    return {ReportUser::FromSettings(), SIUnitsInUse, KadDateTime::fromQDateTime(KadDateTime::clock().now())};
}

TestReportPerson TestReportPerson::From(const AnalysisPerson &person, bool siUnits)
{
    TestReportPerson v;
    v.FirstName = person.FirstName;
    v.LastName = person.LastName;
    v.Phone = person.Phone;
    v.DateOfBirth = KadDateTime::toQDate(person.DateOfBirth).toString(QStringLiteral("d.M.yyyy"));
    // Any sex other than "M" is shown as Female.
    v.Sex = person.Sex == "M" ? QStringLiteral("Male") : QStringLiteral("Female");
    // Integer division truncates: a stored 72900 gives 72, and the pounds below are converted from
    // that truncated value.
    const int kg = person.Weight / 1000;
    if (siUnits) {
        v.HeightCaption = QStringLiteral("Height [cm]:");
        v.WeightCaption = QStringLiteral("Weight [kg]:");
        v.Height = QString::number(person.Height);
        v.Weight = QString::number(kg);
    } else {
        int feet = 0, inches = 0;
        CKadConversions::CmToFeetInches(person.Height, feet, inches);
        v.HeightCaption = QStringLiteral("Height [feet,inchs]:");
        v.WeightCaption = QStringLiteral("Weight [lbs]:");
        // A height that converts to 5 feet 11 inches reads 5'  11''.
        v.Height = QString::number(feet) + QStringLiteral("'  ") + QString::number(inches) + QStringLiteral("''");
        v.Weight = QString::number(CKadDisplayConverter::KgToPounds(float(kg)));
    }
    return v;
}

TestReportTest TestReportTest::From(const QString &testType, const CKadBaseTest &test)
{
    return {testType, AnalysisDateText(test.GetCreated()), KadText::toDisplay(test.GetSupervisor()),
            KadText::toDisplay(test.GetAdditionalInfo())};
}

// Always returns 66, whatever the texts. The user and phone stop 148 short of the right edge,
// leaving room for the right-aligned printed date on the same row.
double PaintReportHead(Canvas &c, double w, const QString &title, bool boldTitle, const QString &printed,
                       const QString &user, const QString &phone)
{
    c.Logo(QRectF(0, 0, 60, 60));
    c.Text(72, 0, w - 72, title, Font(Face::Sans, 20, boldTitle));
    c.Fill(QRectF(72, 28, w - 72, 3), Teal());
    c.Text(72, 36, w - 72, printed, sans(), Qt::AlignRight);
    const QFont bold = Font(Face::Sans, 10, true);
    c.Text(72, 36, w - 220, user, bold);
    c.Text(72, 36 + kRow, w - 220, phone, bold);
    return 66;
}

Band ReportFooterBand(bool bold)
{
    return {kFooterHeight, [bold](Canvas &c, double w) {
                c.HLine(0, w, 2);
                c.Text(0, 5, w, QStringLiteral("Korvel 614K Analysis Software - submaximal cycle ergometer testing"),
                       Font(Face::Sans, 7, bold, true));
            }};
}

TQuickReport::TQuickReport(const AnalysisPerson &person, const TestReportTest &test, const ReportContext &context)
    : person_(TestReportPerson::From(person, context.SIUnits)), test_(test), context_(context)
{
}

// Matches PaintResultLines, which advances one kRow per line, so a band can reserve the lines'
// height before painting.
double TQuickReport::ResultLinesHeight(std::size_t count) { return double(count) * kRow; }

double TQuickReport::PaintResultLines(Canvas &canvas, double y, const std::vector<ReportResultLine> &lines)
{
    // With no lines nothing is measured, and y comes back unchanged.
    if (lines.empty())
        return y;
    // The captions are padded to one width: the values start after it.
    const double valueX = QFontMetricsF(mono()).horizontalAdvance(lines.front().Caption) + 8;
    for (const ReportResultLine &l : lines) {
        canvas.Text(0, y, valueX, l.Caption, mono());
        canvas.Text(valueX, y, 200, l.Value, sans());
        y += kRow;
    }
    return y;
}

void TQuickReport::PaintChartBelowLine(Canvas &canvas, double y, double width, double chartWidthPx,
                                       double chartHeightPx, const ReportChart &chart)
{
    // The rule sits 3 below y and the chart 8 below it, centred: on a width of 700, a chart that
    // px makes 500 wide starts at 100.
    canvas.HLine(0, width, y + 3);
    const double w = px(chartWidthPx);
    PaintChart(canvas, QRectF((width - w) / 2, y + 8, w, px(chartHeightPx)), chart);
}

Document TQuickReport::Build() const
{
    Document doc;
    // The title reads, for example, "Astrand test of <first> <last>, " followed by the test date.
    doc.Title = test_.TestType + QStringLiteral(" test of ") + person_.FirstName + QLatin1Char(' ')
                + person_.LastName + QStringLiteral(", ") + test_.TestDate;
    doc.Author = context_.User.Name;

    // The band captures copies, so painting does not depend on this report object.
    const ReportUser user = context_.User;
    const QString printed = KadDateTime::shortDate(context_.Printed);
    doc.PageHeader = Band{kHeaderHeight, [user, printed](Canvas &c, double w) {
                              PaintReportHead(c, w, QStringLiteral("Korvel Test Report"), false, printed, user.Name,
                                              user.Phone);
                              c.HLine(0, w, kHeaderHeight - 4);
                          }};

    const TestReportPerson p = person_;
    doc.Titles.push_back(Band{kPersonHeight, [p](Canvas &c, double w) {
                                  c.Text(0, 4, w, QStringLiteral("Person Information"), heading());
                                  // The right column starts 10 past the middle, and the left
                                  // captions and values get that much width.
                                  const double col = w / 2 + 10;
                                  const double y = kHeading + 2;
                                  captionAndValue(c, 0, y, col, QStringLiteral("First Name:"), p.FirstName);
                                  captionAndValue(c, 0, y + kRow, col, QStringLiteral("Last Name:"), p.LastName);
                                  captionAndValue(c, 0, y + 2 * kRow, col, QStringLiteral("Phone:"), p.Phone);
                                  captionAndValue(c, 0, y + 3 * kRow, col, QStringLiteral("Date of Birth:"),
                                                  p.DateOfBirth);
                                  const double cw = w - col;
                                  captionAndValue(c, col, y, cw, p.HeightCaption, p.Height);
                                  captionAndValue(c, col, y + kRow, cw, p.WeightCaption, p.Weight);
                                  captionAndValue(c, col, y + 2 * kRow, cw, QStringLiteral("Sex:"), p.Sex);
                                  c.HLine(0, w, kPersonHeight - 3);
                              }});

    // The additional info wraps inside its column and is cut where the
    // one-page report would run out of room.
    const double memoWidth = ContentRect().width() - kValueColumn;
    const Band childBand = ChildBand();
    // The height left for memo lines once every other band on the page is subtracted; ChildBand is
    // called first, so its height is known here.
    const double room = ContentRect().height() - kHeaderHeight - kPersonHeight - kTestFixed - childBand.Height
                        - kFooterHeight;
    // At least one line, even when the room is zero or negative.
    const int maxLines = std::max(1, int(room / LineHeight(sans())));
    // Worked numbers: with 120 units of room and a 12-unit line, maxLines is 10. A memo wrapping
    // into 3 lines gets 3, an empty memo still gets 1, and a 14-line memo gets 10.
    const int lines = std::min<int>(maxLines, std::max<qsizetype>(1, WrapText(test_.AdditionalInfo, sans(), memoWidth).size()));
    const double testHeight = kTestFixed + lines * LineHeight(sans());
    const TestReportTest t = test_;
    const Band testBand{testHeight, [t, maxLines](Canvas &c, double w) {
                            c.Text(0, 4, w, QStringLiteral("Test Information"), heading());
                            const double y = kHeading + 2;
                            captionAndValue(c, 0, y, w, QStringLiteral("Test Type:"), t.TestType);
                            captionAndValue(c, 0, y + kRow, w, QStringLiteral("Test Date:"), t.TestDate);
                            captionAndValue(c, 0, y + 2 * kRow, w, QStringLiteral("Supervisor:"), t.Supervisor);
                            c.Text(0, y + 3 * kRow, kValueColumn, QStringLiteral("Additional Info:"), mono());
                            // The memo draws at most maxLines, and the band's height holds the
                            // wrapped count up to that limit.
                            c.Memo(kValueColumn, y + 3 * kRow, w - kValueColumn, t.AdditionalInfo, sans(), maxLines);
                        }};
    doc.DetailCount = 2;
    doc.Detail = [testBand, childBand](int row) { return row == 0 ? testBand : childBand; };

    // The single-test report uses the footer text without bold.
    doc.PageFooter = ReportFooterBand(false);
    return doc;
}

KadReport::Band LevelsChildBand(const LevelsTable &table, const std::vector<ReportResultLine> &lines,
                                const ReportChart &chart)
{
    static const QString levelNames[3] = {QStringLiteral("1. The first level"), QStringLiteral("2. The second level"),
                                          QStringLiteral("3. The third level")};
    // Worked heights with a levels-passed line and three rows: top 24, rowsTop 54, resultsTop 106,
    // and with four result lines chartTop 162.
    const double top = table.LevelsPassed.isEmpty() ? 6 : 6 + kRow + 4;
    const double rowsTop = top + 2 * kRow + 2;
    const double resultsTop = rowsTop + double(table.Rows.size()) * kRow + 10;
    const double chartTop = resultsTop + double(lines.size()) * kRow;
    // The 8-unit gap and px(232) height match PaintChartBelowLine with a 232 px chart, plus 4
    // below.
    const double height = chartTop + 8 + px(232) + 4;
    return {height, [=](Canvas &c, double w) {
                if (!table.LevelsPassed.isEmpty()) {
                    c.Text(0, 6, 160, QStringLiteral("Number of levels passed:"), mono());
                    // At 190, the same x as the Workload column.
                    c.Text(kValueColumn + 60, 6, 60, table.LevelsPassed, sans());
                }
                const QFont bold = Font(Face::Sans, 10, true);
                const double workloadX = 190, rateX = 290, colW = 90;
                c.Text(workloadX, top, colW, QStringLiteral("Workload"), bold, Qt::AlignHCenter);
                c.Text(workloadX, top + kRow, colW, table.WorkloadUnit, bold, Qt::AlignHCenter);
                c.Text(rateX, top, colW, QStringLiteral("Heart rate"), bold, Qt::AlignHCenter);
                c.Text(rateX, top + kRow, colW, QStringLiteral("[bpm]"), bold, Qt::AlignHCenter);
                // At most three rows are painted, one per level name.
                for (std::size_t i = 0; i < table.Rows.size() && i < 3; ++i) {
                    const double y = rowsTop + double(i) * kRow;
                    c.Text(0, y, workloadX, levelNames[i], sans());
                    c.Text(workloadX, y, colW, table.Rows[i].Workload, sans(), Qt::AlignHCenter);
                    c.Text(rateX, y, colW, table.Rows[i].HeartRate, sans(), Qt::AlignHCenter);
                }
                // The rule sits 5 above the result lines, inside the 10-unit gap left after the
                // rows.
                c.HLine(0, w, resultsTop - 5);
                TQuickReport::PaintResultLines(c, resultsTop, lines);
                TQuickReport::PaintChartBelowLine(c, chartTop, w, 681, 232, chart);
            }};
}

// ---------------------------------------------------------------- charts

namespace ReportCharts {

ReportChart Astrand(const AstrandAnalysis &values)
{
    // The model's series order is heart rate, maximum rate, 75% line; the report reorders them to
    // maximum, heart rate, 75%.
    const ChartModel m = values.Chart();
    ReportChart c;
    c.X = m.Bottom;
    c.Y = m.Left;
    c.XTitle = QStringLiteral("Time [min]");
    c.YTitle = QStringLiteral("Heart Rate [bpm]");
    ChartSeries max = MakeSeries(ChartSeries::Line, QStringLiteral("Max Heart Rate"), QPen(Qt::red, 1.5));
    max.Data = m.Series[1];
    ChartSeries hr = MakeSeries(ChartSeries::Line, QStringLiteral("Heart Rate"), QPen(Qt::green, 1.5));
    hr.Data = m.Series[0];
    hr.Fill = Qt::blue;
    hr.Diamond = true;
    // Markers appear only when the model asks for them on series 0; size 0 hides them.
    hr.MarkerSize = m.Series0Markers ? 5 : 0;
    ChartSeries seventyFive = MakeSeries(ChartSeries::Line, QStringLiteral("75% Of Max Heart Rate"),
                            QPen(Qt::red, 0.75, Qt::DotLine));
    seventyFive.Data = m.Series[2];
    c.Series = {max, hr, seventyFive};
    if (!m.Curve.empty()) {
        // Beneath the minute points.
        ChartSeries strap = MakeSeries(ChartSeries::Line, StrapCurveTitle(), QPen(StrapCurveColour(), 0.75));
        strap.Data = m.Curve;
        c.Series.insert(c.Series.begin(), strap);
    }
    return c;
}

// Series 1 of the model holds the measured points and goes last, after the heart-rate, maximum and
// maximum-workload lines taken from series 0, 2 and 3.
ReportChart Levels(const ChartModel &m, const QString &workloadTitle, const QString &maxHrTitle)
{
    ReportChart c;
    c.X = m.Bottom;
    c.Y = m.Left;
    c.XTitle = workloadTitle;
    c.YTitle = QStringLiteral("Heart Rate [bpm]");
    ChartSeries hr = MakeSeries(ChartSeries::Line, QStringLiteral("Heart Rate"), QPen(Qt::green, 1.5));
    hr.Data = m.Series[0];
    ChartSeries max = MakeSeries(ChartSeries::Line, maxHrTitle, QPen(Qt::red, 1.5));
    max.Data = m.Series[2];
    ChartSeries vertical = MakeSeries(ChartSeries::Line, QStringLiteral("Max Workload"), QPen(Qt::red, 0.75, Qt::DashDotDotLine));
    vertical.Data = m.Series[3];
    ChartSeries points = MakeSeries(ChartSeries::Points, QStringLiteral("Measurement Points"), QPen(Qt::blue));
    points.Fill = Qt::lightGray;
    points.MarkerSize = 6;
    points.Data = m.Series[1];
    c.Series = {hr, max, vertical, points};
    return c;
}

} // namespace ReportCharts
