/*
 * Builds the fixed English texts that start-up shows, joining literal pieces with the directory or
 * path given; only databaseInUse fills a %1 marker through arg.
 */
#include "StartupText.h"

namespace StartupText {

QString createDirectoryQuestion(const QString &dir)
{
    return QStringLiteral("Directory") + QStringLiteral(": \n") + dir + QStringLiteral("\n")
           + QStringLiteral("Doesn't exists! Would you like to create this directory?");
}

QString cannotCreateDirectory(const QString &dir)
{
    return QStringLiteral("Cannot create directory") + QStringLiteral(": ") + dir;
}

QString databaseNotValid(const QString &path)
{
    return QStringLiteral("Directory") + QStringLiteral(": ") + path + QStringLiteral(" ") + QStringLiteral("is not valid!");
}

QString databaseInUse(const QString &path)
{
    return QStringLiteral("The database %1 is in use by another program.\n\n"
                          "Wait until it is free? (No ends the program.)")
        .arg(path);
}

} // namespace StartupText
