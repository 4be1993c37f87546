#pragma once

// The report commands of the analysis and comparison windows: Print straight
// to the default printer, Print Preview and Save as PDF, all three painting
// the same pages; and the window whose report the main window's menu items
// reach.

#include "ReportRenderer.h"

#include <functional>

class QObject;
class QWidget;

namespace ReportCommands {

// The text shown when there is no printer to print on.
const char *NoPrinterText();

// Prints the document on the default printer (or the one chosen in Print
// Setup). Without one, the warning NoPrinterText() and nothing printed.
// True when the pages went to the printer.
bool Print(const KadReport::Document &doc);
// Shows the pages in the print preview (modal, through the dialog seam).
// Returns the number of pages the preview showed.
int Preview(QWidget *parent, const KadReport::Document &doc);
// Asks for a file name (file-dialog seam) and writes the pages as a PDF file
// with the document's title and author. A failure is shown; true when written.
bool SaveAsPdf(QWidget *parent, const KadReport::Document &doc);

// The report actions of a window.
struct Actions {
    std::function<void()> Print, Preview, SaveAsPdf;
};
// Adds "Print", "Print Preview..." and "Save as PDF..." to the window's
// context menu.
void AddContextActions(QWidget *window, const Actions &actions);

// The window activated last registers its actions here; it releases them
// when it closes (only when they are still its own). Active() is empty then.
void SetActive(const QObject *owner, const Actions &actions);
void Release(const QObject *owner);
Actions Active();

} // namespace ReportCommands
