// The import of old Paradox tables and the synchronisation from the command
// line: the same database as the windows' commands make, a summary of what
// was added, the change counter the other programs watch, and a damaged
// source that leaves the destination as it was.

#include "CliFixture.h"
#include "KadText.h"
#include "Kadparadoxquery.h"
#include "Kadsync.h"
#include "OldTablesFixture.h"

#include <QDir>
#include <QStringEncoder>
#include <sqlite3.h>

using namespace CliTest;

namespace {

// Every row of the tables both programs share, column by column, as stored;
// without the time a group or person was stored here (a copy is stamped when
// it is written).
std::vector<std::string> dump(const QString &path)
{
    CKadDatabase_BDE db("Dump");
    EXPECT_TRUE(db.Open(path.toStdString())) << path.toStdString();
    std::vector<std::string> lines;
    for (const char *table : {"Groups", "Persons", "Korvel725AstrandTests", "Korvel725WHOTests",
                              "Korvel725YMCATests"}) {
        KadStore::Statement s(&db, std::string("SELECT * FROM ") + table + " ORDER BY ID");
        EXPECT_TRUE(s.ok()) << table;
        while (s.step() == KadStore::Statement::Step::Row) {
            std::string line = table;
            const bool stamped = std::string(table) == "Groups" || std::string(table) == "Persons";
            for (int c = 0; c < s.columnCount(); ++c)
                if (!stamped || std::string(sqlite3_column_name(s.get(), c)) != "Created")
                    line += "|" + s.columnText(c);
            lines.push_back(line);
        }
    }
    return lines;
}

int changeCounter(const QString &path)
{
    CKadDatabase_BDE db("Counter");
    EXPECT_TRUE(db.Open(path.toStdString()));
    int n = -1;
    db.ReadChangeCounter(n);
    return n;
}

// An empty database of this program.
void makeEmptyDatabase(const QString &path) { MigrationTest::openManager(path.toStdString()); }

class CliImportTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        oldDir = env.path(QStringLiteral("KadDB20"));
        ASSERT_TRUE(QDir().mkpath(oldDir));
        OldTables::writeGroupsAndPersons(oldDir);
        OldTables::writeTests(oldDir);
    }

    // What the import window runs, into the file at path.
    void importAsTheWindowDoes(const QString &path)
    {
        auto dm = openDb(path);
        CKadParadoxQuery query;
        query.SetFallbackCodePage(1252);
        ASSERT_TRUE(dm->ImportLegacyDatabase((oldDir + "/").toStdString(), query, {}, {}, true));
    }

    QString oldDir;
};

TEST_F(CliImportTest, GivesTheWindowsDatabaseAndCountsWhatItAdded)
{
    const QString byWindow = env.path(QStringLiteral("window.s3db"));
    makeEmptyDatabase(byWindow);
    importAsTheWindowDoes(byWindow);
    makeEmptyDatabase(dbPath);
    const int counterBefore = changeCounter(dbPath);

    const Result r = runExe({"import-paradox", oldDir, "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, ""); // no terminal: no progress lines
    const auto rows = dump(dbPath);
    EXPECT_EQ(rows, dump(byWindow));
    EXPECT_EQ(rows.size(), 2u + 3u + 5u);
    EXPECT_GT(changeCounter(dbPath), counterBefore); // the running programs notice
    const std::string added = "Added to " + QFileInfo(dbPath).absoluteFilePath().toStdString()
                              + ":\nGroups: 2\nPersons: 3\nAstrand tests: 3\nWHO tests: 1\nYMCA tests: 1\n";
    EXPECT_EQ(r.out, "Import completed.\n\n" + added);

    // What is there already is not copied again.
    const Result again = runExe({"import-paradox", oldDir, "--db", dbPath});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_NE(again.out.find("Groups: 0\nPersons: 0\nAstrand tests: 0\nWHO tests: 0\nYMCA tests: 0"), std::string::npos)
        << again.out;
    EXPECT_EQ(dump(dbPath), rows);
}

// On a terminal a progress line is rewritten in place and ended before the
// summary; the summary itself does not change.
TEST_F(CliImportTest, ProgressOnATerminalIsOneRewrittenLine)
{
    makeEmptyDatabase(dbPath);
    const Result r = run({"import-paradox", oldDir, "--db", dbPath}, true);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Import completed.\n", 0), 0u) << r.out;
    const QString err = QString::fromStdString(r.err);
    EXPECT_TRUE(err.startsWith(QLatin1Char('\r'))) << r.err;
    EXPECT_TRUE(err.contains(QStringLiteral("Persons "))) << r.err;
    EXPECT_TRUE(err.contains(QStringLiteral("Tests "))) << r.err;
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << r.err;
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n'))) << r.err;
}

struct DamageCase {
    const char *what;
    const char *file;
    bool truncate; // else overwritten with garbage
};

class CliImportDamageTest : public CliImportTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CliImportDamageTest, LeavesTheDatabaseUnchangedAndFails)
{
    const DamageCase &c = GetParam();
    QFile f(QDir(oldDir).filePath(QString::fromLatin1(c.file)));
    if (c.truncate) {
        ASSERT_TRUE(f.resize(100));
    } else {
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (qsizetype i = 0; i < bytes.size(); i += 7)
            bytes[i] = static_cast<char>(0xA5 ^ i);
        f.seek(0);
        f.write(bytes);
        f.close();
    }
    makeEmptyDatabase(dbPath);
    const std::string before = readFile(dbPath);
    const Result r = run({"import-paradox", oldDir, "--db", dbPath});
    EXPECT_NE(r.code, 0);
    ASSERT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dbPath), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliImportDamageTest,
                         ::testing::Values(DamageCase{"garbage_persons", "PERSONS.DB", false},
                                           DamageCase{"truncated_groups", "GROUPS.DB", true},
                                           DamageCase{"garbage_astrand", "Astra604.DB", false},
                                           DamageCase{"truncated_who", "WHO604.DB", true}),
                         NameByWhat());

