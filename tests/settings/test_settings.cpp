// The preferences store: defaults, the exact file layout, damaged files, the
// units flag and the country list.

#include "AppPaths.h"
#include "Dblmapper.h"
#include "Dbtools.h"
#include "IniFile.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include "BoundedRun.h"
#include "TestFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What a save of freshly defaulted settings writes: every key, each section
// once, in the order the keys are first written.
const char *const defaultFileText =
    "[Settings]\n"
    "SI=1\n"
    "ParadoxImported=0\n"
    "F1L=0\n"
    "F1H=999\n"
    "F2L=0\n"
    "F2H=0\n"
    "F3L=0\n"
    "F3H=0\n"
    "[General]\n"
    "SI Units=1\n"
    "Country=Finland\n"
    "Welcoming Screen=1\n"
    "[User]\n"
    "Name=\n"
    "Phone=\n"
    "[Heart Rate]\n"
    "Option=0\n"
    "[Supervisor]\n"
    "Name=\n"
    "[Database]\n"
    "Alias=KadDB20\n"
    "Optional Path=\n"
    "[Sync]\n"
    "DB1=\n"
    "DB2=\n"
    "DB3=\n"
    "DB4=\n"
    "DB5=\n"
    "Sync Selection=-1\n"
    "[Test Pre-Settings]\n"
    "Astrand Speed=50\n"
    "Astrand Metronome=0\n"
    "WHO Speed=50\n"
    "WHO Metronome=0\n"
    "YMCA Speed=50\n"
    "YMCA Metronome=0\n"
    "[Heart Rate Monitor]\n"
    "Address=\n"
    "Name=\n";

class SettingsStoreTest : public ::testing::Test {
protected:
    // Each test starts from what its own fresh environment holds, not from values an earlier test
    // left in the shared Settings instance.
    void SetUp() override { Settings::Instance().Reload(); }
    // The program directory is reset first, because some cases point it below a plain file, and
    // the settings are then reloaded from it.
    void TearDown() override
    {
        // Leave no values of this test's file behind for the next one.
        AppPaths::setProgramDir(env.programDir());
        Settings::Instance().Reload();
    }

    // The path follows AppPaths, so moving the program directory also moves the file.
    QString file() const { return AppPaths::settingsFile(); }
    // A failed write is only recorded as a failure, so Reload still runs, and its result is
    // returned for the caller to assert on.
    bool reloadFrom(const std::string &text)
    {
        EXPECT_TRUE(writeFile(file(), text));
        return Settings::Instance().Reload();
    }

    TestEnv env;
    // This collects whatever the program would show. Every test expects it to stay empty, because
    // the store reports problems only through return values and GetFileProblem.
    RecordingSink sink;
};

// These are the values that a missing or unusable file leaves in force. They match
// defaultFileText, with the age ranges in the order F1L, F1H, F2L, F2H, F3L, F3H.
void expectDefaults(const Settings &s)
{
    EXPECT_EQ(s.GetUserName(), "");
    EXPECT_EQ(s.GetUserPhone(), "");
    EXPECT_EQ(s.GetHeartRateOption(), 0);
    EXPECT_EQ(s.GetSupervisorName(), "");
    EXPECT_EQ(s.GetDatabaseAlias(), "KadDB20");
    EXPECT_EQ(s.GetDatabasePath(), "");
    EXPECT_EQ(s.GetCountry(), "Finland");
    EXPECT_FALSE(s.GetParadoxImported());
    EXPECT_EQ(s.GetSyncDBs(), Settings::SyncTargets{});
    EXPECT_EQ(s.GetSyncSelection(), -1);
    EXPECT_TRUE(s.GetWelcomingScreen());
    EXPECT_EQ(s.GetAgeRanges(), (Settings::AgeRanges{0, 999, 0, 0, 0, 0}));
    EXPECT_EQ(s.GetUnitSystem(), TUnitSystem::SI);
    EXPECT_TRUE(s.GetSIUnits());
    // Every kind of test starts at 50 with the metronome off.
    for (TestKind k : {TestKind::Astrand, TestKind::WHO, TestKind::YMCA})
        EXPECT_EQ(s.GetTestPacing(k), (Settings::TestPacing{50, false})) << "kind " << static_cast<int>(k);
}

// Files that hold none of the program's values, readable or not.
struct UnusableFileCase {
    const char *name;
    std::string bytes; // empty with missing = true: no file at all
    bool missing;
    // This is what Reload must return. A missing, empty or sectionless text file still counts as
    // loaded, but binary content fails.
    bool loadSucceeds;
};

