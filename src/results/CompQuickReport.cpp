/*
 * Builds the comparison report document shared by the person, group and container reports. The
 * constructor keeps the request and context, SetSummary and SetTable store the summary texts and
 * rows, and Build turns them into a title band, a column header, one detail band per table row and
 * a footer. Build calls the derived reports' pieces (headings, name flag, group lines, columns,
 * table points), so those reports shape the content while this code fixes the layout.
 * MakeComparisonReport checks the request and picks the derived report by its kind.
 */
#include "CompQuickReport.h"

#include "Compcontrep.h"
#include "Compgrouprep.h"
#include "Comppersrep.h"
#include "ResultFormat.h"

#include <QFontMetricsF>

using namespace KadReport;

namespace {

// One caption-value row of the summary is 14 units high, and its value starts 100 units from the
// left.
constexpr double kRow = 14;
constexpr double kValueX = 100; // the summary values

// Each font is built once, on first use, and kept for every later paint.
const QFont &sans() { static const QFont f = Font(Face::Sans, 10); return f; }
const QFont &heading() { static const QFont f = Font(Face::Sans, 12, true); return f; }

// The report's copy of the window chart: the computed line, the points of
// every class in its colour and the selected row's marker.
ReportChart comparisonChart(const ComparisonChartModel &m)
{
    // The x axis runs from 0 to the model's bottom maximum and the y axis from 0 to its left
    // maximum. The legend is drawn separately, beside the chart.
    ReportChart c;
    c.X = {0, double(m.BottomMax)};
    c.Y = {0, m.LeftMax};
    c.XTitle = QStringLiteral("Number of the test");
    c.YTitle = QStringLiteral("Oxygene uptake [ml/kg/min]");
    c.LegendBelow = false;
    // Series order is the computed line first, then one point series per class, then the selected
    // marker last, on top.
    ChartSeries line = MakeSeries(ChartSeries::Line, QString(), QPen(QColor::fromRgb(ComparisonLineRgb()), 1.5));
    line.Data = m.Line;
    line.PointLabel = m.LineLabel;
    c.Series.push_back(line);
    const std::vector<ComparisonLegendEntry> legend = ComparisonLegend();
    for (int cls = 0; cls < ComparisonChartModel::kClasses; ++cls) {
        // The legend lists the classes 1..7 first and "can't classify" after.
        const QColor colour = QColor::fromRgb(legend[std::size_t(cls == 0 ? 7 : cls - 1)].Rgb);
        ChartSeries points = MakeSeries(ChartSeries::Points, QString(), QPen(colour.darker(130)));
        points.Fill = colour;
        points.MarkerSize = 5;
        points.Data = m.ClassPoints[std::size_t(cls)];
        c.Series.push_back(points);
    }
    ChartSeries selected = MakeSeries(ChartSeries::Points, QString(), QPen(QColor::fromRgb(ComparisonSelectedRgb())));
    selected.Fill = QColor::fromRgb(ComparisonSelectedRgb());
    // The selected marker is smaller than the class points and drawn last, so it shows inside the
    // point it marks.
    selected.MarkerSize = 3.5;
    selected.Data = m.Selected;
    c.Series.push_back(selected);
    return c;
}

constexpr double kLegendWidth = 118;
constexpr double kLegendRow = 12;

void paintLegend(Canvas &c, double x, double y)
{
    const QFont small = Font(Face::Sans, 8);
    const std::vector<ComparisonLegendEntry> entries = ComparisonLegend();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rows are 12 units apart. Each has an 8 by 8 swatch two units below the row's top, with
        // its text 13 units to the right.
        const double top = y + double(i) * kLegendRow;
        c.Swatch(QRectF(x, top + 2, 8, 8), QColor::fromRgb(entries[i].Rgb));
        c.Text(x + 13, top, kLegendWidth - 13, entries[i].Text, small);
    }
}

} // namespace

QString ComparisonResultPair(double vo2, double vo2PerKg)
{
    // Each value is formatted by ResultFormat::fixedQ and followed by its unit, with a dash
    // between the two.
    return ResultFormat::fixedQ(vo2) + QStringLiteral(" VO2 [l/min]  -  ") + ResultFormat::fixedQ(vo2PerKg)
           + QStringLiteral(" VO2 [ml/kg/min]");
}

