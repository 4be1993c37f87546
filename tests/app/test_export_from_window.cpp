// File > "Export Tests to CSV...": the tests of the selected group, person or
// the test container, in exactly the file kad614-cli export-csv writes for
// the same tests; the save dialog proposes a name and starts in the folder
// last used for CSV files.

#include "BrowserFixture.h"

#include "FileDialogs.h"
#include "TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace {

// Fixture with two groups and five tests, where every file dialog goes through a handler that
// records the request and replies with whatever `answer` holds at that moment.
class ExportFromWindow : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Runners: Eva (Astrand, WHO) and Jan (YMCA); Walkers: Olli alone
        // (WHO, Astrand).
        runners = addGroup("Runners");
        walkers = addGroup("Walkers");
        CKadPerson *eva = addPerson(runners, "Aho", "Eva");
        CKadPerson *jan = addPerson(runners, "Ek", "Jan");
        olli = addPerson(walkers, "Salo", "Olli");
        addWHO(eva, day(2024, 2, 1));
        // The tester name holds a comma and double quotes, so the byte comparison with the command
        // line also covers how such a field is written.
        addAstrand(eva, day(2024, 1, 1), "Ann, \"the coach\"");
        addYMCA(jan, day(2024, 3, 1));
        addWHO(olli, day(2024, 4, 1));
        addAstrand(olli, day(2024, 5, 1));
        // Clearing `answer` before a trigger makes the handler return an empty reply, which the
        // cancel test relies on.
        FileDialogs::setHandler([this](const FileDialogs::Request &r) {
            requests.push_back(r);
            return answer;
        });
    }
    // Resets the global handler, since the stored lambda captures this fixture's `this` and must
    // not outlive it.
    void TearDown() override { FileDialogs::setHandler({}); }

    // What kad614-cli export-csv writes for the working database.
    QByteArray cliExport(const QStringList &args)
    {
        QProcess cli;
        cli.start(QStringLiteral(KAD_CLI_EXE),
                  QStringList{QStringLiteral("export-csv"), QStringLiteral("--db"), dbPath()} + args);
        // The checks here are non-fatal, so after a timeout or failure the output read so far
        // still reaches the caller's comparison.
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    }
    QByteArray exportFromWindow(const QString &file)
    {
        // Must be set before the trigger so the dialog handler hands this path to the window; the
        // file's bytes, or an empty array if nothing was written, are returned.
        answer = env.path(file);
        form->action(QStringLiteral("ExportTestsToCsvMenuItem"))->trigger();
        QFile f(answer);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CKadGroup *runners = nullptr;
    CKadGroup *walkers = nullptr;
    CKadPerson *olli = nullptr;
    std::vector<FileDialogs::Request> requests;
    QString answer;
};

TEST_F(ExportFromWindow, TheSelectionsTestsAreTheCommandLinesFile)
{
    const struct {
        const char *what;
        std::function<void()> select;
        QStringList cliArgs; // the same tests from the command line
        const char *proposed;
    } cases[] = {
        {"group", [this] { tree().Build(runners->GetID(), -1); }, {"--group", "Runners"}, "Runners tests.csv"},
        // Olli is the only member of Walkers.
        {"person", [this] { tree().Build(-1, olli->GetID()); }, {"--group", "Walkers"}, "Salo Olli tests.csv"},
        {"container",
         [this] {
             // Container case: nothing selected, the container filled with the Runners' tests and
             // then selected, so the command line's equivalent is `--group Runners`.
             tree().Build(-1, -1);
             browser().TestContainer().AddTestsOfGroup(dm(), runners);
             tree().SelectContainer();
         },
         {"--group", "Runners"},
         "container tests.csv"},
        {"database", [this] { tree().Build(-1, -1); }, {}, "all tests.csv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        requests.clear();
        // The file name comes from the case label, e.g. "group" gives "group.csv" under the test
        // folder.
        const QByteArray written = exportFromWindow(QStringLiteral("%1.csv").arg(QLatin1String(c.what)));
        const QByteArray expected = cliExport(c.cliArgs);
        // Guards against passing on two near-empty outputs: each selection has at least two tests,
        // so its export has more than two CRLF line ends.
        ASSERT_GT(expected.count("\r\n"), 2) << expected.toStdString();
        EXPECT_EQ(written, expected);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, FileDialogs::Kind::SaveFile);
        // Only the proposed file name is checked here; the folder part depends on where earlier
        // exports went.
        EXPECT_EQ(QFileInfo(requests[0].directory).fileName(), QLatin1String(c.proposed));
    }
    // The four exports together leave exactly four messages in the sink.
    EXPECT_TRUE(sink.messages.size() == 4u) << ::testing::PrintToString(sink.texts());
}

TEST_F(ExportFromWindow, TheDialogStartsInTheFolderOfTheLastExportAndCancelWritesNothing)
{
    tree().Build(runners->GetID(), -1);
    ASSERT_TRUE(QDir().mkpath(env.path(QStringLiteral("exports"))));
    // Answered without a suffix, so the check below shows ".csv" being appended.
    exportFromWindow(QStringLiteral("exports/first"));
    EXPECT_TRUE(QFile::exists(env.path(QStringLiteral("exports/first.csv")))) << "the suffix is added";
    // The folder of the last export is stored under `LastFolder/csv` in the window-state INI file.
    const QSettings ini(AppPaths::windowStateFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("LastFolder/csv")).toString(), env.path(QStringLiteral("exports")));

    answer.clear();
    const auto before = QDir(env.path(QStringLiteral("exports"))).entryList(QDir::Files);
    form->action(QStringLiteral("ExportTestsToCsvMenuItem"))->trigger();
    ASSERT_EQ(requests.size(), 2u);
    // The second proposal joins the remembered folder with the group-based name "Runners
    // tests.csv".
    EXPECT_EQ(requests[1].directory, env.path(QStringLiteral("exports/Runners tests.csv")));
    EXPECT_EQ(QDir(env.path(QStringLiteral("exports"))).entryList(QDir::Files), before);
}

TEST_F(ExportFromWindow, APersonWithoutTestsExportsNothingAndSaysSo)
{
    CKadPerson *none = addPerson(walkers, "Uusi");
    tree().Build(-1, none->GetID());
    exportFromWindow(QStringLiteral("none.csv"));
    // With no tests to export, no dialog is opened at all; only the message below appears.
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(QFile::exists(env.path(QStringLiteral("none.csv"))));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"There are no tests to export."});
}

} // namespace
