// Where the settings file and the shipped files are looked up, for a build
// tree, an unpacked copy and an installed copy (<prefix>/bin beside
// <prefix>/share/kad614).
#include "AppPaths.h"
#include "ParamNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum class Where { BesideExecutable, InstalledShare, UserConfig };

struct LayoutCase {
    const char *what;
    bool installedShare;      // <prefix>/share/kad614 holds the shipped files
    bool dataFileBeside;      // the data file also lies beside the executable
    bool settingsBeside;      // a settings.ini already lies beside the executable
    Where settings;
    Where dataFile;
};

// Points the user's configuration directory at a temporary one for the test.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const QString &dir) : old_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
    }
    ~ScopedConfigHome()
    {
        if (old_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", old_);
    }

private:
    QByteArray old_;
};

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x", 1) == 1;
}

class ProgramLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    ProgramLayout() : config(tmp.path() + QStringLiteral("/config"))
    {
        QDir(tmp.path()).mkpath(QStringLiteral("prefix/bin"));
        AppPaths::setProgramDir(bin());
    }
    ~ProgramLayout() override { AppPaths::setProgramDir(QString()); }

    QString bin() const { return tmp.path() + QStringLiteral("/prefix/bin"); }
    QString share() const { return tmp.path() + QStringLiteral("/prefix/share/kad614"); }
    QString expected(Where where, const QString &name) const
    {
        switch (where) {
        case Where::BesideExecutable: return bin() + QLatin1Char('/') + name;
        case Where::InstalledShare: return share() + QLatin1Char('/') + name;
        case Where::UserConfig: return tmp.path() + QStringLiteral("/config/kad614/") + name;
        }
        return {};
    }

    QTemporaryDir tmp;
    ScopedConfigHome config;
};

TEST_P(ProgramLayout, SettingsAndShippedFilesAreFoundWhereTheLayoutKeepsThem)
{
    const LayoutCase c = GetParam();
    const QString dataFile = QStringLiteral("menAstrand.bin");
    if (c.installedShare) {
        ASSERT_TRUE(QDir().mkpath(share()));
        ASSERT_TRUE(touch(share() + QLatin1Char('/') + dataFile));
    }
    if (c.dataFileBeside) {
        ASSERT_TRUE(touch(bin() + QLatin1Char('/') + dataFile));
    }
    if (c.settingsBeside) {
        ASSERT_TRUE(touch(bin() + QStringLiteral("/settings.ini")));
    }

    EXPECT_EQ(AppPaths::isInstalledCopy(), c.installedShare);
    EXPECT_EQ(AppPaths::settingsFile(), expected(c.settings, QStringLiteral("settings.ini")));
    EXPECT_EQ(AppPaths::shippedFile(dataFile), expected(c.dataFile, dataFile));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramLayout,
    ::testing::Values(
        LayoutCase{"build tree", false, true, false, Where::BesideExecutable, Where::BesideExecutable},
        LayoutCase{"unpacked copy with its settings", false, true, true, Where::BesideExecutable,
                   Where::BesideExecutable},
        // Run as root the installed bin directory is writable: still no
        // settings.ini there.
        LayoutCase{"installed copy", true, false, false, Where::UserConfig, Where::InstalledShare},
        LayoutCase{"installed copy with a stray settings file beside it", true, false, true, Where::UserConfig,
                   Where::InstalledShare},
        LayoutCase{"installed copy with a data file beside it", true, true, false, Where::UserConfig,
                   Where::BesideExecutable},
        // Nothing anywhere: the caller reports the file beside the executable
        // as missing.
        LayoutCase{"missing data file", false, false, false, Where::BesideExecutable, Where::BesideExecutable}),
    NameByWhat{});

} // namespace
