#pragma once

#include <QString>
#include <functional>

class QWidget;

// File dialogs behind a seam: a test answers with a path (or an empty string
// for Cancel) instead of a person picking a file.

namespace FileDialogs {

enum class Kind { OpenFile, SaveFile, Directory };

struct Request {
    Kind kind;
    QString caption;
    QString directory;
    QString filter;
};

using Handler = std::function<QString(const Request &)>;

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

// A save dialog for one kind of file ("pdf", "image", "csv", ...): it starts
// in the folder last used for that kind (kept in window.ini; the user's
// documents folder the first time) with the proposed file name filled in,
// and remembers the chosen file's folder for the next time. A name without a
// suffix takes the proposed name's; a name that is a symbolic link is refused
// with a message (an empty string, as for Cancel).
QString getSaveFileNameOfKind(QWidget *parent, const QString &fileKind, const QString &caption,
                              const QString &proposedName, const QString &filter);
// The folder the next save dialog of that kind starts in.
QString lastFolder(const QString &fileKind);
// A file name made of text: characters that cannot stand in a file name on
// any common system become blanks, runs of blanks one blank.
QString fileNameOf(const QString &text);

void setHandler(Handler handler);

} // namespace FileDialogs
