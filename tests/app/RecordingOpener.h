#pragma once

#include "Shell.h"

#include <QStringList>

// Desktop "open" seam for tests: records what would have been opened, and
// opens successfully unless told that the desktop has no program for it.
class RecordingOpener : public Shell::Opener {
public:
    RecordingOpener() { Shell::setOpener(this); }
    ~RecordingOpener() override { Shell::setOpener(nullptr); }
    bool openFile(const QString &path) override
    {
        files << path;
        return opens;
    }
    bool openUrl(const QString &url) override
    {
        urls << url;
        return opens;
    }
    QStringList files;
    QStringList urls;
    bool opens = true; // false: the desktop has no program for the file
};
