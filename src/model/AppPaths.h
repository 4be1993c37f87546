#pragma once

#include <QString>

// Where the program's files live on this platform (see docs/PLATFORM.md).
// Tests point the program directory and the data home at temporary
// directories.

namespace AppPaths {

// The directory of the running executable.
QString programDir();
// The user's data directory that stands in for "Common Files"
// (~/.local/share unless overridden).
QString dataHome();

// The user's configuration directory of this program
// (~/.config/kad614 unless overridden).
QString configDir();

// window.ini in the configuration directory: the main window's geometry and
// the folders the file dialogs used last.
QString windowStateFile();

// The test container kept between runs, in the configuration directory.
QString testContainerFile();

// Whether the executable sits in <prefix>/bin of an installed copy, with its
// shipped files in <prefix>/share/kad614.
bool isInstalledCopy();

// settings.ini beside the executable (a build tree, an unpacked copy); an
// installed copy, or a copy whose directory is not writable, keeps it in the
// user's configuration directory (~/.config/kad614/settings.ini).
QString settingsFile();

// A file shipped beside the executable (data files, the manual). Looks in the
// program directory first, then in ../share/kad614 of an installed copy.
// Returns the program-directory path when the file is nowhere.
QString shippedFile(const QString &name);

// Default database file: <data home>/KadDB30/kad.s3db.
QString defaultDatabasePath();
// Directory of the old Paradox database: <data home>/KadDB20.
QString oldDatabaseDir();

// Overrides for tests; an empty string restores the platform value.
void setProgramDir(const QString &dir);
void setDataHome(const QString &dir);
void setConfigDir(const QString &dir);

// Whether text names a database file on disk: not empty, not SQLite's
// in-memory name ":memory:" and not a "file:" URI. A database that is not a
// file would keep nothing.
bool isPlainFilePath(const QString &text);
// The database file the settings name: a relative path is taken relative to
// the directory of the settings file, not the current directory.
QString databaseFile(const QString &configured);

// Native separators are '/', so "the directory part with its trailing
// separator" is everything up to and including the last '/'.
QString directoryOf(const QString &path);

} // namespace AppPaths