TEST_F(SettingsStoreTest, FilesWithoutValuesGiveTheDefaults)
{
    std::string binary;
    // These 512 generated bytes come first. The sections appended after them must still be
    // ignored, so the file is judged as a whole, not line by line.
    for (int i = 0; i < 512; ++i)
        binary.push_back(char((i * 37 + 11) % 256));
    binary += "\n[Settings]\nSI=0\n[General]\nCountry=Chad\n"; // readable lines inside binary junk
    const UnusableFileCase cases[] = {
        {"no file", "", true, true},
        {"empty file", "", false, true},
        {"text without sections", "hello world\nCountry=Chad\n= =\n[", false, true},
        {"binary content", binary, false, false},
        {"only blank lines", "\r\n\n  \n", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, so a leftover from the previous case cannot be read.
        QFile::remove(file());
        if (!c.missing) {
            ASSERT_TRUE(writeFile(file(), c.bytes));
        }
        EXPECT_EQ(Settings::Instance().Reload(), c.loadSucceeds);
        expectDefaults(Settings::Instance());
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsStoreTest, UnreadableFileGivesTheDefaults)
{
    // A directory where the file should be cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(file()));
    // A directory under the name makes Reload fail, yet the defaults are in force and nothing is
    // shown.
    EXPECT_FALSE(Settings::Instance().Reload());
    expectDefaults(Settings::Instance());
    EXPECT_TRUE(sink.messages.empty());
}

// A link, a FIFO or a device under the file's name: nothing is read from it
// (the defaults are in force, and the store says why), nothing is written
// through it, and what stands there stays as it was.
TEST_F(SettingsStoreTest, ALinkFifoOrDeviceInPlaceOfTheFileIsNeitherReadNorWritten)
{
    const QString elsewhere = env.path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString target = elsewhere + QStringLiteral("/other.ini");
    const std::string theirs = "[General]\nCountry=Chad\n";
    // This file outside the program's folder is the link's target. It must still hold its text
    // after both the load and the save.
    ASSERT_TRUE(writeFile(target, theirs));
    struct Case {
        const char *what;
        // The maker creates the thing at the given native path and returns 0 on success.
        std::function<int(const QByteArray &)> make;
        const char *problem;
        bool kept; // a regular file too large is the program's own and is written anew
    };
    const Case cases[] = {
        {"link", [&](const QByteArray &at) { return ::symlink(QFile::encodeName(target).constData(), at.constData()); },
         "it is a symbolic link", true},
        {"fifo", [](const QByteArray &at) { return ::mkfifo(at.constData(), 0666); }, "it is a FIFO", true},
        {"device", [](const QByteArray &at) { return ::mknod(at.constData(), S_IFCHR | 0666, makedev(1, 3)); },
         "it is a device", true},
        {"larger_than_any_settings",
         [&](const QByteArray &) { return writeFile(file(), std::string(2 << 20, ';')) ? 0 : -1; },
         "more than the 1048576 bytes", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file());
        // Each maker returns 0 on success, like the system calls; writeFile's result is turned
        // into 0 or -1 to match.
        if (c.make(QFile::encodeName(file())) != 0) {
            // Only a device node may be beyond an ordinary user.
            EXPECT_EQ(errno, EPERM) << std::strerror(errno);
            continue;
        }
        const FileNode before = fileNode(file());
        bool loaded = true;
        // Loading runs bounded, since opening the FIFO could wait for a writer.
        runBounded([&] { loaded = Settings::Instance().Reload(); }, "loading the settings");
        EXPECT_FALSE(loaded);
        expectDefaults(Settings::Instance());
        // The reason must name what stood there, for example "it is a FIFO".
        EXPECT_NE(Settings::Instance().GetFileProblem().find(c.problem), std::string::npos)
            << Settings::Instance().GetFileProblem();
        // A change is made so that the save has something new to write.
        Settings::Instance().SetCountry("Peru");
        bool saved = true;
        runBounded([&] { saved = Settings::Instance().Save(); }, "saving the settings");
        // Saving is refused over a link, a FIFO or a device, but goes ahead over the oversized
        // file, which is replaced.
        EXPECT_EQ(saved, !c.kept);
        if (c.kept) {
            EXPECT_EQ(fileNode(file()), before);
        }
        EXPECT_EQ(readFile(target), theirs);
    }
    EXPECT_TRUE(sink.messages.empty()) << "the store itself shows nothing";
}

struct SIKeyCase {
    const char *stored;
    TUnitSystem expected;
    const char *writtenBack;
};

TEST_F(SettingsStoreTest, SIKeySelectsTheUnitSystemAndIsWrittenBackAsZeroOrOne)
{
    // Only values read as zero select US, including " 0 " and "0x0". Anything else, even "-1",
    // "yes" or nothing, selects SI. The key is written back as a plain 0 or 1.
    const SIKeyCase cases[] = {
        {"0", TUnitSystem::US, "SI=0\n"},   {"1", TUnitSystem::SI, "SI=1\n"},
        {"5", TUnitSystem::SI, "SI=1\n"},   {"-1", TUnitSystem::SI, "SI=1\n"},
        {" 0 ", TUnitSystem::US, "SI=0\n"}, {"0x0", TUnitSystem::US, "SI=0\n"},
        {"yes", TUnitSystem::SI, "SI=1\n"}, {"", TUnitSystem::SI, "SI=1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("SI=") + c.stored);
        ASSERT_TRUE(reloadFrom(std::string("[Settings]\nSI=") + c.stored + "\n"));
        EXPECT_EQ(Settings::Instance().GetUnitSystem(), c.expected);
        ASSERT_TRUE(Settings::Instance().Save());
        const std::string text = readFile(file());
        // "[Settings]\n" is 11 characters, so the compared prefix is the header plus the SI line,
        // SI being the first key written.
        EXPECT_EQ(text.substr(0, 11 + std::string(c.writtenBack).size()), std::string("[Settings]\n") + c.writtenBack);
    }
}

TEST_F(SettingsStoreTest, SaveWritesEveryKeyInOrderWithExactNames)
{
    // No file exists yet, so the save writes only default values.
    ASSERT_FALSE(QFile::exists(file()));
    ASSERT_TRUE(Settings::Instance().Save());
    // The whole layout is compared byte for byte, so the section order, the key order and the
    // spelling of names with blanks are all fixed by defaultFileText.
    EXPECT_EQ(readFile(file()), defaultFileText);
}

// Each key as another INI tool would write it; names with blanks and any
// case of a name are found.
struct KeyReadCase {
    const char *text;
    std::function<bool(const Settings &)> holds;
};

TEST_F(SettingsStoreTest, ReadsEveryKeyUnderItsExactName)
{
    // Keys not named in a case keep their defaults, so a section that holds some keys leaves the
    // others as they were.
    const KeyReadCase cases[] = {
        {"[User]\nName=Sports Institute\nPhone=+358 1 234\n",
         [](const Settings &s) { return s.GetUserName() == "Sports Institute" && s.GetUserPhone() == "+358 1 234"; }},
        {"[Heart Rate]\nOption=1\n", [](const Settings &s) { return s.GetHeartRateOption() == 1; }},
        {"[Supervisor]\nName=Dr. Who\n", [](const Settings &s) { return s.GetSupervisorName() == "Dr. Who"; }},
        {"[Database]\nAlias=Other\nOptional Path=/data/Kad DB/kad.s3db\n",
         [](const Settings &s) {
             // Blanks inside a path value are kept as they stand.
             return s.GetDatabaseAlias() == "Other" && s.GetDatabasePath() == "/data/Kad DB/kad.s3db";
         }},
        {"[General]\nCountry=Norway\nWelcoming Screen=0\nSI Units=0\n",
         [](const Settings &s) { return s.GetCountry() == "Norway" && !s.GetWelcomingScreen() && !s.GetSIUnits(); }},
        {"[Settings]\nParadoxImported=1\nF1L=10\nF1H=20\nF2L=21\nF2H=40\nF3L=41\nF3H=99\n",
         [](const Settings &s) {
             // The age ranges come in the order F1L, F1H, F2L, F2H, F3L, F3H, one field per key.
             return s.GetParadoxImported() && s.GetAgeRanges() == Settings::AgeRanges{10, 20, 21, 40, 41, 99};
         }},
        {"[Sync]\nDB1=/a.s3db\nDB3=/c.s3db\nDB5=/e.s3db\nSync Selection=2\n",
         [](const Settings &s) {
             // The five slots follow DB1 to DB5. The missing DB2 and DB4 leave empty strings in
             // their places rather than shifting the later paths.
             return s.GetSyncDBs() == Settings::SyncTargets{"/a.s3db", "", "/c.s3db", "", "/e.s3db"} &&
                    s.GetSyncSelection() == 2;
         }},
        {"; written by hand\r\n[ general ]\r\n  COUNTRY = Chad \r\n[HEART RATE]\r\noption=1\r\n",
         [](const Settings &s) { return s.GetCountry() == "Chad" && s.GetHeartRateOption() == 1; }},
        {"[Test Pre-Settings]\nAstrand Speed=70\nAstrand Metronome=1\nYMCA Speed=60\n",
         [](const Settings &s) {
             return s.GetTestPacing(TestKind::Astrand) == Settings::TestPacing{70, true}
                    && s.GetTestPacing(TestKind::WHO) == Settings::TestPacing{50, false}
                    && s.GetTestPacing(TestKind::YMCA) == Settings::TestPacing{60, false};
         }},
        // A speed the pre-settings cannot offer gives the first one.
        {"[Test Pre-Settings]\nAstrand Speed=65\nWHO Speed=fast\nWHO Metronome=yes\nYMCA Speed=-70\n",
         [](const Settings &s) {
             // 65 and -70 are not offered speeds and give 50. "fast" and "yes" are not taken
             // either, so WHO keeps 50 with the metronome off.
             return s.GetTestPacing(TestKind::Astrand).Rpm == 50 && s.GetTestPacing(TestKind::WHO) == Settings::TestPacing{50, false}
                    && s.GetTestPacing(TestKind::YMCA).Rpm == 50;
         }},
        {"[Heart Rate Monitor]\nAddress=C4:7C:8D:6A:12:F0\nName=HR Strap 9A1B2C3D\n",
         [](const Settings &s) {
             return s.GetHeartRateStrapAddress() == "C4:7C:8D:6A:12:F0"
                    && s.GetHeartRateStrapName() == "HR Strap 9A1B2C3D";
         }},
        {"[Settings]\nF1H=lots\n[Sync]\nSync Selection=\n",
         [](const Settings &s) { return s.GetAgeRanges()[1] == 999 && s.GetSyncSelection() == -1; }},
    };
    // The hand-written case shows that a comment line, CRLF endings, blanks around names and
    // values, and any letter case are all accepted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(reloadFrom(c.text));
        EXPECT_TRUE(c.holds(Settings::Instance()));
    }
}

// These values would trip a plain INI writer: leading and trailing blanks, quotes, '=', ';' and
// '['. An empty alias, a negative age and a path with non-ASCII bytes must also come back
// unchanged.
TEST_F(SettingsStoreTest, RoundTripKeepsEveryValue)
{
    Settings &s = Settings::Instance();
    s.SetUserName("  Institute of Sport  ");
    s.SetUserPhone("\"+358 9 123\"");
    s.SetHeartRateOption(1);
    s.SetSupervisorName("Ann = O'Neil; [chief]");
    s.SetDatabaseAlias("");
    s.SetDatabasePath("/home/user/My Data/kad.s3db");
    s.SetCountry("Cote D'Ivoire");
    s.SetParadoxImported(true);
    s.SetSyncDBs({"/one.s3db", "/two two.s3db", "", "/four.s3db", "/f\xC3\xBCnf.s3db"});
    s.SetSyncSelection(3);
    s.SetWelcomingScreen(false);
    s.SetAgeRanges({1, 2, 3, 4, 5, -6});
    s.SetUnitSystem(TUnitSystem::US);
    s.SetSIUnits(false);
    s.SetTestPacing(TestKind::Astrand, {70, true});
    s.SetTestPacing(TestKind::WHO, {60, false});
    s.SetTestPacing(TestKind::YMCA, {50, true});
    s.SetHeartRateStrap("00:22:D0:11:22:33", "Chest strap = [left]");
    ASSERT_TRUE(s.Save());

    // The file as first saved is kept so the last save can be compared with it.
    const std::string saved = readFile(file());
    ASSERT_TRUE(s.Reload());
    EXPECT_EQ(s.GetUserName(), "  Institute of Sport  ");
    EXPECT_EQ(s.GetUserPhone(), "\"+358 9 123\"");
    EXPECT_EQ(s.GetHeartRateOption(), 1);
    EXPECT_EQ(s.GetSupervisorName(), "Ann = O'Neil; [chief]");
    EXPECT_EQ(s.GetDatabaseAlias(), "");
    EXPECT_EQ(s.GetDatabasePath(), "/home/user/My Data/kad.s3db");
    EXPECT_EQ(s.GetCountry(), "Cote D'Ivoire");
    EXPECT_TRUE(s.GetParadoxImported());
    EXPECT_EQ(s.GetSyncDBs(),
              (Settings::SyncTargets{"/one.s3db", "/two two.s3db", "", "/four.s3db", "/f\xC3\xBCnf.s3db"}));
    EXPECT_EQ(s.GetSyncSelection(), 3);
    EXPECT_FALSE(s.GetWelcomingScreen());
    EXPECT_EQ(s.GetAgeRanges(), (Settings::AgeRanges{1, 2, 3, 4, 5, -6}));
    EXPECT_EQ(s.GetUnitSystem(), TUnitSystem::US);
    EXPECT_FALSE(s.GetSIUnits());
    EXPECT_EQ(s.GetTestPacing(TestKind::Astrand), (Settings::TestPacing{70, true}));
    EXPECT_EQ(s.GetTestPacing(TestKind::WHO), (Settings::TestPacing{60, false}));
    EXPECT_EQ(s.GetTestPacing(TestKind::YMCA), (Settings::TestPacing{50, true}));
    EXPECT_EQ(s.GetHeartRateStrapAddress(), "00:22:D0:11:22:33");
    EXPECT_EQ(s.GetHeartRateStrapName(), "Chest strap = [left]");

    // Forgetting the strap stays forgotten: the emptied keys replace the
    // ones in the file.
    s.SetHeartRateStrap("", "");
    ASSERT_TRUE(s.Save());
    ASSERT_TRUE(s.Reload());
    // The emptied address is read back empty instead of falling back to the earlier value.
    EXPECT_EQ(s.GetHeartRateStrapAddress(), "");
    // The strap is put back so that the settings again match the first save.
    s.SetHeartRateStrap("00:22:D0:11:22:33", "Chest strap = [left]");

    // Saving what was read changes nothing.
    ASSERT_TRUE(s.Save());
    // Saving the reloaded values reproduces the first file byte for byte, so reading and writing
    // lose nothing.
    EXPECT_EQ(readFile(file()), saved);
}

TEST_F(SettingsStoreTest, SaveKeepsUnknownSectionsAndKeysAfterTheProgramsOwn)
{
    ASSERT_TRUE(reloadFrom("; kept comment\n"
                           "[Tool]\nColour=blue\n"
                           "[General]\nTheme=dark\nCountry=Chad\n"
                           "[Settings]\nSI=0\n"));
    Settings::Instance().SetSupervisorName("Eve");
    ASSERT_TRUE(Settings::Instance().Save());

    // The expected file is the default layout with the read values put in. The comment stays on
    // top, the unknown key Theme follows the program's own keys in [General], and the unknown
    // section [Tool] moves after all of the program's sections.
    std::string expected = defaultFileText;
    const auto replace = [&](const std::string &from, const std::string &to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("SI=1\n", "SI=0\n");
    replace("Country=Finland\n", "Country=Chad\n");
    replace("Welcoming Screen=1\n", "Welcoming Screen=1\nTheme=dark\n");
    replace("[Supervisor]\nName=\n", "[Supervisor]\nName=Eve\n");
    expected = "; kept comment\n" + expected + "[Tool]\nColour=blue\n";
    EXPECT_EQ(readFile(file()), expected);
}

TEST_F(SettingsStoreTest, SaveToUnwritableLocationFailsQuietly)
{
    struct Case {
        const char *name;
        std::function<void(TestEnv &)> spoil;
    };
    const Case cases[] = {
        // The program directory lies below a plain file, so nothing can be
        // created there, whoever runs the test.
        {"directory below a file",
         [](TestEnv &e) {
             ASSERT_TRUE(writeFile(e.path("blocker"), "not a directory"));
             // The program directory now lies below a plain file, so the settings file cannot be
             // created there.
             AppPaths::setProgramDir(e.path("blocker") + "/program");
         }},
        // A directory stands where the file should be.
        {"directory in place of the file", [](TestEnv &) { QDir().mkpath(AppPaths::settingsFile()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the test's own directory and a fresh load, since the first case
        // moves the program directory.
        AppPaths::setProgramDir(env.programDir());
        Settings::Instance().Reload();
        c.spoil(env);
        Settings::Instance().SetCountry("Chad");
        // The save returns false, but the new value stays in memory and nothing is shown.
        EXPECT_FALSE(Settings::Instance().Save());
        EXPECT_EQ(Settings::Instance().GetCountry(), "Chad");
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsStoreTest, UnitsFlagFollowsTheSetting)
{
    struct Case {
        const char *file;
        bool si;
    };
    const Case cases[] = {{"[General]\nSI Units=0\n", false}, {"[General]\nSI Units=1\n", true}, {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(reloadFrom(c.file));
        // SIUnitsInUse is set to the opposite first, so the check passes only if SIPreferred sets
        // it from the loaded setting. An empty file gives SI.
        SIUnitsInUse = !c.si;
        EXPECT_EQ(DBTools::SIPreferred(), c.si);
        EXPECT_EQ(SIUnitsInUse, c.si);
    }
}

TEST_F(SettingsStoreTest, DBToolsSettersChangeMemoryOnly)
{
    ASSERT_TRUE(reloadFrom("[General]\nCountry=Chad\nSI Units=1\n"));
    const std::string before = readFile(file());

    // These setters change the loaded Settings and SIUnitsInUse, while the file on disk stays byte
    // for byte as it was.
    DBTools::SetPreferredCountry("Peru");
    DBTools::SetSIPreferred(false);

    EXPECT_EQ(DBTools::ReadPreferredCountry(), "Peru");
    EXPECT_EQ(Settings::Instance().GetCountry(), "Peru");
    EXPECT_FALSE(Settings::Instance().GetSIUnits());
    EXPECT_FALSE(SIUnitsInUse);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(IniFileTest, ValuesThatNeedQuotingReadBackUnchanged)
{
    // Each value is one a naive writer would lose: blanks at either end, quotes, '=' signs, a
    // leading ';', a tab, and bytes that are not UTF-8.
    const std::string values[] = {"", " lead", "trail ", "\"quoted\"", "'single'", "a=b=c", "; not a comment",
                                  "tab\tinside", "\xE4\xF6 cp1252 bytes"};
    IniFile out;
    for (size_t i = 0; i < std::size(values); ++i)
        out.writeString("Values", "Key " + std::to_string(i), values[i]);
    IniFile in;
    ASSERT_TRUE(in.parse(out.toText()));
    // The fallback "<default>" tells a missing key apart from a stored empty value.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(in.readString("Values", "Key " + std::to_string(i), "<default>"), values[i]) << i;
}

TEST(IniFileTest, LineBreaksInAValueCannotSplitTheFile)
{
    IniFile out;
    out.writeString("User", "Name", "first\nsecond\r\n[Evil]");
    // Phone is written after the broken value and must still land in [User].
    out.writeString("User", "Phone", "123");
    IniFile in;
    ASSERT_TRUE(in.parse(out.toText()));
    // Each line feed and carriage return becomes a blank, so "\r\n" gives two. The text after it
    // stays inside the value instead of opening a section.
    EXPECT_EQ(in.readString("User", "Name", ""), "first second  [Evil]");
    EXPECT_EQ(in.readString("User", "Phone", ""), "123");
    EXPECT_FALSE(in.hasKey("Evil", "Phone"));
}

TEST(DBLMapperTest, HoldsTheCountriesInListOrder)
{
    const DBLMapper &m = DBLMapper::Instance();
    // There are 238 entries. Finland at index 71 and United States at 222 pin the order.
    ASSERT_EQ(m.Count(), 238);
    ASSERT_EQ(m.ShownNames().size(), 238u);
    EXPECT_EQ(m.StoredNames().front(), "Afghanistan");
    EXPECT_EQ(m.StoredNames().back(), "Sokoja");
    EXPECT_EQ(m.StoredNames()[71], "Finland");
    EXPECT_EQ(m.StoredNames()[222], "United States");
    // The shown names and the stored names are the same list.
    EXPECT_EQ(m.ShownNames(), m.StoredNames());
}

TEST(DBLMapperTest, LookupsBothWays)
{
    struct Case {
        const char *name;
        const char *expected;
    };
    // Lookups need an exact match: lower case, a trailing blank or an unknown name each give an
    // empty string, and so does the empty name.
    const Case cases[] = {
        {"Finland", "Finland"},
        {"Afghanistan", "Afghanistan"},
        {"Sokoja", "Sokoja"},
        {"Cote D'Ivoire", "Cote D'Ivoire"},
        {"Cocos (Keeling) Islands", "Cocos (Keeling) Islands"},
        {"BritishIndian Ocean Territory", "BritishIndian Ocean Territory"},
        {"", ""},
        {"finland", ""},
        {"Finland ", ""},
        {"Atlantis", ""},
    };
    const DBLMapper &m = DBLMapper::Instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are checked, and each is expected to give the same result, since the
        // shown and stored lists are identical.
        EXPECT_EQ(m.StoredToShown(c.name), c.expected);
        EXPECT_EQ(m.ShownToStored(c.name), c.expected);
    }
}

} // namespace
