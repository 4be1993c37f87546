// Names folded for finding: lower case, accents off, and the letters that do
// not decompose written as a keyboard without them types them.
#include "KadSearchText.h"

#include <gtest/gtest.h>

// Letters without a decomposition map to fixed spellings: Ł to l, Ø to o, ß to ss, Æ to ae, Đ to
// d, Œ to oe and Þ to th. Apostrophe, hyphen and blank are kept.
TEST(SearchText, FoldsCaseAndAccents)
{
    const struct {
        const char *text;
        const char *folded;
    } cases[] = {
        {"Mäkinen", "makinen"},    {"ŁUKASZ", "lukasz"},   {"Łukasz", "lukasz"},   {"Østergård", "ostergard"},
        {"Straße", "strasse"},     {"Dvořák", "dvorak"},   {"Ægir", "aegir"},      {"Đorđe", "dorde"},
        {"Çelik", "celik"},        {"Jürgen", "jurgen"},   {"Œuvre", "oeuvre"},    {"Þór", "thor"},
        {"Berg", "berg"},          {"", ""},               {"O'Neil-Smith", "o'neil-smith"},
        {"Ăn Ōta", "an ota"},
    };
    // The literals are UTF-8 in the source file, which is why they go through fromUtf8.
    for (const auto &c : cases)
        EXPECT_EQ(KadSearchText::fold(QString::fromUtf8(c.text)).toStdString(), c.folded) << c.text;
}

TEST(SearchText, AFoldedNameHoldsAFoldedQueryWhateverIsTyped)
{
    const struct {
        const char *name;
        const char *typed;
        bool found;
    } cases[] = {
        {"Mäkinen", "makinen", true}, {"Mäkinen", "MÄK", true}, {"Mäkinen", "kine", true},
        {"Łukasz", "lukasz", true},   {"Łukasz", "łuk", true},  {"Lukas", "łukasz", false},
        {"Berg", "", true},           {"Berg", "bergs", false},
    };
    // Name and query are both folded, so "MÄK" and "łuk" match. An empty query is found in any
    // name, and "łukasz" is not in "Lukas" because it is longer.
    for (const auto &c : cases)
        EXPECT_EQ(KadSearchText::contains(KadSearchText::fold(QString::fromUtf8(c.name)),
                                          KadSearchText::fold(QString::fromUtf8(c.typed))),
                  c.found)
            << c.name << " / " << c.typed;
}
