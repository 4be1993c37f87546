// kad_manual: renders the user's manual from its HTML source into the PDF
// that Help > Contents opens.
//
//   kad_manual <manual.html> <614KManual.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // The QGuiApplication is created first, because text layout and the PDF writer need the fonts
    // that a GUI application provides.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kad_manual <manual.html> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kad_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    // The file's bytes are decoded as UTF-8, whatever encoding the HTML itself declares.
    document.setHtml(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Korvel 614K Analysis Software"));
    // A4 portrait with a 20 mm margin on every side.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    // QTextDocument::print lays the document out across as many pages as it needs.
    document.print(&writer);
    // print returns nothing, so the only success test is that the output file exists.
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
