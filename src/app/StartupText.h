#pragma once

#include <QString>

// The texts of start-up, composed in one place.
namespace StartupText {

// "Directory: \n<dir>\nDoesn't exists! Would you like to create this directory?"
QString createDirectoryQuestion(const QString &dir);
// "Cannot create directory: <dir>"
QString cannotCreateDirectory(const QString &dir);
// "Directory: <path> is not valid!"
QString databaseNotValid(const QString &path);
// The database file is locked by another program: wait, or quit?
QString databaseInUse(const QString &path);

} // namespace StartupText
