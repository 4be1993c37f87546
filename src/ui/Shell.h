#pragma once

#include <QString>

// The desktop's "open" (default handler for a file or a web address), behind
// a seam so that tests can see what would have been opened.

namespace Shell {

class Opener {
public:
    virtual ~Opener() = default;
    // Opens a local file with its default application; false when it could
    // not be started.
    virtual bool openFile(const QString &path) = 0;
    virtual bool openUrl(const QString &url) = 0;
};

// Installs an opener (not owned); nullptr restores the desktop's.
void setOpener(Opener *opener);
Opener &opener();

// Opens 614KManual.pdf from the program directory; shows
// "614KManual.pdf not found!" when it is not there, and manualNotOpened when
// the desktop cannot open it (no program for PDF files).
void openManual();
QString manualNotOpened(const QString &path);

// The maker's web site, opened from the About and welcome windows.
QString makerWebSite();
void openMakerWebSite();

} // namespace Shell