QString ReportGenerationFailedText() { return QStringLiteral("Unexpected error. Report generation failed."); }

TCompQuickReport::TCompQuickReport(const CompareReportRequest &request, const ReportContext &context,
                                   const QString &nameText)
    : request_(request), context_(context), name_(nameText)
{
}

void TCompQuickReport::SetSummary(const QString &best, const QString &average)
{
    best_ = best;
    average_ = average;
}

void TCompQuickReport::SetTable(std::vector<QStringList> table)
{
    // The rows move into a shared_ptr, so every detail band made later shares this one table
    // instead of copying it.
    table_ = std::make_shared<std::vector<QStringList>>(std::move(table));
}

Document TCompQuickReport::Build() const
{
    Document doc;
    // Any kind other than person or group prints as a test container.
    const QString kind = request_.Kind == CompareReportRequest::OnePerson ? QStringLiteral("Person")
                         : request_.Kind == CompareReportRequest::Group   ? QStringLiteral("Group")
                                                                          : QStringLiteral("Test container");
    doc.Title = kind + QStringLiteral(" comparison report");
    // A group name wins over the name when both are set, and the test kind's word follows when the
    // request names one.
    if (!request_.Name.isEmpty() || !request_.GroupName.isEmpty())
        doc.Title += QStringLiteral(" - ") + (request_.GroupName.isEmpty() ? request_.Name : request_.GroupName);
    if (request_.Test)
        doc.Title += QStringLiteral(" - ") + QString::fromLatin1(KadTestKinds::Of(*request_.Test).Word);
    const QString subject = request_.Subject();
    doc.Author = context_.User.Name;

    // The header band: head, person summary, group summary, chart, heading.
    struct Head {
        // Every text the header paints is evaluated now, including the derived reports' headings
        // and lines, so the painter needs nothing from the report later.
        QString Printed, User, Phone, Subject, PersonHeading, Name, Best, AverageCaption, Average, GroupHeading,
            TableHeading;
        bool NamePrinted;
        std::vector<std::pair<QString, QString>> GroupLines;
        bool Chart, Legend;
        ReportChart ChartData;
    } h{KadDateTime::shortDate(context_.Printed) + QStringLiteral("  ") + KadDateTime::shortTime(context_.Printed),
        context_.User.Name,
        QStringLiteral("tel. ") + context_.User.Phone,
        subject,
        PersonHeading(),
        name_,
        best_,
        AverageCaption(),
        average_,
        GroupHeading(),
        TableHeading(),
        NamePrinted(),
        GroupLines(),
        request_.ChartShown,
        request_.ChartShown && request_.LegendShown,
        comparisonChart(request_.Chart)};
    const double chartHeight = px(250);
    // The height adds up the painter's steps below: 66 units for the head, 8 for the rule, two
    // 22-unit headings, two or three summary rows and a gap. The group block, chart block and
    // table heading add their own parts. A change on one side must be matched on the other, or the
    // band clips or leaves a gap.
    double height = 66 + 8 + 22 + 22 + (h.NamePrinted ? 3 : 2) * kRow + 6;
    if (!h.GroupLines.empty())
        height += 22 + double(h.GroupLines.size()) * kRow + 6;
    if (h.Chart)
        height += std::max(chartHeight, 10 * kLegendRow) + 8;
    if (!h.TableHeading.isEmpty())
        height += 22;
    doc.Titles.push_back(Band{height, [h, height, chartHeight](Canvas &c, double w) {
                                  double y = PaintReportHead(c, w, QStringLiteral("Korvel Comparison Report"), true,
                                                             h.Printed, h.User, h.Phone);
                                  c.Fill(QRectF(0, y + 2, w, 1), Teal());
                                  y += 8;
                                  // What is compared: the kind of test and whose.
                                  c.Text(0, y + 4, w, h.Subject, heading());
                                  y += 22;
                                  c.Text(0, y + 4, w, h.PersonHeading, heading());
                                  y += 22;
                                  auto line = [&](const QString &caption, const QString &value) {
                                      c.Text(0, y, kValueX, caption, sans());
                                      c.Text(kValueX, y, w - kValueX, value, sans());
                                      y += kRow;
                                  };
                                  if (h.NamePrinted)
                                      line(QStringLiteral("Name:"), h.Name);
                                  line(QStringLiteral("Best Result:"), h.Best);
                                  line(h.AverageCaption, h.Average);
                                  y += 6;
                                  if (!h.GroupLines.empty()) {
                                      c.Text(0, y + 4, w, h.GroupHeading, heading());
                                      y += 22;
                                      for (const auto &[caption, value] : h.GroupLines)
                                          line(caption, value);
                                      y += 6;
                                  }
                                  if (h.Chart) {
                                      // Without the legend the chart takes its room.
                                      const double cw = h.Legend ? w - kLegendWidth - 8 : px(649);
                                      PaintChart(c, QRectF(0, y, cw, chartHeight), h.ChartData);
                                      if (h.Legend)
                                          paintLegend(c, w - kLegendWidth, y + 4);
                                      y += std::max(chartHeight, 10 * kLegendRow) + 8;
                                  }
                                  if (!h.TableHeading.isEmpty())
                                      c.Text(0, y + 4, w, h.TableHeading, heading());
                                  // The closing rule is drawn at the precomputed height, not at y.
                                  c.HLine(0, w, height - 1);
                              }});

    const std::vector<Column> columns = Columns();
    const int points = TablePoints();
    const QFont bold = Font(Face::Sans, points, true);
    const QFont plain = Font(Face::Sans, points);
    const double rowHeight = LineHeight(plain) + 1;
    // The header row is the bold line height plus 5, with a thin rule 3 units below the text line.
    doc.ColumnHeader = Band{LineHeight(bold) + 5, [columns, bold](Canvas &c, double w) {
                                for (const Column &col : columns)
                                    c.Text(col.X, 2, col.Width, col.Header, bold);
                                c.HLine(0, w, LineHeight(bold) + 3, 0.5);
                            }};
    const auto table = table_;
    doc.DetailCount = int(table->size());
    // Detail builds the band for a row on demand from the shared table. Each band captures the
    // table pointer and its row index.
    doc.Detail = [table, columns, plain, rowHeight](int row) {
        return Band{rowHeight, [table, columns, plain, row](Canvas &c, double) {
                        // A row with fewer texts than columns leaves the remaining columns blank;
                        // texts beyond the last column are not printed.
                        const QStringList &texts = (*table)[std::size_t(row)];
                        const QFontMetricsF metrics(plain);
                        // A text longer than its column ends in "…" there
                        // instead of running into the next column.
                        for (std::size_t i = 0; i < columns.size() && i < std::size_t(texts.size()); ++i)
                            c.Text(columns[i].X, 0.5, columns[i].Width,
                                   metrics.elidedText(texts[qsizetype(i)], Qt::ElideRight, columns[i].Width), plain);
                    }};
    };
    doc.PageFooter = ReportFooterBand(true);
    return doc;
}

std::unique_ptr<TCompQuickReport> MakeComparisonReport(const CompareReportRequest &request,
                                                       const ReportContext &context, QString *error)
{
    // The chart's classes are one per record; lists that disagree come from
    // a fault elsewhere and are not printed.
    if (request.Chart.RowClasses.size() != request.RecordCount()) {
        // The error is optional; the message is written only when a pointer is given.
        if (error)
            *error = ReportGenerationFailedText();
        return nullptr;
    }
    // Each kind maps to its own derived report. A kind outside the three falls through to the
    // failure below.
    switch (request.Kind) {
    case CompareReportRequest::OnePerson:
        return std::make_unique<TCompPersonQuickReport>(request, context);
    case CompareReportRequest::Group:
        return std::make_unique<TCompGroupQuickReport>(request, context);
    case CompareReportRequest::Container:
        return std::make_unique<TCompContainerQuickReport>(request, context);
    }
    if (error)
        *error = ReportGenerationFailedText();
    return nullptr;
}
