#pragma once

#include "ScopedSeamHandler.h"

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printed pages behind a seam. A print command asks for a paged target and
// paints on it with a QPainter (QPagedPaintDevice::newPage between pages);
// the program gives a printer the user chose in the print dialog, a test
// installs a target that writes a PDF file it can read back.
//
// Use:
//     std::unique_ptr<PagedOutput::Target> out = PagedOutput::begin(this, "Report");
//     if (!out) return;               // cancelled, or nothing to print on
//     QPainter painter(out->device());
//     ... painter.end(); out->finish();

namespace PagedOutput {

// One document being printed. The device is valid until the target goes.
class Target {
public:
    virtual ~Target() = default;
    virtual QPagedPaintDevice *device() = 0;
    // Completes the document (the painter must have ended); false when the
    // pages did not reach their destination.
    virtual bool finish() = 0;
};

// Where the next document goes: the printer through the print dialog, or
// what a test installed. Null when the user cancelled.
std::unique_ptr<Target> begin(QWidget *parent, const QString &title);

// The printer a report goes to without asking: the one chosen in Print Setup,
// else the system's default printer; or what a test installed. Null when
// there is no printer to print on.
std::unique_ptr<Target> defaultPrinter(const QString &title);

// The printer set-up dialog: the printer chosen there (OK) is the one
// defaultPrinter gives from then on. True when the user chose one.
bool printSetup(QWidget *parent);
// The caption of Print Setup's confirm button.
QString printSetupButtonText();
// The printer chosen in Print Setup (empty: the system's default).
QString chosenPrinter();
// Points a printer at the one Print would use: the printer chosen in Print
// Setup, else the system's default (the print preview prints there).
void useChosenPrinter(QPrinter &printer);

// A target that writes the document as a PDF file at path.
std::unique_ptr<Target> pdfFile(const QString &path, const QString &title);

// Installs a maker of targets (title in, target out); an empty one restores
// the printer.
using Handler = std::function<std::unique_ptr<Target>(const QString &title)>;
void setHandler(Handler handler);

using ScopedHandler = ScopedSeamHandler<Handler, &setHandler>;

} // namespace PagedOutput
