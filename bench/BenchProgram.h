#pragma once

// The program's directory as the main window expects it at start: a
// settings file that opens the given database without the welcome screen or
// the old-database question, and the calculation data files beside it.

#include "AppPaths.h"
#include "Settings.h"
#include "Tablelayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <string>

namespace bench {

inline bool installProgram(const QString &dir, const std::string &databasePath)
{
    QFile ini(AppPaths::settingsFile());
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write((QStringLiteral("[General]\nWelcoming Screen=0\n[Database]\nOptional Path=")
               + QString::fromStdString(databasePath) + QStringLiteral("\n[Settings]\nParadoxImported=1\n"))
                  .toUtf8());
    ini.close();
    Settings::Instance().Reload();
    for (const char *name : KadTables::kDataFiles)
        QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name),
                    dir + QLatin1Char('/') + QLatin1String(name));
    return true;
}

} // namespace bench
