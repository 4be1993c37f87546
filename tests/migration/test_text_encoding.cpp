// Text in the shared database file and in old Paradox tables: what is stored
// for a typed name, the same person stored by the sibling program in
// Windows-1252 and here being one person in synchronisation, and old tables
// in DOS and Windows code pages imported with their names intact.

#include "DialogRunner.h"
#include "Fkaddbconvert.h"
#include "KadText.h"
#include "Kadparadoxquery.h"
#include "Kadsync.h"
#include "MigrationTestSupport.h"
#include "ParadoxFixture.h"
#include "Settings.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace MigrationTest;
using namespace ParadoxFixture;

namespace {

// The bytes of a text column of the first row the query gives.
std::string storedBytes(CKadBDataManager &dm, const std::string &sql)
{
    // Only the first row is stepped and only column 0 is read. A missing row returns "<no row>",
    // so it fails the byte comparison instead of passing as an empty string.
    KadStore::Statement s(dm.GetDatabase(), sql);
    EXPECT_TRUE(s.ok()) << sql;
    return s.step() == KadStore::Statement::Step::Row ? s.columnText(0) : std::string("<no row>");
}

// Builds an SQL literal from raw bytes, so bytes that are not UTF-8 pass unchanged through QString
// and the sibling's command line. For example, "\xC5sa" becomes CAST(X'C57361' AS TEXT). The cast
// makes the column hold text rather than a blob.
std::string hexLiteral(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "CAST(X'";
    for (const char ch : bytes) {
        // The cast to unsigned char keeps bytes above 0x7F from turning negative and indexing
        // outside digits. The high nibble is written first, so 0xF6 gives 'F' then '6'.
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + "' AS TEXT)";
}

// ---------------------------------------------------------------- storage

struct StorageCase {
    const char *what;
    QString last;
    QString first;
    // Set when every letter of the case fits in Windows-1252, so the program is expected to store
    // one byte per letter. Otherwise the expected form is UTF-8.
    bool windows1252;
};

class TextStorage : public ::testing::TestWithParam<StorageCase> {
protected:
    TestEnv env;
    RecordingSink sink;
};

TEST_P(TextStorage, TypedNamesAreStoredForTheSiblingAndReadBackExactly)
{
    const StorageCase c = GetParam();
    auto dm = openManager(env.pathStd("kad.s3db"));
    CKadGroup *group = addGroup(*dm, KadText::fromDisplay(QStringLiteral("Läufer")));
    ASSERT_NE(addPerson(*dm, group, KadText::fromDisplay(c.last), KadText::fromDisplay(c.first)), nullptr);

    const std::string last = storedBytes(*dm, "SELECT LastName FROM Persons");
    const std::string first = storedBytes(*dm, "SELECT FirstName FROM Persons");
    if (c.windows1252) {
        // One byte per letter, as the Windows program binds its strings.
        EXPECT_EQ(last.size(), static_cast<std::size_t>(c.last.size()));
        // This ensures the stored bytes cannot be mistaken for UTF-8, so the two ways of reading
        // them cannot both succeed.
        EXPECT_FALSE(KadText::isValidUtf8(last));
        EXPECT_EQ(KadText::fromWindows1252(last), c.last);
        EXPECT_EQ(KadText::fromWindows1252(first), c.first);
    } else {
        // The Polish and Cyrillic names hold letters outside Windows-1252, so the whole text is
        // stored as UTF-8. "Nowak" is ASCII and reads the same either way.
        EXPECT_EQ(last, c.last.toStdString());
        EXPECT_EQ(first, c.first.toStdString());
    }
    EXPECT_EQ(storedBytes(*dm, "SELECT Name FROM Groups"), "L\xE4ufer");

    // Reloading reads the rows back from the file, so the display check goes through the loader
    // rather than the objects just added.
    reload(*dm);
    ASSERT_EQ(dm->PersonCount(), 1);
    const CKadPerson &p = dm->GetGroups().front().GetMembers().front();
    EXPECT_EQ(KadText::toDisplay(p.GetLastName()), c.last);
    EXPECT_EQ(KadText::toDisplay(p.GetFirstName()), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextStorage,
    ::testing::Values(StorageCase{"western european", QStringLiteral("ÅÄÖåäöé"), QStringLiteral("Åsa"), true},
                      StorageCase{"polish", QStringLiteral("Nowak"), QStringLiteral("Łukasz"), false},
                      StorageCase{"cyrillic", QStringLiteral("Петрова"), QStringLiteral("Ольга"), false}),
    NameByWhat{});

// ---------------------------------------------------------------- synchronisation

struct SiblingCase {
    const char *what;
    // How this program's copy of the person is stored: as typed now, or as
    // UTF-8, as earlier versions of this program stored every text.
    bool earlierUtf8;
};

class SiblingText : public ::testing::TestWithParam<SiblingCase> {
protected:
    void SetUp() override
    {
        // Settings are re-read from the singleton before both managers open, so each parameter
        // starts from the same settings.
        Settings::Instance().Reload();
        current = openManager(env.pathStd("current.s3db"), "Current");
        target = openManager(env.pathStd("target.s3db"), "Temp Kad Database");
    }
    std::string stored(const QString &text) const
    {
        // With earlierUtf8 the text is taken as its UTF-8 bytes. Otherwise it takes the program's
        // current form, which for these Swedish letters is Windows-1252, as the first suite shows.
        return GetParam().earlierUtf8 ? text.toStdString() : KadText::fromDisplay(text);
    }

    TestEnv env;
    RecordingSink sink;
    std::unique_ptr<CKadBDataManager> current;
    std::unique_ptr<CKadBDataManager> target;
};

TEST_P(SiblingText, ThePersonTheSiblingStoredInWindows1252IsThePersonTypedHere)
{
    // The same birth moment is written here and, as bornText, by the sibling, so both copies of
    // the person carry an equal date.
    const TDateTime born = at(1971, 8, 9, 0);
    // Here: group "Löpare", member "Lindqvist, Åsa" with one Astrand test
    // supervised by "Jörg".
    CKadGroup g;
    g.SetName(stored(QStringLiteral("Löpare")));
    g.SetContactLastName(stored(QStringLiteral("Ström")));
    CKadGroup *group = current->AddGroup(g);
    ASSERT_NE(group, nullptr);
    // "Lindqvist" is ASCII and has the same bytes in every encoding, so it is passed as it stands.
    CKadPerson *person = addPerson(*current, group, "Lindqvist", stored(QStringLiteral("Åsa")), "F", born);
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(addAstrand(*current, person, at(2021, 3, 4), stored(QStringLiteral("Jörg"))));

    // The sibling program: the same group, person and test, in Windows-1252.
    const QString file = env.path("target.s3db");
    // Seventeen significant digits write a double so that it reads back as exactly the same value.
    // The sibling's Created and birth values then equal the ones stored here.
    const QString bornText = QString::number(born, 'g', 17);
    const QString createdText = QString::number(at(2021, 3, 4), 'g', 17);
    // The values follow the tables' column order. %1 to %6 are filled by arg() in order, and group
    // 1 is the group that person 1 belongs to.
    const QString sql =
        QStringLiteral("INSERT INTO Groups VALUES(1, %1, %2, '', '', '', 45000.0, '');"
                       "INSERT INTO Persons VALUES(1, 'Lindqvist', %3, '', '', '', '', '', '', 1, 'F', %4, 170, "
                       "60000, 45000.0, '');"
                       "INSERT INTO Korvel725AstrandTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, "
                       "PersonWeight, MaxHeartRate, Workload, AcceptedHr, Misc, BorgOn) "
                       "VALUES(1, 1, %5, 'A', %6, '', 60.0, 190, 600, 142, 1, 0);")
            .arg(QString::fromStdString(hexLiteral("L\xF6pare")), QString::fromStdString(hexLiteral("Str\xF6m")),
                 QString::fromStdString(hexLiteral("\xC5sa")), bornText, createdText,
                 QString::fromStdString(hexLiteral("J\xF6rg")));
    // The sibling writes target.s3db directly and returns 0 on success. Reloading afterwards makes
    // target see the rows it inserted.
    ASSERT_EQ(runSibling({QStringLiteral("exec"), file, sql}), 0);
    reload(*target);
    ASSERT_EQ(target->PersonCount(), 1);
    // This confirms the hex literal arrived as raw bytes: the first name is the single
    // Windows-1252 byte 0xC5 followed by "sa", not UTF-8.
    ASSERT_EQ(target->GetGroups().front().GetMembers().front().GetFirstName(), "\xC5sa");

    // Copying in both directions must add nothing. The group, the person and the Astrand test are
    // recognised as the same although their stored bytes differ, which they do in the earlierUtf8
    // case.
    const KadMergeResult in = KadSync::Copy(*target, *current);
    EXPECT_TRUE(in.Ok);
    EXPECT_EQ(in.GroupsAdded, 0);
    EXPECT_EQ(in.PersonsAdded, 0);
    EXPECT_EQ(in.TestsAdded, 0);
    const KadMergeResult out = KadSync::Copy(*current, *target);
    EXPECT_EQ(out.GroupsAdded + out.PersonsAdded + out.TestsAdded, 0);
    // Both databases end with one row for each of the first three counts and none for the last
    // two.
    EXPECT_EQ(counts(*current), (Counts{1, 1, 1, 0, 0}));
    EXPECT_EQ(counts(*target), (Counts{1, 1, 1, 0, 0}));

    // The data manager's own checks agree.
    CKadGroup probe = target->GetGroups().front();
    EXPECT_TRUE(current->FindGroupLike(probe));
    EXPECT_EQ(probe.GetID(), group->GetID());
    // The target's test is copied and repointed at the current database's person, so
    // FindAstrandTest compares it against a member of current rather than target.
    CKadAstrand test = target->AstrandTestsOf(&target->GetGroups().front().GetMembers().front()).front();
    test.SetPerson(person);
    EXPECT_TRUE(current->FindAstrandTest(test));
}

INSTANTIATE_TEST_SUITE_P(Stored, SiblingText,
                         ::testing::Values(SiblingCase{"as typed now", false},
                                           SiblingCase{"as utf8 by earlier versions", true}),
                         NameByWhat{});

// ---------------------------------------------------------------- import

struct CodePageCase {
    const char *what;
    int codePage;
    std::string lastBytes; // "Öberg" or "Петров" in the code page
    std::string firstBytes; // "Åsa" or "Ольга"
    QString last;
    QString first;
};

// For Ö and Å, code pages 437 and 850 use the same byte values, so both DOS cases share their
// bytes. Only the code page number and the header differ.
const CodePageCase kWestern1252{"windows 1252", 1252, "\xD6" "berg", "\xC5sa", QStringLiteral("Öberg"),
                                QStringLiteral("Åsa")};
const CodePageCase kDos437{"dos 437", 437, "\x99" "berg", "\x8Fsa", QStringLiteral("Öberg"), QStringLiteral("Åsa")};
const CodePageCase kDos850{"dos 850", 850, "\x99" "berg", "\x8Fsa", QStringLiteral("Öberg"), QStringLiteral("Åsa")};
const CodePageCase kDos866{"dos 866", 866, "\x8F\xA5\xE2\xE0\xAE\xA2", "\x8E\xAB\xEC\xA3\xA0",
                           QStringLiteral("Петров"), QStringLiteral("Ольга")};

class CodePageImport : public OldDatabaseTest {
protected:
    // One group ("Skidåkare", the group name in the same code page as the
    // person) with the person of the case; headerCodePage 0 writes a header
    // that names none.
    void writeTables(const CodePageCase &c, int headerCodePage)
    {
        std::string why;
        // å has a different byte in Windows-1252 and in the DOS code page. Either way it decodes
        // to "Skidåkare" in the case's own code page.
        const std::string groupName = c.codePage == 1252 ? "Skid\xE5kare" : "Skid\x86kare"; // å
        // The 866 case gets an ASCII group name, and expectImported skips the group-name check for
        // it.
        ASSERT_TRUE(writeGroups(oldDir,
                            {{7, c.codePage == 866 ? "Lyzhi" : groupName, "", "", "", "", "", at(2001, 1, 2)}},
                            &why, headerCodePage))
            << why;
        // The header code page is written into both tables. 0 names none, which leaves the
        // decoding to the fallback or the window's choice.
        ASSERT_TRUE(writePersons(oldDir,
                                 {{21, 7, c.firstBytes, c.lastBytes, "", "", "", "", "", "", "F", "",
                                   at(1980, 2, 3, 0), at(2003, 1, 1), 60000.0, 168}},
                                 &why, headerCodePage))
            << why;
    }

    // The fallback code page applies only when a table header names none. The two lambdas discard
    // progress messages and counts.
    bool import(int fallbackCodePage = 1252)
    {
        CKadParadoxQuery query;
        query.SetFallbackCodePage(fallbackCodePage);
        return dm->ImportLegacyDatabase(prefix(), query, [](const std::string &) {}, [](int, int) {}, false);
    }

    void expectImported(const CodePageCase &c)
    {
        reload(*dm);
        ASSERT_EQ(dm->PersonCount(), 1);
        const CKadGroup &g = dm->GetGroups().front();
        const CKadPerson &p = g.GetMembers().front();
        EXPECT_EQ(KadText::toDisplay(p.GetLastName()), c.last);
        EXPECT_EQ(KadText::toDisplay(p.GetFirstName()), c.first);
        if (c.codePage != 866) {
            EXPECT_EQ(KadText::toDisplay(g.GetName()), QStringLiteral("Skidåkare"));
        }
        // Stored by the program's rule: what fits in Windows-1252 as such.
        EXPECT_EQ(p.GetLastName(), KadText::fromDisplay(c.last));
        EXPECT_EQ(p.GetFirstName(), KadText::fromDisplay(c.first));
    }
};

// CodePageImport does not derive from TestWithParam, so the parameter interface is added here to
// allow TEST_P.
class CodePageInHeader : public CodePageImport, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(CodePageInHeader, NamesAreDecodedFromTheTablesOwnCodePage)
{
    const CodePageCase c = GetParam();
    writeTables(c, c.codePage);
    // The fallback is not used: the header names the code page.
    ASSERT_TRUE(import(c.codePage == 1252 ? 850 : 1252));
    expectImported(c);
    EXPECT_TRUE(sink.messages.empty());
    // A second import recognises the persons.
    ASSERT_TRUE(import());
    EXPECT_EQ(counts(*dm).persons, 1);
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageInHeader, ::testing::Values(kWestern1252, kDos437, kDos850, kDos866),
                         NameByWhat{});

// ---------------------------------------------------------------- the window

class CodePageWindow : public CodePageImport {
protected:
    // The form imports through the CKadBDataManager singleton, so it is pointed at this fixture's
    // database. TearDown clears it so no later test finds it still set.
    void SetUp() override
    {
        CodePageImport::SetUp();
        CKadBDataManager::Instance().SetDatabase(dm->GetDatabase());
    }
    void TearDown() override { CKadBDataManager::Instance().SetDatabase(nullptr); }

    static QStringList preview(const TDBConvertForm &form)
    {
        QStringList out;
        for (int i = 0; i < form.PreviewListWidget->count(); ++i)
            out << form.PreviewListWidget->item(i)->text();
        return out;
    }
    static void choose(TDBConvertForm &form, int codePage)
    {
        // findData matches the code page number held as item data. A failed ASSERT returns only
        // from this helper, not from the test.
        const int index = form.EncodingComboBox->findData(codePage);
        ASSERT_GE(index, 0) << codePage;
        form.EncodingComboBox->setCurrentIndex(index);
    }
};

TEST_F(CodePageWindow, WithoutACodePageInTheHeaderTheChosenEncodingIsPreviewedAndImported)
{
    // Header code page 0 names none, so the encoding chosen in the window decides how the DOS
    // bytes are read.
    writeTables(kDos850, 0);
    bool checked = false;
    // The handler runs when the dialog is shown. It fills in the directory, checks the preview
    // under both encodings, chooses 850 and presses Convert, and the dialog's result becomes the
    // handler's return value.
    DialogRunner::ScopedHandler answer([&](QDialog &d) {
        auto &form = dynamic_cast<TDBConvertForm &>(d);
        form.DirEdit->setText(oldDir + "/");
        form.UpdateEncodingPreview();
        EXPECT_TRUE(form.EncodingComboBox->isEnabled());
        EXPECT_EQ(form.CodePage(), 1252) << "the default";
        // Decoded as Windows-1252 the DOS bytes show other letters.
        const QStringList asWindows = preview(form);
        EXPECT_EQ(asWindows.size(), 1);
        // This only proves that the Windows-1252 reading differs. The letters it produces are left
        // unchecked.
        EXPECT_NE(asWindows.value(0), QStringLiteral("Öberg Åsa"));
        choose(form, 850);
        EXPECT_EQ(preview(form), QStringList{QStringLiteral("Öberg Åsa")});
        checked = true;
        form.ConvertButton->click();
        return d.result();
    });
    EXPECT_TRUE(TDBConvertForm::ImportOldParadoxDatabase(nullptr, nullptr));
    // If the handler never ran, none of its expectations would fail, so this flag proves the
    // dialog was actually shown.
    EXPECT_TRUE(checked);
    expectImported(kDos850);
}

TEST_F(CodePageWindow, ACodePageInTheHeaderFixesTheChoice)
{
    // The header names 866, so the window fixes the encoding to 866 and disables the choice.
    writeTables(kDos866, 866);
    TDBConvertForm form;
    form.DirEdit->setText(oldDir + "/");
    form.UpdateEncodingPreview();
    EXPECT_FALSE(form.EncodingComboBox->isEnabled());
    EXPECT_EQ(form.CodePage(), 866);
    EXPECT_EQ(preview(form), QStringList{QStringLiteral("Петров Ольга")});

    // Another directory without tables: the choice is free again.
    const QString empty = env.path("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    // A directory with no tables has no header to follow, so the combo box is enabled again and
    // the preview is empty.
    form.DirEdit->setText(empty + "/");
    form.UpdateEncodingPreview();
    EXPECT_TRUE(form.EncodingComboBox->isEnabled());
    EXPECT_TRUE(preview(form).isEmpty());
}

} // namespace
