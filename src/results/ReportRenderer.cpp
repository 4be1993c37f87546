/*
 * Lays banded report documents out on A4 pages and paints them, in points, on any paged device or
 * into a PDF. Font, LineHeight and WrapText measure text; Canvas wraps a QPainter with the drawing
 * primitives the bands use. Paginate assigns every band a page and a top offset, Render walks
 * those placements, starting pages and scaling points to device units, and RenderPdf paints into
 * memory with title and metadata. WritePdf checks the path before rendering and writes the bytes
 * only after a complete render. PaintChart draws axes, grid, series and legend of a chart inside a
 * given rectangle.
 */
#include "ReportRenderer.h"

#include "KadOutputFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace KadReport {

namespace {

QPageLayout reportPage()
{
    // A4 portrait with 12.7 mm on every side; ContentRect and Render both use it, so the layout
    // and the painting agree on the page size.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                       QPageLayout::Millimeter);
}

// XML text of the PDF's metadata packet.
QString xmlEscaped(const QString &s) { return s.toHtmlEscaped(); }

QByteArray xmpMetadata(const QString &title, const QString &author)
{
    // Title and author are HTML-escaped before substitution, so characters such as < or & in them
    // cannot break the XML packet.
    const QString xmp =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "</rdf:Description>\n"
                       "</rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end='w'?>")
            .arg(xmlEscaped(title), xmlEscaped(author));
    // UTF-8 bytes, the form setDocumentXmpMetadata takes.
    return xmp.toUtf8();
}

} // namespace

QColor Teal() { return QColor(0, 128, 128); }

QFont Font(Face face, int points, bool bold, bool italic)
{
    // The style hint picks a sans or monospace substitute when the Liberation family is not
    // installed.
    QFont f(face == Face::Sans ? QStringLiteral("Liberation Sans") : QStringLiteral("Liberation Mono"));
    f.setStyleHint(face == Face::Sans ? QFont::SansSerif : QFont::Monospace);
    // The painter works in points, so a size in pixels is a size in points.
    f.setPixelSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    // Hinting and kerning are both turned off for every report font.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Line spacing includes the leading; it is the height of a Text box and the step between Memo
// lines.
double LineHeight(const QFont &font) { return QFontMetricsF(font).lineSpacing(); }

// CRLF and lone CR become LF first, then each paragraph is laid out separately; an empty paragraph
// gives an empty line, so "a\r\n\r\nb" gives "a", "", "b", and empty text gives one empty line.
QStringList WrapText(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption option;
    // A word wider than the width is broken inside the word instead of overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : normal.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Each wrapped line is trimmed, so the space at a break does not indent or widen it.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// ---------------------------------------------------------------- canvas

void Canvas::Text(double x, double y, double width, const QString &text, const QFont &font, Qt::Alignment align,
                  const QColor &colour)
{
    p_.setFont(font);
    p_.setPen(colour);
    // A box one line high with the text at its top; the alignment only moves it horizontally.
    p_.drawText(QRectF(x, y, width, LineHeight(font)), int(align | Qt::AlignTop) | Qt::TextSingleLine, text);
}

// Returns the height it painted. maxLines of zero or less means no limit; otherwise, for example,
// five wrapped lines with maxLines 3 keep three, and the third gets " ..." appended and is then
// elided to the width, so the dots stay visible. The result is then 3 times the line height.
double Canvas::Memo(double x, double y, double width, const QString &text, const QFont &font, int maxLines)
{
    QStringList lines = WrapText(text, font, width);
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        lines.back() = QFontMetricsF(font).elidedText(lines.back() + QStringLiteral(" ..."), Qt::ElideRight, width);
    }
    const double h = LineHeight(font);
    for (int i = 0; i < lines.size(); ++i)
        Text(x, y + i * h, width, lines[i], font);
    return lines.size() * h;
}

void Canvas::HLine(double x1, double x2, double y, double width, const QColor &colour)
{
    // A flat cap ends the line exactly at x1 and x2.
    p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(x1, y), QPointF(x2, y));
}

