// The files the commands write: never onto anything but a regular file or
// onto the database (however it is named), never half written, never
// destroying an output that was there; "-" is standard output.

#include "CliFixture.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace CliTest;

namespace {

// The three commands that write a file; "{out}" is the output, "{db}" the
// database. Their tests exist in the fixture database.
struct Command {
    const char *what;
    QStringList args;
    const char *shows; // a last name the output holds
};

const Command kCommands[] = {
    {"export_csv", {"export-csv", "--db", "{db}", "--out", "{out}"}, "Virtanen"},
    {"report", {"report", "--db", "{db}", "--test-id", "1", "--kind", "astrand", "--pdf", "{out}"}, "Virtanen"},
    {"compare", {"compare", "--db", "{db}", "--group", "Rowers", "--kind", "ymca", "--pdf", "{out}"}, "Carlsson"},
};

QStringList argsOf(const Command &c, const QString &db, const QString &out)
{
    QStringList args;
    for (QString a : c.args)
        args << a.replace(QStringLiteral("{db}"), db).replace(QStringLiteral("{out}"), out);
    return args;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void expectOneLineFailure(const Result &r, const std::string &what)
{
    EXPECT_EQ(r.code, CliCommands::Failure) << what << ": " << r.err;
    EXPECT_EQ(r.out, "") << what;
    ASSERT_EQ(r.errLines().size(), 1) << what << ": " << r.err;
    EXPECT_TRUE(r.errLines().first().startsWith(QStringLiteral("kad614-cli: "))) << r.err;
}

const std::string kEarlier = "the output of an earlier run\n";

class CliOutputTest : public CliTestBase {
protected:
    // The output of an earlier run, outDir/result; listed gets the folder's
    // entries with it.
    QString earlierOutput(QStringList &listed)
    {
        const QString out = outDir + QStringLiteral("/result");
        EXPECT_TRUE(writeFile(out, kEarlier));
        listed = entries(outDir);
        return out;
    }

    void SetUp() override
    {
        CliTestBase::SetUp();
        makeFixtureDatabase(dbPath);
        outDir = env.path(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(outDir));
    }
    QString outDir;
};

// ---------------------------------------------------------------- targets that are refused

enum class Target { Fifo, CharacterDevice, Directory, HardLinkOfDatabase, SymlinkToDatabase };

struct TargetCase {
    const char *what;
    Target target;
};
void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.what; }

class CliRefusedOutputTest : public CliOutputTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(CliRefusedOutputTest, RefusedInOneLineAndLeftAsItWas)
{
    const QString out = outDir + QStringLiteral("/target");
    const QByteArray native = QFile::encodeName(out);
    switch (GetParam().target) {
    case Target::Fifo:
        ASSERT_EQ(::mkfifo(native.constData(), 0644), 0) << std::strerror(errno);
        break;
    case Target::CharacterDevice:
        // A null device of its own: the system's /dev/null is not put at
        // risk.
        if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
        break;
    case Target::Directory:
        ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/inside")));
        break;
    case Target::HardLinkOfDatabase:
        ASSERT_EQ(::link(QFile::encodeName(dbPath).constData(), native.constData()), 0) << std::strerror(errno);
        break;
    case Target::SymlinkToDatabase:
        ASSERT_TRUE(QFile::link(dbPath, out));
        break;
    }
    const std::string dbBefore = readFile(dbPath);
    const FileNode dbNode = fileNode(dbPath);
    for (const Command &c : kCommands) {
        const FileNode before = fileNode(out);
        const QStringList listed = entries(outDir);
        const QStringList inside = entries(out);
        const Result r = runExe(argsOf(c, dbPath, out));
        expectOneLineFailure(r, c.what);
        EXPECT_EQ(fileNode(out), before) << c.what;
        EXPECT_EQ(entries(outDir), listed) << c.what;
        EXPECT_EQ(entries(out), inside) << c.what;
        EXPECT_EQ(readFile(dbPath), dbBefore) << c.what;
        EXPECT_EQ(fileNode(dbPath), dbNode) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliRefusedOutputTest,
                         ::testing::Values(TargetCase{"fifo", Target::Fifo},
                                           TargetCase{"character_device", Target::CharacterDevice},
                                           TargetCase{"directory", Target::Directory},
                                           TargetCase{"hard_link_of_the_database", Target::HardLinkOfDatabase},
                                           TargetCase{"symlink_to_the_database", Target::SymlinkToDatabase}),
                         NameByWhat());

// ---------------------------------------------------------------- a disk that fills up

// Writes stop after a few bytes, as on a full disk: the command fails with
// the system's reason, the old output stays byte for byte, and no file of
// its own is left beside it.
TEST_F(CliOutputTest, AFullDiskFailsAndKeepsTheOldOutput)
{
    const std::string reason = std::strerror(EFBIG);
    for (const Command &c : kCommands) {
        for (const bool existed : {true, false}) {
            const QString out = outDir + QStringLiteral("/result");
            QFile::remove(out);
            const std::string old = "the output of an earlier run\n";
            if (existed) {
                ASSERT_TRUE(writeFile(out, old));
            }
            const QStringList listed = entries(outDir);
            ExeSetup setup;
            setup.fileSizeLimit = 64;
            const Result r = runExe(argsOf(c, dbPath, out), setup);
            const std::string what = std::string(c.what) + (existed ? " over a file" : " new");
            expectOneLineFailure(r, what);
            EXPECT_NE(r.err.find(reason), std::string::npos) << what << ": " << r.err;
            EXPECT_EQ(entries(outDir), listed) << what;
            EXPECT_EQ(QFile::exists(out), existed) << what;
            if (existed) {
                EXPECT_EQ(readFile(out), old) << what;
            }
        }
    }
}

// Without the limit the same commands replace the old output.
TEST_F(CliOutputTest, ARegularOutputIsReplacedWhole)
{
    for (const Command &c : kCommands) {
        const QString out = outDir + QStringLiteral("/result");
        ASSERT_TRUE(writeFile(out, "the output of an earlier run\n"));
        ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const Result r = runExe(argsOf(c, dbPath, out));
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
        const std::string written = readFile(out);
        if (QString::fromLatin1(c.what) == QLatin1String("export_csv")) {
            EXPECT_EQ(written.rfind("test_id,kind,", 0), 0u) << written;
        } else {
            EXPECT_EQ(written.rfind("%PDF-", 0), 0u) << c.what;
            EXPECT_NE(written.find("%%EOF", written.size() - 16), std::string::npos) << c.what;
        }
        // The file keeps its permissions; nothing else is left in the folder.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
        EXPECT_EQ(entries(outDir), QStringList{QStringLiteral("result")}) << c.what;
    }
}

// ---------------------------------------------------------------- a file-size limit, an interruption

// The earlier output as it was, and nothing else left in its folder.
void expectLeftAsItWas(const QString &out, const QStringList &listed, const char *what)
{
    EXPECT_EQ(entries(QFileInfo(out).absolutePath()), listed) << what;
    EXPECT_EQ(readFile(out), kEarlier) << what;
}

// The command as a user's shell runs it under "ulimit -f" with SIGXFSZ at its
// default (which would end the process without a word): the command fails
// with "File too large", keeps the old output and leaves no file of its own.
TEST_F(CliOutputTest, AFileSizeLimitOfTheShellFailsWithFileTooLarge)
{
    for (const Command &c : kCommands) {
        QStringList listed;
        const QString out = earlierOutput(listed);
        QProcess p;
        p.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
        // One block of 512 bytes: less than any of the outputs.
        p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -f 1; exec \"$@\""),
                                                       QStringLiteral("sh"), QStringLiteral(KAD_CLI_EXE)}
                                               + argsOf(c, dbPath, out));
        ASSERT_TRUE(p.waitForFinished(120000)) << c.what;
        const Result r{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                       p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
        expectOneLineFailure(r, c.what);
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << c.what << ": " << r.err;
        expectLeftAsItWas(out, listed, c.what);
    }
}

