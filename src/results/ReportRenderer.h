#pragma once

// The printed reports' own paged renderer on Qt's paint system. A report is a
// Document of bands: a page header on the first page, title bands printed
// once, a column header repeated above the rows of every page, one detail
// band per row and a page footer on the last page. Bands are laid out on A4
// portrait pages inside 12.7 mm margins and are never split: a row that does
// not fit goes to the next page whole.
//
// The same code paints on a printer, on the print preview's printer and on a
// PDF writer, so every destination gets exactly the same pages. No widgets:
// a program without windows can write reports as well.
//
// Coordinates inside a band are in points (1/72 inch) from the band's top
// left corner; px() converts the 96-dpi pixels in which the report forms are
// designed.

#include "AnalysisData.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace KadReport {

// 96-dpi pixels of the report forms in points.
constexpr double px(double pixels) { return pixels * 0.75; }

// The teal of the bars and thin lines of every report.
QColor Teal();

// The report fonts: a sans-serif face metric-compatible with Arial and a
// fixed-pitch face metric-compatible with Courier New, sized in points.
enum class Face { Sans, Mono };
QFont Font(Face face, int points, bool bold = false, bool italic = false);

// The lines of a text word-wrapped to a width (a word longer than the width is
// broken), paragraphs kept.
QStringList WrapText(const QString &text, const QFont &font, double width);
double LineHeight(const QFont &font);

// What a band paints with: a painter whose units are points, moved to the
// band's top left corner.
class Canvas {
public:
    explicit Canvas(QPainter &painter) : p_(painter) {}
    QPainter &Painter() { return p_; }

    // One line of text whose top is at y, aligned inside [x, x + width).
    void Text(double x, double y, double width, const QString &text, const QFont &font,
              Qt::Alignment align = Qt::AlignLeft, const QColor &colour = Qt::black);
    // A word-wrapped text; at most maxLines lines (0: all). Returns its height.
    double Memo(double x, double y, double width, const QString &text, const QFont &font, int maxLines = 0);
    void HLine(double x1, double x2, double y, double width = 0.75, const QColor &colour = Qt::black);
    void Fill(const QRectF &r, const QColor &colour);
    // A filled rectangle with a thin black outline.
    void Swatch(const QRectF &r, const QColor &colour);
    // The program's mark: a round teal badge with the model number.
    void Logo(const QRectF &r);

private:
    QPainter &p_;
};

struct Band {
    double Height = 0; // points
    std::function<void(Canvas &, double width)> Paint;
};

struct Document {
    QString Title;  // the PDF's title and the print job's name
    QString Author; // the PDF's author
    std::optional<Band> PageHeader;
    std::vector<Band> Titles;
    std::optional<Band> ColumnHeader;
    int DetailCount = 0;
    std::function<Band(int row)> Detail; // row 0..DetailCount-1
    std::optional<Band> PageFooter;
};

// Where the bands of a document go: the page (0-based) and top of each.
struct Placement {
    enum What { PageHeader, Title, ColumnHeader, Detail, PageFooter } Kind;
    int Index; // title or row index
    int Page;
    double Top;
};
struct Layout {
    int Pages = 0;
    std::vector<Placement> Bands;
};

// The width and height inside the margins of the report page, in points.
QRectF ContentRect();
// Lays the document out on pages without painting.
Layout Paginate(const Document &doc);

// Sets the report page (A4 portrait, 12.7 mm margins) on the device and
// paints every page. False, with a reason, when the device cannot be painted.
bool Render(const Document &doc, QPagedPaintDevice &device, QString *error = nullptr);

// The document as the bytes of a PDF file with its title and author; false
// with a reason when it cannot be painted.
bool RenderPdf(const Document &doc, QByteArray &pdf, QString *error = nullptr);

// Writes the document to a PDF file (see KadOutputFile: never onto anything
// but a regular file, never onto the guarded file, and a file that was there
// stays as it was unless the whole new one reached the disk). False with a
// reason when it cannot be painted or written.
bool WritePdf(const Document &doc, const QString &path, QString *error = nullptr, const QString &guarded = {});

// ---------------------------------------------------------------- charts

// One series of a report chart, drawn as vectors.
struct ChartSeries {
    enum Kind { Line, Points } Type = Line;
    QString Title;
    QPen Pen{Qt::black};
    QColor Fill;             // points
    double MarkerSize = 0;   // points; a line with markers when > 0
    bool Diamond = false;    // marker shape (else a square)
    bool InLegend = true;
    QString PointLabel;      // a line: the text written above its last point
    std::vector<QPointF> Data;
};

ChartSeries MakeSeries(ChartSeries::Kind type, const QString &title, const QPen &pen);

struct ReportChart {
    AxisRange X, Y;
    QString XTitle, YTitle;
    std::vector<ChartSeries> Series;
    bool LegendBelow = true;
    bool IntegerTicksX = false; // a tick at every whole number while they fit
};

// Draws the chart into r (white, axes, grid, series; the legend below when
// the chart asks for it).
void PaintChart(Canvas &canvas, const QRectF &r, const ReportChart &chart);

} // namespace KadReport