void Canvas::Fill(const QRectF &r, const QColor &colour) { p_.fillRect(r, colour); }

void Canvas::Swatch(const QRectF &r, const QColor &colour)
{
    p_.fillRect(r, colour);
    // The outline is drawn after the fill, so it sits on top.
    p_.setPen(QPen(Qt::black, 0.5));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(r);
}

void Canvas::Logo(const QRectF &r)
{
    // save and restore keep the antialiasing, pen and brush from leaking into later bands.
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing);
    // The badge is the largest square centred in r.
    const double side = std::min(r.width(), r.height());
    const QRectF badge(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    p_.setPen(QPen(Teal(), side / 14));
    p_.setBrush(Qt::white);
    p_.drawEllipse(badge.adjusted(side / 28, side / 28, -side / 28, -side / 28));
    // The pendulum's arc under the model number.
    p_.setPen(QPen(Teal(), side / 24));
    // Qt angles are in sixteenths of a degree: the arc starts at 200 degrees and spans 140.
    p_.drawArc(badge.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2), 200 * 16, 140 * 16);
    // The font size never drops below 1.
    QFont f = Font(Face::Sans, std::max(1, int(side / 4.2)), true);
    p_.setFont(f);
    p_.setPen(Qt::black);
    p_.drawText(badge, Qt::AlignCenter, QStringLiteral("614K"));
    p_.restore();
}

// ---------------------------------------------------------------- pages

QRectF ContentRect() { return reportPage().paintRect(QPageLayout::Point); }

Layout Paginate(const Document &doc)
{
    const double pageHeight = ContentRect().height();
    Layout out;
    int page = 0;
    double y = 0;
    // A band always fits at the top of a page, even one taller than the page, so an oversized band
    // takes one page instead of forcing endless breaks.
    auto fits = [&](double h) { return y == 0 || y + h <= pageHeight; };
    auto place = [&](Placement::What what, int index, double h) {
        if (!fits(h)) {
            ++page;
            y = 0;
        }
        out.Bands.push_back({what, index, page, y});
        y += h;
    };
    // The page header is placed only once, before the titles on the first page.
    if (doc.PageHeader)
        place(Placement::PageHeader, 0, doc.PageHeader->Height);
    for (std::size_t i = 0; i < doc.Titles.size(); ++i)
        place(Placement::Title, int(i), doc.Titles[i].Height);
    int headerPage = -1;
    // Rows are placed only when a Detail function is set; its band is built here once to measure
    // and again in Render to paint.
    for (int row = 0; row < doc.DetailCount && doc.Detail; ++row) {
        const double h = doc.Detail(row).Height;
        if (doc.ColumnHeader) {
            const double ch = doc.ColumnHeader->Height;
            // The column header opens every page that has rows, together
            // with the first row under it.
            if (headerPage != page || !fits(h)) {
                // Header and first row must fit together; otherwise the page breaks first, so a
                // header never stands alone at a page bottom. For example, with a page 770 high, y
                // at 700, a 20-high header and a 60-high row: 780 exceeds 770, so the header goes
                // to the next page at 0 and the row at 20.
                if (!fits(ch + h)) {
                    ++page;
                    y = 0;
                }
                place(Placement::ColumnHeader, 0, ch);
                headerPage = page;
            }
        }
        place(Placement::Detail, row, h);
    }
    if (doc.PageFooter) {
        const double h = doc.PageFooter->Height;
        if (!fits(h)) {
            ++page;
            y = 0;
        }
        // The footer is pinned to the bottom of the last page, or sits directly under the content
        // if that is lower.
        out.Bands.push_back({Placement::PageFooter, 0, page, std::max(y, pageHeight - h)});
    }
    out.Pages = page + 1;
    return out;
}

