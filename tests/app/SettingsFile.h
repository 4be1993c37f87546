#pragma once

// The settings file the main window starts from.

#include "AppPaths.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QString>
#include <gtest/gtest.h>

// Replaces the settings file with text and loads it into the settings.
inline void writeSettingsFile(const QString &text)
{
    ASSERT_TRUE(writeFile(AppPaths::settingsFile(), text.toStdString()));
    Settings::Instance().Reload();
}

// The settings of a start that asks nothing: no welcome window, the database
// at databasePath, the old database already imported.
inline QString quietStartSettings(const QString &databasePath)
{
    return QStringLiteral("[General]\nWelcoming Screen=0\n[Database]\nOptional Path=") + databasePath
           + QStringLiteral("\n[Settings]\nParadoxImported=1\n");
}