// A memo file that cannot be read beside intact tables fails its table:
// nothing is written, and the one line names the table. The memo file keeps
// its header block, so the table itself opens; its data is gone.
struct MemoCase {
    const char *what;
    bool zeroed; // else cut after the header block
};

class CliDamagedMemoTest : public CliImportTest, public ::testing::WithParamInterface<MemoCase> {};

TEST_P(CliDamagedMemoTest, FailsTheImportAndWritesNothing)
{
    QFile memo(QDir(oldDir).filePath(QStringLiteral("Astra604.MB")));
    ASSERT_TRUE(memo.exists());
    const qint64 size = memo.size();
    ASSERT_GT(size, 4096); // the heart rates lie beyond the header block
    if (GetParam().zeroed) {
        ASSERT_TRUE(writeFile(memo.fileName(), std::string(static_cast<std::size_t>(size), '\0')));
    } else {
        ASSERT_TRUE(memo.resize(4096));
    }
    makeEmptyDatabase(dbPath);
    const std::string before = readFile(dbPath);
    const Result r = runExe({"import-paradox", oldDir, "--db", dbPath});
    EXPECT_EQ(r.code, CliCommands::Failure);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_TRUE(r.errLines().first().contains(QStringLiteral("Astra604"))) << r.err;
    EXPECT_TRUE(r.errLines().first().contains(QStringLiteral("is damaged"))) << r.err;
    EXPECT_EQ(readFile(dbPath), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDamagedMemoTest,
                         ::testing::Values(MemoCase{"zeroed", true}, MemoCase{"cut_after_header", false}),
                         NameByWhat());

// Old tables whose header names no code page: plain ASCII is imported as it
// is; text beyond ASCII is refused without --code-page, showing the first
// names under Windows-1252 and under the DOS code page they read best in,
// and imported right with the code page given.
struct CodePageCase {
    const char *what;
    const char *encoding;  // how the names are stored in the old tables
    int dosPage;           // the DOS code page the command proposes (0: none asked)
    QStringList lastNames; // as they are meant
    QStringList firstNames;
};

class CliCodePageTest : public CliTestBase, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(CliCodePageTest, TextBeyondAsciiNeedsTheCodePage)
{
    const CodePageCase &c = GetParam();
    const QString oldDir = env.path(QStringLiteral("KadDB20"));
    ASSERT_TRUE(QDir().mkpath(oldDir));
    QStringEncoder encode(c.encoding);
    ASSERT_TRUE(encode.isValid()) << c.encoding;
    std::vector<ParadoxFixture::PersonRow> persons;
    for (qsizetype i = 0; i < c.lastNames.size(); ++i) {
        const QByteArray last = encode.encode(c.lastNames[i]);
        const QByteArray first = encode.encode(c.firstNames[i]);
        persons.push_back({int(10 + i), 1, first.toStdString(), last.toStdString(), "", "", "", "", "", "", "M", "",
                           at(1970, 1, 1 + int(i), 0), at(2003, 1, 1), 80000.0, 180});
    }
    std::string why;
    ASSERT_TRUE(ParadoxFixture::writeGroups(oldDir, {{1, "Club", "", "", "", "", "", at(2001, 1, 2)}}, &why, 0)) << why;
    ASSERT_TRUE(ParadoxFixture::writePersons(oldDir, persons, &why, 0)) << why;
    makeFixtureDatabase(dbPath);
    const std::string before = readFile(dbPath);

    const auto storedNames = [&] {
        QStringList names;
        auto dm = openDb(dbPath);
        for (const CKadGroup &g : dm->GetGroups())
            if (g.GetName() == "Club")
                for (const CKadPerson &p : g.GetMembers())
                    names << KadText::toDisplay(p.GetLastName()) + QLatin1Char(' ')
                                 + KadText::toDisplay(p.GetFirstName());
        names.sort();
        return names;
    };
    QStringList meant;
    for (qsizetype i = 0; i < c.lastNames.size(); ++i)
        meant << c.lastNames[i] + QLatin1Char(' ') + c.firstNames[i];
    QStringList meantSorted = meant;
    meantSorted.sort();

    const Result refused = runExe({"import-paradox", oldDir, "--db", dbPath});
    if (c.dosPage == 0) { // nothing to choose: imported at once
        ASSERT_EQ(refused.code, CliCommands::Success) << refused.err;
        EXPECT_EQ(storedNames(), meantSorted);
        return;
    }
    EXPECT_EQ(refused.code, CliCommands::Failure) << refused.out;
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(readFile(dbPath) == before) << "the database was written";
    const QStringList lines = refused.errLines();
    ASSERT_EQ(lines.size(), 3) << refused.err;
    EXPECT_TRUE(lines[0].contains(QStringLiteral("--code-page"))) << refused.err;
    // The first names as Windows-1252 reads the bytes (blanks and the like
    // collapsed to one blank, as for every name shown), and as they are
    // meant.
    QStringList asWestern;
    for (qsizetype i = 0; i < c.lastNames.size(); ++i)
        asWestern << KadText::fromCodePage(QByteArray(encode.encode(meant[i])).toStdString(), 1252).simplified();
    EXPECT_EQ(lines[1].toStdString(), ("  --code-page 1252: " + asWestern.join(QStringLiteral("; "))).toStdString());
    EXPECT_EQ(lines[2].toStdString(),
              (QStringLiteral("  --code-page %1: ").arg(c.dosPage) + meant.join(QStringLiteral("; "))).toStdString());

    const Result imported = runExe({"import-paradox", oldDir, "--db", dbPath, "--code-page",
                                    QString::number(c.dosPage)});
    ASSERT_EQ(imported.code, CliCommands::Success) << imported.err;
    EXPECT_EQ(storedNames(), meantSorted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliCodePageTest,
    ::testing::Values(
        CodePageCase{"ascii", "IBM850", 0, {"Smith", "Berg"}, {"John", "Eva"}},
        CodePageCase{"russian", "IBM866", 866,
                     {QStringLiteral("Иванов"), QStringLiteral("Смирнова"), QStringLiteral("Кузнецов")},
                     {QStringLiteral("Пётр"), QStringLiteral("Анна"), QStringLiteral("Юрий")}},
        CodePageCase{"polish", "IBM852", 852,
                     {QStringLiteral("Wąsowska"), QStringLiteral("Żurek"), QStringLiteral("Kęsicki")},
                     {QStringLiteral("Małgorzata"), QStringLiteral("Grzegorz"), QStringLiteral("Paweł")}},
        CodePageCase{"german", "IBM850", 850,
                     {QStringLiteral("Müller"), QStringLiteral("Großmann"), QStringLiteral("Schäfer")},
                     {QStringLiteral("Jörg"), QStringLiteral("Anna"), QStringLiteral("Käthe")}}),
    NameByWhat());

class CliSyncTest : public CliTestBase {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        source = env.path(QStringLiteral("source.s3db"));
        makeFixtureDatabase(source);
        // The destination has a group of its own and one the source has too.
        const QString dest = env.path(QStringLiteral("dest.s3db"));
        {
            auto dm = openDb(dest);
            CKadGroup *own = MigrationTest::addGroup(*dm, "Cyclists");
            MigrationTest::addPerson(*dm, own, "Berg", "Bert");
            CKadGroup rowers;
            rowers.SetName("Rowers");
            ASSERT_NE(dm->AddGroup(rowers), nullptr);
        }
        byWindow = env.path(QStringLiteral("window.s3db"));
        ASSERT_TRUE(QFile::copy(dest, byWindow));
        ASSERT_TRUE(QFile::copy(dest, dbPath));
    }

    // What the synchronisation window's command copies.
    void copyAsTheWindowDoes(const QString &from, const QString &to)
    {
        auto f = openDb(from);
        auto t = openDb(to);
        ASSERT_TRUE(KadSync::Copy(*f, *t).Ok);
    }

    QString source, byWindow;
};

TEST_F(CliSyncTest, ImportGivesTheWindowsDatabaseAndLeavesTheSourceAlone)
{
    copyAsTheWindowDoes(source, byWindow);
    const std::string sourceBefore = readFile(source);
    const Result r = runExe({"sync", source, "--db", dbPath, "--import"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dump(dbPath), dump(byWindow));
    EXPECT_EQ(readFile(source), sourceBefore);
    // Rowers was there already; its member arrives in it.
    EXPECT_EQ(r.out, "Import completed.\n\nAdded to " + QFileInfo(dbPath).absoluteFilePath().toStdString()
                         + ":\nGroups: 1\nPersons: 3\nAstrand tests: 3\nWHO tests: 2\nYMCA tests: 2\n");
}

// The other program removes a group of the destination while it holds the
// write lock the copy waits for: the copy plans from the file as it is under
// the lock, so the source's group arrives whole instead of its members being
// put into a group that is gone, and a second run copies nothing.
TEST_F(CliSyncTest, ACopyThatWaitedForTheLockPlansFromWhatTheOtherProgramLeft)
{
    const char *removeRowers = "DELETE FROM Groups WHERE Name = 'Rowers'";
    {
        auto window = openDb(byWindow);
        ASSERT_TRUE(window->GetDatabase()->Exec(removeRowers));
    }
    copyAsTheWindowDoes(source, byWindow);

    QProcess sibling;
    sibling.start(QStringLiteral(KAD_SIBLING_EXE), {QStringLiteral("hold-and-write"), dbPath, QStringLiteral("3000"),
                                                    dbPath, QString::fromLatin1(removeRowers)});
    ASSERT_TRUE(sibling.waitForReadyRead(60000)) << sibling.readAllStandardError().toStdString();
    ASSERT_EQ(sibling.readLine(), QByteArray("locked\n"));
    const Result r = runExe({"sync", source, "--db", dbPath, "--import"});
    ASSERT_TRUE(sibling.state() == QProcess::NotRunning || sibling.waitForFinished(60000));
    ASSERT_EQ(sibling.exitCode(), 0) << sibling.readAllStandardError().toStdString();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dump(dbPath), dump(byWindow));
    EXPECT_EQ(r.out, "Import completed.\n\nAdded to " + QFileInfo(dbPath).absoluteFilePath().toStdString()
                         + ":\nGroups: 2\nPersons: 3\nAstrand tests: 3\nWHO tests: 2\nYMCA tests: 2\n");

    const Result again = runExe({"sync", source, "--db", dbPath, "--import"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(dump(dbPath), dump(byWindow));
    EXPECT_NE(again.out.find("Groups: 0\nPersons: 0\nAstrand tests: 0\nWHO tests: 0\nYMCA tests: 0"), std::string::npos)
        << again.out;
}

// On a terminal the synchronisation shows the group and person it has reached
// on one rewritten line, ended before the summary.
TEST_F(CliSyncTest, ProgressOnATerminalIsOneRewrittenLine)
{
    const Result quiet = run({"sync", source, "--db", byWindow, "--import"});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const Result r = run({"sync", source, "--db", dbPath, "--import"}, true);
    ASSERT_EQ(r.code, 0) << r.err;
    const QString err = QString::fromStdString(r.err);
    EXPECT_TRUE(err.startsWith(QLatin1Char('\r'))) << r.err;
    EXPECT_TRUE(err.contains(QStringLiteral("Groups "))) << r.err;
    EXPECT_TRUE(err.contains(QStringLiteral("Persons "))) << r.err;
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << r.err;
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n'))) << r.err;
    // The progress line changes nothing else: the same summary and database.
    EXPECT_EQ(r.out, QString::fromStdString(quiet.out).replace(byWindow, dbPath).toStdString());
    EXPECT_EQ(dump(dbPath), dump(byWindow));
}

TEST_F(CliSyncTest, ExportWritesTheOtherFileOnly)
{
    copyAsTheWindowDoes(source, byWindow);
    const std::string workingBefore = readFile(source);
    // The working database is the source; the other file receives.
    const Result r = run({"sync", dbPath, "--db", source, "--export"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dump(dbPath), dump(byWindow));
    EXPECT_EQ(readFile(source), workingBefore);
    EXPECT_NE(r.out.find("Export completed."), std::string::npos) << r.out;
}

TEST_F(CliSyncTest, ADamagedSourceLeavesTheDatabaseUnchanged)
{
    std::string bytes = readFile(source);
    for (std::size_t i = 100; i < bytes.size(); i += 13)
        bytes[i] = char(0x5A ^ i);
    ASSERT_TRUE(writeFile(source, bytes));
    const std::string before = readFile(dbPath);
    const Result r = run({"sync", source, "--db", dbPath, "--import"});
    EXPECT_NE(r.code, 0);
    ASSERT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_EQ(readFile(dbPath), before);
}

} // namespace