bool Render(const Document &doc, QPagedPaintDevice &device, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The layout is set before painting starts, since a page layout cannot be changed once a
    // painter is active on most devices.
    if (!device.setPageLayout(reportPage()))
        return fail(QStringLiteral("The printer does not take an A4 page."));
    const Layout layout = Paginate(doc);
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("The report cannot be written there."));
    // Bands are laid out in points; at 1200 dpi, for example, each point becomes 1200 / 72, about
    // 16.67 device units.
    const double sx = device.logicalDpiX() / 72.0;
    const double sy = device.logicalDpiY() / 72.0;
    const double width = ContentRect().width();
    int page = 0;
    for (const Placement &at : layout.Bands) {
        // Paginate never lowers a band's page, so pages are only ever added, one newPage per page
        // step.
        while (page < at.Page) {
            if (!device.newPage()) {
                // The painter is ended before returning, so the device is not left with an active
                // painter.
                painter.end();
                return fail(QStringLiteral("A new page could not be started."));
            }
            ++page;
        }
        Band band;
        switch (at.Kind) {
        case Placement::PageHeader:
            band = *doc.PageHeader;
            break;
        case Placement::Title:
            band = doc.Titles[std::size_t(at.Index)];
            break;
        case Placement::ColumnHeader:
            band = *doc.ColumnHeader;
            break;
        case Placement::Detail:
            band = doc.Detail(at.Index);
            break;
        case Placement::PageFooter:
            band = *doc.PageFooter;
            break;
        }
        // A band without Paint still took its space in the layout but draws nothing.
        if (!band.Paint)
            continue;
        // save and restore reset the scale and offset for every band, so each one paints from its
        // own top at y 0.
        painter.save();
        painter.scale(sx, sy);
        painter.translate(0, at.Top);
        Canvas canvas(painter);
        band.Paint(canvas, width);
        painter.restore();
    }
    if (!painter.end())
        return fail(QStringLiteral("The report could not be completed."));
    return true;
}

bool RenderPdf(const Document &doc, QByteArray &pdf, QString *error)
{
    // Painted into memory: the file is written only once the whole document,
    // trailer included, is there.
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The report could not be completed.");
        return false;
    }
    QPdfWriter writer(&buffer);
    writer.setTitle(doc.Title);
    // setCreator records the program's name in the PDF document information.
    writer.setCreator(QStringLiteral("Korvel 614K Analysis Software"));
    writer.setDocumentXmpMetadata(xmpMetadata(doc.Title, doc.Author));
    // The resolution sets the device's logical dpi, which Render turns into its point scale.
    writer.setResolution(1200);
    return Render(doc, writer, error);
}

