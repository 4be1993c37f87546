// Stands beside an installed executable and reports where the program's own
// path lookup finds the settings file and the shipped files from there:
//   settings <path>
//   file <name> <path>
// for the seven data files and for every further name given as an argument.
#include "AppPaths.h"
#include "Tablelayout.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList names;
    for (const char *name : KadTables::kDataFiles)
        names << QString::fromLatin1(name);
    names << app.arguments().mid(1);
    std::printf("settings %s\n", qPrintable(AppPaths::settingsFile()));
    for (const QString &name : names)
        std::printf("file %s %s\n", qPrintable(name), qPrintable(AppPaths::shippedFile(name)));
    return 0;
}
