/*
 * Gives callers a Target to paint pages on. The target is a printer picked in a print dialog, the
 * printer remembered from Print Setup or the default printer, or a PDF file. A handler installed
 * with setHandler replaces both printer paths. The name kept in chosen is set only by printSetup,
 * and read by defaultPrinter, chosenPrinter and useChosenPrinter. finish reports whether the pages
 * reached their destination.
 */
#include "PagedOutput.h"

#include "DialogRunner.h"
#include "KadOutputFile.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace PagedOutput {
namespace {

Handler current;
// Empty until Print Setup is accepted with a real printer; after that, that printer's name.
QString chosen;

class PrinterTarget : public Target {
public:
    PrinterTarget() : printer_(QPrinter::HighResolution) {}
    QPrinter &printer() { return printer_; }
    QPagedPaintDevice *device() override { return &printer_; }
    // True unless the printer has ended up in its error state.
    bool finish() override { return printer_.printerState() != QPrinter::Error; }

private:
    QPrinter printer_;
};

// The pages are painted into memory and written when the document is
// complete, as every output file is (KadOutputFile).
class PdfTarget : public Target {
public:
    PdfTarget(const QString &path, const QString &title) : path_(path), buffer_(&bytes_)
    {
        // Opened before the writer is made on it, so the PDF goes into bytes_.
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setTitle(title);
        writer_->setCreator(title);
    }
    QPagedPaintDevice *device() override { return writer_.get(); }
    // An empty buffer writes no file and counts as a failure.
    bool finish() override { return !bytes_.isEmpty() && KadOutputFile::write(path_, bytes_, nullptr); }

private:
    QString path_;
    // Declared before buffer_, which is built on it; the writer, declared last, is destroyed
    // first.
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
};

} // namespace

std::unique_ptr<Target> begin(QWidget *parent, const QString &title)
{
    // A test handler answers without any dialog.
    if (current)
        return current(title);
    auto target = std::make_unique<PrinterTarget>();
    target->printer().setDocName(title);
    QPrintDialog dialog(&target->printer(), parent);
    dialog.setWindowTitle(title);
    // On Cancel the target, and its printer, are dropped and the caller gets null.
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return nullptr;
    return target;
}

std::unique_ptr<Target> defaultPrinter(const QString &title)
{
    if (current)
        return current(title);
    QPrinterInfo info = chosen.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(chosen);
    // A remembered printer that no longer exists falls back to the default; with no printer at all
    // there is no target.
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto target = std::make_unique<PrinterTarget>();
    target->printer().setPrinterName(info.printerName());
    target->printer().setDocName(title);
    if (!target->printer().isValid())
        return nullptr;
    return target;
}

bool printSetup(QWidget *parent)
{
    QPrinter printer;
    if (!chosen.isEmpty())
        printer.setPrinterName(chosen);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // Only the choice of the printer counts here: nothing is printed.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // ... so its button does not say "Print".
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(printSetupButtonText());
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return false;
    // A PDF output chosen in the dialog is no printer, so nothing remembered changes, though the
    // dialog still counts as accepted.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        chosen = printer.printerName();
    return true;
}

QString chosenPrinter() { return chosen; }

QString printSetupButtonText() { return QStringLiteral("Use This Printer"); }

void useChosenPrinter(QPrinter &printer)
{
    // Same fallback as defaultPrinter; with no printer at all, the given printer is left as it
    // was.
    QPrinterInfo info = chosen.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(chosen);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
}

std::unique_ptr<Target> pdfFile(const QString &path, const QString &title)
{
    return std::make_unique<PdfTarget>(path, title);
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace PagedOutput
