/*
 * Routes the program's opening of files and web addresses through one replaceable Opener. A
 * file-local opener backed by QDesktopServices is the default, setOpener swaps in another, and
 * openManual and openMakerWebSite call whichever is current. The manual's existence is checked
 * before it is opened, so a missing file and a failed open give different notices.
 */
#include "Shell.h"

#include "AppPaths.h"
#include "Notify.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Shell {
namespace {

class DesktopOpener final : public Opener {
public:
    bool openFile(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool openUrl(const QString &url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

DesktopOpener desktop;
Opener *current = &desktop;

} // namespace

// A null argument falls back to the desktop opener, so current is never null and opener() and the
// callers below can dereference it unchecked.
void setOpener(Opener *o) { current = o ? o : &desktop; }
Opener &opener() { return *current; }

void openManual()
{
    const QString manual = AppPaths::shippedFile(QStringLiteral("614KManual.pdf"));
    if (!QFileInfo::exists(manual)) {
        Notify::show("614KManual.pdf not found!");
        return;
    }
    if (!current->openFile(manual))
        Notify::show(manualNotOpened(manual).toStdString(), Notify::Icon::Warning);
}

QString manualNotOpened(const QString &path)
{
    return QStringLiteral("The manual %1 could not be opened.\n\nNo program to show PDF files was found; please "
                          "install a PDF viewer or open the file by hand.")
        .arg(path);
}

QString makerWebSite() { return QStringLiteral("https://www.example.org/ergometer"); }
void openMakerWebSite() { current->openUrl(makerWebSite()); }

} // namespace Shell
