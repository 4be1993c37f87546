// The program's own files are read and written only as regular files under
// their own names: whatever else stands there is neither followed, nor opened
// in a way that blocks, nor written through; what is written is never group-
// or world-writable.

#include "BoundedRun.h"
#include "KadOwnFile.h"
#include "ParamNames.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Each value is one kind of thing placed under the file's name before the read and the write are
// tried.
enum class Stands { Nothing, RegularFile, LinkElsewhere, DanglingLink, Fifo, Device, Directory, TooLarge };

struct StandsCase {
    const char *what;
    Stands stands;
    // This is the state that both read and inspect must report for the case.
    KadOwnFile::State read;
    // This says whether write must succeed. A regular file that is too large to read still counts
    // as the program's own and gets replaced.
    bool writable;
};
// This makes a failing case print under its label instead of as raw bytes.
void PrintTo(const StandsCase &c, std::ostream *os) { *os << c.what; }

// lstat looks at a link itself, not at its target. The mask keeps the permission bits and drops
// the file type. A failed lstat gives 0, so a missing file never matches 0644.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class OwnFileTest : public ::testing::TestWithParam<StandsCase> {
protected:
    TestEnv env;
};

// The TooLarge case writes kLimit + 1 = 65 bytes, one byte past what read and inspect accept.
constexpr qint64 kLimit = 64;

TEST_P(OwnFileTest, ReadAndWriteOnlyARegularFileUnderTheName)
{
    const StandsCase &c = GetParam();
    const QString folder = env.path(QStringLiteral("config"));
    const QString elsewhere = env.path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    const QString path = folder + QStringLiteral("/own.ini");
    const QString target = elsewhere + QStringLiteral("/precious");
    const std::string precious = "what another folder keeps\n";
    // This file lies outside the config folder and must be unchanged at the end, which shows that
    // neither the read nor the write went through a link to it.
    ASSERT_TRUE(writeFile(target, precious));
    const QByteArray native = QFile::encodeName(path);
    switch (c.stands) {
    case Stands::Nothing:
        break;
    case Stands::RegularFile:
        ASSERT_TRUE(writeFile(path, "[a]\nb=1\n"));
        break;
    case Stands::LinkElsewhere:
        ASSERT_TRUE(QFile::link(target, path));
        break;
    case Stands::DanglingLink:
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/nothing"), path));
        break;
    case Stands::Fifo:
        // Opening a FIFO for reading waits until a writer opens it, which is why the read and the
        // write below run under runBounded.
        ASSERT_EQ(::mkfifo(native.constData(), 0666), 0) << std::strerror(errno);
        break;
    case Stands::Device:
        // Making a character device usually needs privileges that an ordinary user lacks, so this
        // case is skipped rather than failed.
        if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0) // a zero device of the test's own
            GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
        break;
    case Stands::Directory:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Stands::TooLarge:
        ASSERT_TRUE(writeFile(path, std::string(kLimit + 1, 'x')));
        break;
    }
    // This snapshot of what stands under the name is compared after a refused write, to show the
    // write neither replaced nor changed it.
    const FileNode before = fileNode(path);

    KadOwnFile::Read r;
    runBounded([&] { r = KadOwnFile::read(path, kLimit); }, "reading what stands under the name");
    EXPECT_EQ(r.state, c.read);
    EXPECT_EQ(KadOwnFile::inspect(path, kLimit).state, c.read);
    // Bytes come back only for a regular file within the limit. A file that is too large yields
    // none, and neither does anything refused.
    if (c.read == KadOwnFile::State::Regular) {
        EXPECT_EQ(r.bytes, QByteArray("[a]\nb=1\n"));
    } else {
        EXPECT_TRUE(r.bytes.isEmpty());
    }
    // A reason is expected exactly for the refused and too-large cases. An absent file and a
    // readable one carry none.
    EXPECT_EQ(r.why.isEmpty(), c.read == KadOwnFile::State::Absent || c.read == KadOwnFile::State::Regular)
        << r.why.toStdString();

    QString why;
    bool written = false;
    runBounded([&] { written = KadOwnFile::write(path, "new\n", &why); }, "writing under the name");
    EXPECT_EQ(written, c.writable) << why.toStdString();
    // Writing succeeds for no file, a regular file and an oversized file, and in each of these the
    // new content replaces whatever stood there.
    if (c.writable) {
        EXPECT_EQ(readFile(path), "new\n");
    } else {
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(fileNode(path), before);
    }
    EXPECT_EQ(readFile(target), precious);
    // Hidden and system entries are listed too, so a temporary file left beside own.ini would show
    // up here.
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{QStringLiteral("own.ini")}) << "no new file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnFileTest,
    ::testing::Values(StandsCase{"nothing", Stands::Nothing, KadOwnFile::State::Absent, true},
                      StandsCase{"regular_file", Stands::RegularFile, KadOwnFile::State::Regular, true},
                      StandsCase{"link_elsewhere", Stands::LinkElsewhere, KadOwnFile::State::NotRegular, false},
                      StandsCase{"dangling_link", Stands::DanglingLink, KadOwnFile::State::NotRegular, false},
                      StandsCase{"fifo", Stands::Fifo, KadOwnFile::State::NotRegular, false},
                      StandsCase{"device", Stands::Device, KadOwnFile::State::NotRegular, false},
                      StandsCase{"directory", Stands::Directory, KadOwnFile::State::NotRegular, false},
                      StandsCase{"too_large", Stands::TooLarge, KadOwnFile::State::TooLarge, true}),
    NameByWhat());

// Whatever the umask allows, a file the program writes, new or replacing one
// that others could write, is not group- or world-writable.
TEST(OwnFilePermissions, NeverGroupOrWorldWritable)
{
    TestEnv env;
    // umask(0) lets every requested permission bit through, so the 0644 results must come from the
    // program's own code, not from the process mask.
    const mode_t umaskBefore = ::umask(0);
    const QString fresh = env.path(QStringLiteral("fresh.ini"));
    const QString open = env.path(QStringLiteral("open.ini"));
    const bool freshWritten = KadOwnFile::write(fresh, "a\n", nullptr);
    // The existing file is opened to group and world first, so replacing it has to take those
    // write bits away.
    const bool openMade = writeFile(open, "old\n") && ::chmod(QFile::encodeName(open).constData(), 0666) == 0;
    const bool openWritten = KadOwnFile::write(open, "b\n", nullptr);
    const QString written = env.path(QStringLiteral("library.ini"));
    const bool libraryMade = writeFile(written, "c\n") && ::chmod(QFile::encodeName(written).constData(), 0666) == 0;
    // keepPrivate is applied to a file that writeFile made at 0666, not one that KadOwnFile wrote.
    KadOwnFile::keepPrivate(written);
    ::umask(umaskBefore);

    // The results are gathered first and asserted only after the umask is restored, because a
    // failing ASSERT leaves the test at once.
    ASSERT_TRUE(freshWritten && openMade && openWritten && libraryMade);
    // 0644 means the owner may read and write, and everyone else may only read.
    EXPECT_EQ(modeOf(fresh), 0644u);
    EXPECT_EQ(modeOf(open), 0644u);
    EXPECT_EQ(modeOf(written), 0644u);
    EXPECT_EQ(readFile(open), "b\n");
}

} // namespace
