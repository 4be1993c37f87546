// Stored text: Windows-1252 for whatever the sibling program can read,
// UTF-8 for the rest; reading back, comparing texts stored in either
// encoding, and decoding the code pages of old table files.
#include "KadText.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// QString::toStdString yields UTF-8 bytes, so this gives the form that the cases expect for text
// which Windows-1252 cannot hold.
std::string utf8(const QString &text) { return text.toStdString(); }

struct StoreCase {
    const char *what;
    QString text;
    bool windows1252; // stored as its Windows-1252 bytes
    // This field is read only when windows1252 is true. Cases expected as UTF-8 leave it empty and
    // are checked against utf8(text) instead.
    std::string windows1252Bytes{};
};

class StoredText : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoredText, UsesWindows1252WhereItFitsAndReadsBackExactly)
{
    const StoreCase c = GetParam();
    // The cases expect Windows-1252 when every character has a byte there and those bytes do not
    // also read as valid UTF-8. Otherwise they expect UTF-8.
    const std::string stored = KadText::fromDisplay(c.text);
    if (c.windows1252)
        EXPECT_EQ(stored, c.windows1252Bytes);
    else
        EXPECT_EQ(stored, utf8(c.text));
    // Every case, whichever encoding was chosen, must read back to the very text given. The empty
    // text stores as an empty string and reads back as an empty QString.
    EXPECT_EQ(KadText::toDisplay(stored), c.text);
}

// "€ Šarić" falls back to UTF-8 because of its single letter ć, although € and Š alone fit, as the
// "windows row only" case shows with its three bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredText,
    ::testing::Values(
        StoreCase{"ascii", QStringLiteral("Lindqvist"), true, "Lindqvist"},
        StoreCase{"nordic and accented", QStringLiteral("ÅÄÖåäöé"), true, "\xC5\xC4\xD6\xE5\xE4\xF6\xE9"},
        StoreCase{"swedish name", QStringLiteral("Åsa Lindqvist"), true, "\xC5sa Lindqvist"},
        StoreCase{"czech letters beyond windows 1252", QStringLiteral("€ Šťastný Œuvre"), false},
        StoreCase{"euro and s caron", QStringLiteral("€ Šarić"), false},
        StoreCase{"windows row only", QStringLiteral("Š€Ž"), true, "\x8A\x80\x8E"},
        StoreCase{"polish", QStringLiteral("Łukasz"), false},
        StoreCase{"cyrillic", QStringLiteral("Ольга Петрова"), false},
        // Windows-1252 bytes that happen to be valid UTF-8 would read back as
        // another text ("Ã©" as "é"): stored as UTF-8.
        StoreCase{"bytes that would read as utf8", QStringLiteral("Ã©"), false},
        StoreCase{"empty", QString(), true, ""}),
    NameByWhat{});

// Stored text carries no mark of its encoding, so toDisplay must also take UTF-8 bytes and give
// the same text as the Windows-1252 form.
TEST(StoredText, TextWrittenAsUtf8ByEarlierVersionsStillDisplays)
{
    for (const QString &text : {QStringLiteral("Åsa Lindqvist"), QStringLiteral("Łukasz"), QStringLiteral("Ольга")})
        EXPECT_EQ(KadText::toDisplay(utf8(text)), text);
}

struct SameCase {
    const char *what;
    std::string a;
    std::string b;
    bool same;
};

class SameText : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameText, ComparesTheDecodedText)
{
    const SameCase c = GetParam();
    // Both argument orders are tried. The comparable key must be equal exactly when sameText
    // holds, so either one can serve for matching.
    EXPECT_EQ(KadText::sameText(c.a, c.b), c.same);
    EXPECT_EQ(KadText::sameText(c.b, c.a), c.same);
    EXPECT_EQ(KadText::comparable(c.a) == KadText::comparable(c.b), c.same);
}

// Only the decoded letters count: the same name in either encoding matches, but no accent folding
// is done, so "Åsa" and "Asa" differ.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SameText,
    ::testing::Values(SameCase{"windows1252 and utf8", "\xC5sa", utf8(QStringLiteral("Åsa")), true},
                      SameCase{"both windows1252", "\xC5sa", "\xC5sa", true},
                      SameCase{"another letter", "\xC5sa", utf8(QStringLiteral("Äsa")), false},
                      SameCase{"without the accent", "\xC5sa", "Asa", false},
                      SameCase{"ascii", "Berg", "Berg", true}),
    NameByWhat{});

// Long ASCII runs are checked eight bytes at a time; a byte of another kind
// anywhere in a run, and a sequence that straddles a run's end, are still seen.
struct Utf8Case {
    const char *what;
    std::string bytes;
    bool valid;
};

class ValidUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8, TellsUtf8FromOtherBytes)
{
    const Utf8Case c = GetParam();
    EXPECT_EQ(KadText::isValidUtf8(c.bytes), c.valid);
}

// "Berglund" is exactly eight bytes, so most cases put the byte under test at index 7, the last
// byte of the first run, or at index 8, the first byte of the next run. In "across the eighth
// byte" the two-byte letter starts at index 7 and ends at index 8.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ValidUtf8,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"seven ascii", "Berglun", true},
                      Utf8Case{"eight ascii", "Berglund", true},
                      Utf8Case{"seventeen ascii", "Felt fine, windy.", true},
                      Utf8Case{"latin1 byte first", "\xC5sa Berglund and more", false},
                      Utf8Case{"latin1 byte eighth", "Berglun\xE4 and more", false},
                      Utf8Case{"latin1 byte ninth", "Berglund\xE4 and more", false},
                      Utf8Case{"latin1 byte last of sixteen", "Berglund Anders\xE4", false},
                      Utf8Case{"utf8 letter across the eighth byte", "Berglun\xC3\xA4 and more", true},
                      Utf8Case{"utf8 letter cut at the end", "Berglund Anders\xC3", false},
                      Utf8Case{"three byte sign after a run", "Price in euros \xE2\x82\xAC", true},
                      Utf8Case{"overlong slash", "Berglund\xC0\xAF", false},
                      Utf8Case{"surrogate", "Berglund\xED\xA0\x80", false},
                      Utf8Case{"beyond the last code point", "Berglund\xF4\x90\x80\x80", false}),
    NameByWhat{});

TEST(StoredForms, ListEveryEncodingATextMayBeFoundIn)
{
    const std::string ansi = "\xC5sa";
    const std::string u = utf8(QStringLiteral("Åsa"));
    // The form passed in comes first, then the same text in its other encoding.
    EXPECT_EQ(KadText::storedForms(u), (std::vector<std::string>{u, ansi}));
    EXPECT_EQ(KadText::storedForms(ansi), (std::vector<std::string>{ansi, u}));
    // Pure ASCII has the same bytes in both encodings, so only one form is listed.
    EXPECT_EQ(KadText::storedForms("Berg"), std::vector<std::string>{"Berg"});
    const std::string polish = utf8(QStringLiteral("Łukasz"));
    // Łukasz has no Windows-1252 form, so only its UTF-8 bytes are listed.
    EXPECT_EQ(KadText::storedForms(polish), std::vector<std::string>{polish});
}

struct CodePageCase {
    const char *what;
    int codePage;
    std::string bytes;
    QString text;
};

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePages, DecodeTheTextOfOldTables)
{
    const CodePageCase c = GetParam();
    // Each code page in the table must also be reported as known, not merely decoded.
    EXPECT_TRUE(KadText::isKnownCodePage(c.codePage));
    EXPECT_EQ(KadText::fromCodePage(c.bytes, c.codePage), c.text);
}

// Code pages 437 and 850 share the bytes used here for Ö and Å. Code pages 866 and 1251 spell the
// same Cyrillic name with different bytes.
INSTANTIATE_TEST_SUITE_P(
    Tables, CodePages,
    ::testing::Values(CodePageCase{"windows 1252", 1252, "\xD6" "berg \xC5sa", QStringLiteral("Öberg Åsa")},
                      CodePageCase{"dos 437", 437, "\x99" "berg \x8Fsa", QStringLiteral("Öberg Åsa")},
                      CodePageCase{"dos 850", 850, "\x99" "berg \x8Fsa \xE9", QStringLiteral("Öberg Åsa Ú")},
                      CodePageCase{"dos 866", 866, "\x8F\xA5\xE2\xE0\xAE\xA2", QStringLiteral("Петров")},
                      CodePageCase{"windows 1251", 1251, "\xCF\xE5\xF2\xF0\xEE\xE2", QStringLiteral("Петров")}),
    NameByWhat{});

TEST(CodePages, AnUnknownCodePageDecodesAsWindows1252)
{
    // An unknown number is reported as unknown, yet decoding is not refused; the bytes are still
    // decoded as in the 1252 case above.
    EXPECT_FALSE(KadText::isKnownCodePage(0));
    EXPECT_FALSE(KadText::isKnownCodePage(12345));
    // A hex escape runs on while hex digits follow, so "\xD6" is closed before "berg", whose b and
    // e would otherwise join the escape.
    EXPECT_EQ(KadText::fromCodePage("\xD6" "berg", 0), QStringLiteral("Öberg"));
}

} // namespace
