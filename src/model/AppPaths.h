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

// settings.ini beside the executable; an installed copy whose directory is
// not writable keeps it under the user's configuration directory instead.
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
