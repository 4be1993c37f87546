#pragma once

#include <QString>

// window.ini (AppPaths::windowStateFile()), read and written with QSettings
// by the main window and the save dialogs, is used only while a regular file
// of a sensible size or nothing stands under its name: QSettings would follow
// a link, block on a FIFO and read a file of any size (and read it again on
// every write). What cannot be used is told once; the windows then go on with
// their defaults and keep nothing.
namespace WindowIni {

// Far beyond what the window's sizes and the dialogs' folders take.
constexpr qint64 MaxBytes = 1024 * 1024;

// The file's name, when it may be read and written now; an empty string
// (after telling why, once) when it may not.
QString usable();

// After a QSettings on path has written: the file loses group and world
// write permission, whatever the umask gave it.
void written(const QString &path);

} // namespace WindowIni
