// The program's own files (settings.ini, window.ini, container.txt) with
// something else standing under their names: a symbolic link to a file in
// another folder, a FIFO, a device. The main window starts, shows and closes
// as always, says once which file it could not use, and leaves what stands
// there, and what a link points at, exactly as it was.

#include "AppPaths.h"
#include "BoundedRun.h"
#include "DialogRunner.h"
#include "Mainform.h"
#include "ParamNames.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

enum class Own { Settings, Window, Container };
enum class Stands { LinkToAFileElsewhere, Fifo, Device };

struct OwnFileCase {
    const char *what;
    Own file;
    Stands stands;
};
void PrintTo(const OwnFileCase &c, std::ostream *os) { *os << c.what; }

QString pathOf(Own file)
{
    switch (file) {
    case Own::Settings:
        return AppPaths::settingsFile();
    case Own::Window:
        return AppPaths::windowStateFile();
    case Own::Container:
        return AppPaths::testContainerFile();
    }
    return {};
}

class OwnFilesBase : public ::testing::Test {
protected:
    OwnFilesBase()
        : dialogs([](QDialog &) { return int(QDialog::Rejected); })
    {
        env.installDataFiles();
        Notify::clearTermination();
    }
    ~OwnFilesBase() override
    {
        Notify::clearTermination();
        Settings::Instance().Reload();
    }

    // A first run that leaves every file of the program behind; then the
    // one named by file is taken away.
    void firstRunWithout(Own file)
    {
        ASSERT_TRUE(QDir().mkpath(env.path(QStringLiteral("data"))));
        writeSettingsFile(quietStartSettings(env.path(QStringLiteral("data/kad.s3db"))));
        {
            TMainForm first;
            ASSERT_TRUE(first.StartupSucceeded()) << ::testing::PrintToString(sink.texts());
            first.ShowAsLastTime();
            first.close();
        }
        const QString own = pathOf(file);
        ASSERT_TRUE(QFileInfo::exists(own)) << own.toStdString();
        ASSERT_TRUE(QFile::remove(own));
    }

    // Starts the main window as the program does, shows it and closes it.
    void startShowAndClose()
    {
        sink.messages.clear();
        // The settings' defaults ask to make the default database's folder.
        sink.answers = {true, true};
        Settings::Instance().Reload();
        runBounded(
            [&] {
                TMainForm form;
                ASSERT_TRUE(form.StartupSucceeded()) << ::testing::PrintToString(sink.texts());
                form.ShowAsLastTime();
                EXPECT_TRUE(form.isVisible());
                form.close();
            },
            "the main window's start", std::chrono::seconds(60));
    }

    // The messages that name path.
    std::vector<std::string> naming(const QString &path) const
    {
        std::vector<std::string> out;
        for (const auto &m : sink.messages)
            if (QString::fromStdString(m.text).contains(path))
                out.push_back(m.text);
        return out;
    }

    TestEnv env;
    RecordingSink sink;
    DialogRunner::ScopedHandler dialogs;
};

class OwnFiles : public OwnFilesBase, public ::testing::WithParamInterface<OwnFileCase> {};

TEST_P(OwnFiles, TheWindowStartsAndLeavesWhatStandsThereAlone)
{
    const OwnFileCase &c = GetParam();
    firstRunWithout(c.file);
    const QString own = pathOf(c.file);

    // A file in another folder that looks like a database.
    const QString elsewhere = env.path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString target = elsewhere + QStringLiteral("/precious.s3db");
    const std::string precious = std::string("SQLite format 3") + '\0' + std::string(3000, 'x');
    ASSERT_TRUE(writeFile(target, precious));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    const QByteArray native = QFile::encodeName(own);
    switch (c.stands) {
    case Stands::LinkToAFileElsewhere:
        ASSERT_TRUE(QFile::link(target, own));
        break;
    case Stands::Fifo:
        ASSERT_EQ(::mkfifo(native.constData(), 0666), 0) << std::strerror(errno);
        break;
    case Stands::Device:
        // A null device of the test's own, in its own folder.
        if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
        break;
    }
    const FileNode before = fileNode(own);
    const FileNode targetBefore = fileNode(target);
    startShowAndClose();

    EXPECT_EQ(fileNode(own), before);
    EXPECT_EQ(fileNode(target), targetBefore);
    EXPECT_EQ(readFile(target), precious);
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral(".damaged")));
    const std::vector<std::string> told = naming(own);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(sink.texts());
    EXPECT_NE(told[0].find("cannot be used"), std::string::npos) << told[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnFiles,
    ::testing::Values(OwnFileCase{"settings_link", Own::Settings, Stands::LinkToAFileElsewhere},
                      OwnFileCase{"settings_fifo", Own::Settings, Stands::Fifo},
                      OwnFileCase{"settings_device", Own::Settings, Stands::Device},
                      OwnFileCase{"window_link", Own::Window, Stands::LinkToAFileElsewhere},
                      OwnFileCase{"window_fifo", Own::Window, Stands::Fifo},
                      OwnFileCase{"window_device", Own::Window, Stands::Device},
                      OwnFileCase{"container_link", Own::Container, Stands::LinkToAFileElsewhere},
                      OwnFileCase{"container_fifo", Own::Container, Stands::Fifo},
                      OwnFileCase{"container_device", Own::Container, Stands::Device}),
    NameByWhat());

struct OversizedCase {
    const char *what;
    Own file;
    qint64 bytes;
    const char *says;
};
void PrintTo(const OversizedCase &c, std::ostream *os) { *os << c.what; }

class OversizedOwnFiles : public OwnFilesBase, public ::testing::WithParamInterface<OversizedCase> {};

// Files far larger than the program ever writes are not read: one message
// names the file, and the window starts with its defaults.
TEST_P(OversizedOwnFiles, AreRefusedWithOneMessage)
{
    const OversizedCase &c = GetParam();
    firstRunWithout(c.file);
    const QString own = pathOf(c.file);
    std::string bytes = "[MainWindow]\n";
    bytes.resize(std::size_t(c.bytes), 'x');
    ASSERT_TRUE(writeFile(own, bytes));
    startShowAndClose();
    const std::vector<std::string> told = naming(own);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(sink.texts());
    EXPECT_NE(told[0].find(c.says), std::string::npos) << told[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OversizedOwnFiles,
    ::testing::Values(OversizedCase{"settings", Own::Settings, 2 * 1024 * 1024, "more than the 1048576 bytes"},
                      OversizedCase{"window", Own::Window, 20 * 1024 * 1024, "more than the 1048576 bytes"},
                      OversizedCase{"container", Own::Container, 8 * 1024 * 1024,
                                    "is damaged: it holds 8388608 bytes"}),
    NameByWhat());

} // namespace