bool WritePdf(const Document &doc, const QString &path, QString *error, const QString &guarded)
{
    // Refused before anything is painted.
    if (const QString refused = KadOutputFile::refusal(path, guarded); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    QByteArray pdf;
    // The file is written only after a complete render, so a failed render leaves any existing
    // file untouched.
    return RenderPdf(doc, pdf, error) && KadOutputFile::write(path, pdf, error, guarded);
}

// ---------------------------------------------------------------- charts

ChartSeries MakeSeries(ChartSeries::Kind type, const QString &title, const QPen &pen)
{
    ChartSeries s;
    s.Type = type;
    s.Title = title;
    s.Pen = pen;
    return s;
}

namespace {

void drawMarker(QPainter &p, const QPointF &c, double size, bool diamond)
{
    // A diamond's corners lie half the size from the centre; a square marker has the full size as
    // its side.
    const double h = size / 2;
    if (diamond)
        p.drawPolygon(QPolygonF{QPointF(c.x(), c.y() - h), QPointF(c.x() + h, c.y()), QPointF(c.x(), c.y() + h),
                                QPointF(c.x() - h, c.y())});
    else
        p.drawRect(QRectF(c.x() - h, c.y() - h, size, size));
}

QString tickText(double v)
{
    // Values within 1e-9 of zero print as "0", so rounding residue never shows as "-0"; every tick
    // label is rounded to a whole number.
    return QString::number(std::abs(v) < 1e-9 ? 0.0 : v, 'f', 0);
}

// The swatch of a series in the legend, in a box of w x h.
void drawSwatch(QPainter &p, const ChartSeries &s, const QRectF &box)
{
    const QPointF c = box.center();
    // A line series shows a short horizontal stroke across the box.
    if (s.Type == ChartSeries::Line) {
        p.setPen(s.Pen);
        p.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
    }
    if (s.Type == ChartSeries::Points || s.MarkerSize > 0) {
        p.setPen(QPen(s.Pen.color(), 0.5));
        p.setBrush(s.Fill.isValid() ? s.Fill : s.Pen.color());
        // The marker is at least 4 units but never taller than the box.
        drawMarker(p, c, std::min(box.height(), std::max(s.MarkerSize, 4.0)), s.Diamond);
        p.setBrush(Qt::NoBrush);
    }
}

} // namespace

void PaintChart(Canvas &canvas, const QRectF &r, const ReportChart &chart)
{
    QPainter &p = canvas.Painter();
    p.save();
    p.fillRect(r, Qt::white);
    const QFont small = Font(Face::Sans, 7);
    const QFont axisTitle = Font(Face::Sans, 8);
    const double lh = LineHeight(small);

    // The legend below: entries side by side, as many rows as they need.
    std::vector<const ChartSeries *> legend;
    // Only series marked for the legend and with a title get an entry.
    for (const ChartSeries &s : chart.Series)
        if (s.InLegend && !s.Title.isEmpty())
            legend.push_back(&s);
    const QFontMetricsF fm(small);
    std::vector<double> widths;
    for (const ChartSeries *s : legend)
        widths.push_back(18 + 4 + fm.horizontalAdvance(s->Title) + 14);
    int legendRows = 0;
    // Counted with the same rule the painting loop below uses (an entry after the first wraps when
    // it would pass the width minus 20), so the reserved height matches the rows painted.
    if (chart.LegendBelow && !legend.empty()) {
        double x = 0;
        legendRows = 1;
        for (double w : widths) {
            if (x > 0 && x + w > r.width() - 20) {
                ++legendRows;
                x = 0;
            }
            x += w;
        }
    }
    const double legendHeight = legendRows ? legendRows * (lh + 2) + 6 : 0;

    // Left 44 for tick labels and the Y title, top 8, right 12, and bottom 30 for tick labels and
    // the X title, plus the legend's height.
    const QRectF plot(r.left() + 44, r.top() + 8, r.width() - 44 - 12, r.height() - 8 - 30 - legendHeight);
    // An empty or reversed range is widened to width 1, so map never divides by zero: Min and Max
    // both 5 becomes 5 to 6.
    const AxisRange X = chart.X.Max > chart.X.Min ? chart.X : AxisRange{chart.X.Min, chart.X.Min + 1};
    const AxisRange Y = chart.Y.Max > chart.Y.Min ? chart.Y : AxisRange{chart.Y.Min, chart.Y.Min + 1};
    auto map = [&](const QPointF &v) {
        // Screen y grows downward, so data y is subtracted from the plot's bottom.
        return QPointF(plot.left() + (v.x() - X.Min) / (X.Max - X.Min) * plot.width(),
                       plot.bottom() - (v.y() - Y.Min) / (Y.Max - Y.Min) * plot.height());
    };

    // Grid and tick labels.
    p.setFont(small);
    const QPen grid(QColor(215, 215, 215), 0.5);
    const double stepX = ChartAxisStep(X.Max - X.Min);
    // The first tick is the smallest multiple of the step not below Min, and the 1e-9 keeps Max
    // itself despite rounding: from 37 to 120 with a step of 10, the ticks are 40 to 120.
    for (double v = std::ceil(X.Min / stepX) * stepX; v <= X.Max + 1e-9; v += stepX) {
        const double x = map(QPointF(v, Y.Min)).x();
        p.setPen(grid);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        p.drawText(QRectF(x - 30, plot.bottom() + 4, 60, lh), Qt::AlignHCenter | Qt::AlignTop, tickText(v));
    }
    const double stepY = ChartAxisStep(Y.Max - Y.Min);
    for (double v = std::ceil(Y.Min / stepY) * stepY; v <= Y.Max + 1e-9; v += stepY) {
        const double y = map(QPointF(X.Min, v)).y();
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawLine(QPointF(plot.left() - 3, y), QPointF(plot.left(), y));
        p.drawText(QRectF(plot.left() - 34, y - lh / 2, 30, lh), Qt::AlignRight | Qt::AlignVCenter, tickText(v));
    }
    p.setPen(QPen(Qt::black, 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Axis titles.
    p.setFont(axisTitle);
    p.drawText(QRectF(plot.left(), plot.bottom() + 4 + lh, plot.width(), LineHeight(axisTitle)),
               Qt::AlignHCenter | Qt::AlignTop, chart.XTitle);
    p.save();
    // The Y title is drawn rotated a quarter turn against the clock around a point at the chart's
    // left edge, centred on the plot's height.
    p.translate(r.left() + 2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), LineHeight(axisTitle)), Qt::AlignHCenter | Qt::AlignTop,
               chart.YTitle);
    p.restore();

    // The series, inside the plotting area.
    p.save();
    // The clip reaches 4 units past the plot, so markers on its edges are drawn whole.
    p.setClipRect(plot.adjusted(-4, -4, 4, 4));
    p.setRenderHint(QPainter::Antialiasing);
    for (const ChartSeries &s : chart.Series) {
        if (s.Data.empty())
            continue;
        if (s.Type == ChartSeries::Line) {
            QPolygonF line;
            // Points are joined in the order they are stored, not sorted by x.
            for (const QPointF &v : s.Data)
                line << map(v);
            p.setPen(s.Pen);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(line);
        }
        if (s.Type == ChartSeries::Points || s.MarkerSize > 0) {
            const double size = s.MarkerSize > 0 ? s.MarkerSize : 5;
            // Point series outline their markers in the pen colour; a line with markers outlines
            // them in its fill colour.
            p.setPen(QPen(s.Type == ChartSeries::Points ? s.Pen.color() : s.Fill, 0.5));
            p.setBrush(s.Fill.isValid() ? s.Fill : s.Pen.color());
            for (const QPointF &v : s.Data)
                drawMarker(p, map(v), size, s.Diamond);
            p.setBrush(Qt::NoBrush);
        }
        if (!s.PointLabel.isEmpty()) {
            // The label belongs to the series' last data point; its box ends 6 units left of that
            // point and sits 3 units above it.
            const QPointF at = map(s.Data.back());
            p.setFont(small);
            p.setPen(Qt::black);
            // Above the line, clear of a marker at its last point.
            p.drawText(QRectF(at.x() - 66, at.y() - lh - 3, 60, lh), Qt::AlignRight | Qt::AlignBottom,
                       s.PointLabel);
        }
    }
    p.restore();

    if (legendRows) {
        p.setFont(small);
        // Painting starts 10 units in from the left and wraps at 10 units from the right, the same
        // span of width minus 20 that the row count used.
        double x = r.left() + 10;
        double y = r.bottom() - legendHeight + 4;
        for (std::size_t i = 0; i < legend.size(); ++i) {
            if (x > r.left() + 10 && x + widths[i] > r.right() - 10) {
                x = r.left() + 10;
                y += lh + 2;
            }
            drawSwatch(p, *legend[i], QRectF(x, y + 1, 18, lh - 2));
            p.setPen(Qt::black);
            p.drawText(QRectF(x + 22, y, widths[i], lh), Qt::AlignLeft | Qt::AlignTop, legend[i]->Title);
            x += widths[i];
        }
    }
    // This restore matches the save at the top, so the caller's painter state comes back
    // unchanged.
    p.restore();
}

} // namespace KadReport
