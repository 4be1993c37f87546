#pragma once

// The report commands of the analysis and comparison windows: Print straight
// to the default printer, Print Preview and Save as PDF, all three painting
// the same pages; and the one registry of the active window's commands that
// the main window's menu items, its tool bar and the windows' context menus
// all reach.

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
// Asks for a file name (file-dialog seam; the folder of the last PDF, the
// proposed name filled in) and writes the pages as a PDF file with the
// document's title and author. A failure is shown; true when written.
bool SaveAsPdf(QWidget *parent, const KadReport::Document &doc, const QString &proposedName = QString());

// The report actions of a window. Export (the analysis windows only) returns
// true when the main window should say "Data export completed.".
struct Actions {
    std::function<void()> Print, Preview, SaveAsPdf;
    std::function<bool()> Export;
};
// Adds "Print", "Print Preview..." and "Save as PDF..." to the window's
// context menu.
void AddContextActions(QWidget *window, const Actions &actions);

// The window activated last registers its actions here; it releases them
// when it closes, and only while they are still its own: a window closing
// after another one was activated leaves the other one's actions in place.
// Active() is empty once the owner released them or was destroyed.
void SetActive(QObject *owner, const Actions &actions);
void Release(const QObject *owner);
Actions Active();
const QObject *ActiveOwner();

// Told after every change of the active actions (the main window enables its
// tool buttons and menu items from Active()). One listener; an empty one
// removes it.
void SetListener(std::function<void()> listener);

} // namespace ReportCommands