struct InterruptCase {
    const char *what;
    int signal;
};
void PrintTo(const InterruptCase &c, std::ostream *os) { *os << c.what; }

class CliInterruptedTest : public CliOutputTest, public ::testing::WithParamInterface<InterruptCase> {};

// Whether the process is stopped (its state in /proc is T).
bool stopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "T";
}

// The command stopped with its new file written but not yet in place, then
// interrupted: the new file is gone, the old output is as it was.
TEST_P(CliInterruptedTest, AnInterruptedCommandLeavesNoNewFile)
{
    for (const Command &c : kCommands) {
        QStringList listed;
        const QString out = earlierOutput(listed);
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KAD614_CLI_STOP_BEFORE_RENAME"), QStringLiteral("1"));
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(KAD_CLI_EXE), argsOf(c, dbPath, out));
        ASSERT_TRUE(p.waitForStarted()) << c.what;
        // Bounded by the wait for the process below.
        while (!stopped(p.processId()) && p.state() == QProcess::Running)
            p.waitForFinished(20);
        ASSERT_EQ(p.state(), QProcess::Running) << c.what << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(entries(outDir).size(), listed.size() + 1) << "the new file is written: " << c.what;
        ASSERT_EQ(::kill(pid_t(p.processId()), GetParam().signal), 0);
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGCONT), 0);
        ASSERT_TRUE(p.waitForFinished(120000)) << c.what;
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << c.what;
        expectLeftAsItWas(out, listed, c.what);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptedTest,
                         ::testing::Values(InterruptCase{"sigterm", SIGTERM}, InterruptCase{"sigint", SIGINT}),
                         NameByWhat());

