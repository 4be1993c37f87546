#pragma once

// Reading written reports back: the text of a PDF (per page, in layout order)
// and the words with their boxes, through poppler's command-line tools.

#include "ReportRenderer.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace reporttest {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based), or of all pages for page 0, laid out as
// printed.
inline QString pdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

inline int pdfPages(const QString &path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A word of the PDF and its box in points.
struct Word {
    QString Text;
    double XMin, YMin, XMax, YMax;
    int Page;
};

inline std::vector<Word> pdfWords(const QString &path)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<Word> words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}

// One page (1-based) rendered by pdftoppm at `dpi` without anti-aliasing, so
// that every drawn pixel has the exact colour of its pen; a null image when
// poppler cannot render it.
inline QImage pageImage(const QString &path, int page, int dpi, const QString &outStem)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), path,
             outStem});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(outStem + QStringLiteral(".png"));
}

// The pixels of an image within `tolerance` of a colour in every channel,
// inside `area` (the whole image when it is null).
inline std::vector<QPoint> pixelsOf(const QImage &image, const QColor &colour, int tolerance = 3,
                                    QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    std::vector<QPoint> found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                found.emplace_back(x, y);
        }
    return found;
}

// The line of the text that holds `needle`, with runs of blanks made one.
inline QString lineWith(const QString &text, const QString &needle)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(needle))
            return line.simplified();
    return QString();
}

// Writes a document and returns its path (fails the test when it cannot).
inline QString written(const KadReport::Document &doc, const QString &path)
{
    QString error;
    EXPECT_TRUE(KadReport::WritePdf(doc, path, &error)) << error.toStdString();
    return path;
}

} // namespace reporttest
