// Renders the program's SVG icon into the PNG sizes of the freedesktop icon
// theme: <out>/hicolor/<n>x<n>/apps/<name>.png. With --sheet it also writes
// one picture of every size on a light and on a dark panel, to look at the
// icon the way a menu or a task bar shows it.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstdio>

namespace {

constexpr std::array<int, 7> kSizes{16, 22, 24, 32, 48, 128, 256};

QImage render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    return image;
}

bool writeSheet(QSvgRenderer &svg, const QString &path)
{
    const int gap = 16;
    int width = gap;
    for (int size : kSizes)
        width += size + gap;
    const int row = 256 + 2 * gap;
    QImage sheet(width, 2 * row, QImage::Format_RGB32);
    QPainter p(&sheet);
    p.fillRect(0, 0, width, row, QColor(0xf2, 0xf2, 0xf2));
    p.fillRect(0, row, width, row, QColor(0x2b, 0x2b, 0x2b));
    int x = gap;
    for (int size : kSizes) {
        const QImage icon = render(svg, size);
        p.drawImage(x, gap, icon);
        p.drawImage(x, row + gap, icon);
        x += size + gap;
    }
    p.end();
    return sheet.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 6 && args[4] == QStringLiteral("--sheet"))) {
        std::fprintf(stderr, "usage: kad_icons <icon.svg> <output dir> <icon name> [--sheet <file.png>]\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (int size : kSizes) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(args[2]).arg(size);
        const QString file = dir + QLatin1Char('/') + args[3] + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !render(svg, size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    if (args.size() == 6 && !writeSheet(svg, args[5])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[5]));
        return 1;
    }
    return 0;
}