// ---------------------------------------------------------------- standard output

// "-" writes the same document to standard output as to a file.
TEST_F(CliOutputTest, DashWritesToStandardOutput)
{
    for (const Command &c : kCommands) {
        const QString file = outDir + QStringLiteral("/result");
        const Result toFile = runExe(argsOf(c, dbPath, file));
        ASSERT_EQ(toFile.code, 0) << c.what << ": " << toFile.err;
        const Result toOut = runExe(argsOf(c, dbPath, QStringLiteral("-")));
        ASSERT_EQ(toOut.code, 0) << c.what << ": " << toOut.err;
        EXPECT_EQ(toOut.err, "") << c.what;
        EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
        if (QString::fromLatin1(c.what) == QLatin1String("export_csv")) {
            EXPECT_EQ(toOut.out, readFile(file));
        } else {
            // The same pages; the reports print the time they were made.
            const QString streamed = outDir + QStringLiteral("/streamed.pdf");
            ASSERT_TRUE(writeFile(streamed, toOut.out));
            const auto untimed = [](QString text) {
                return text.remove(QRegularExpression(QStringLiteral("\\d{1,2}:\\d{2}(:\\d{2})?"))).toStdString();
            };
            const std::string text = untimed(reporttest::pdfText(streamed));
            EXPECT_NE(text.find(c.shows), std::string::npos) << c.what << ": " << text;
            EXPECT_EQ(text, untimed(reporttest::pdfText(file))) << c.what;
        }
        QFile::remove(file);
    }
}

// Standard output on a full device: the failure is reported, not success.
TEST_F(CliOutputTest, AFullStandardOutputFails)
{
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "this system has no /dev/full";
    ExeSetup setup;
    setup.standardOutputFile = QStringLiteral("/dev/full");
    for (const Command &c : kCommands) {
        const Result r = runExe(argsOf(c, dbPath, QStringLiteral("-")), setup);
        EXPECT_EQ(r.code, CliCommands::Failure) << c.what << ": " << r.err;
        ASSERT_EQ(r.errLines().size(), 1) << c.what << ": " << r.err;
        EXPECT_TRUE(r.errLines().first().startsWith(QStringLiteral("kad614-cli: "))) << r.err;
    }
}

} // namespace
