// Fitness classification.

#include "CalcTestSupport.h"
#include "Classification.h"
#include "BoundedRun.h"
#include "RecordingSink.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <limits>

using namespace calctest;

namespace {

using Table = KadClassTables::Table;

// Distinct rows: band b holds b*100 + offset, + 10, .., + 50 (men offset 20,
// women 25).
Table distinctTable(int offset)
{
    // Table{} starts all zeros before every cell is set. With offset 20, band 4 gets 420, 430,
    // 440, 450, 460, 470. Because each band is 100 higher than the one before, a class result
    // shows which band's row was used.
    Table t{};
    for (int band = 0; band < KadTables::kAgeBands; ++band)
        for (int i = 0; i < KadTables::kThresholds; ++i)
            t[std::size_t(band)][std::size_t(i)] = band * 100 + offset + 10 * i;
    return t;
}

// Every test starts from known tables of its own.
class Classification : public ::testing::Test {
protected:
    // A new TTestClassification is built from `tables` on every call, so changes made by Set or
    // Load within a test take effect.
    int classify(int age, const std::string &sex, double x) const
    {
        TTestClassification c(tables);
        c.SetPersonData(age, sex);
        return c.Classify(x);
    }

    // Each women's row is 5 above the matching men's row, which lets a test tell which sex's table
    // was used.
    KadClassTables tables{distinctTable(20), distinctTable(25)};
};

TEST_F(Classification, AgeBandEdges)
{
    // Ages below 12 and ages 80 and up, including 0 and negatives, give band -1. The listed edges
    // show where each band starts.
    const std::pair<int, int> cases[] = {{11, -1}, {12, 0},  {13, 0},  {14, 1},  {19, 3},  {20, 4},
                                         {24, 4},  {25, 5},  {39, 7},  {40, 8},  {64, 12}, {65, 13},
                                         {75, 15}, {79, 15}, {80, -1}, {-5, -1}, {0, -1}};
    for (const auto &[age, band] : cases)
        EXPECT_EQ(TTestClassification::AgeBand(age), band) << age;
}

TEST_F(Classification, EachAgeUsesItsBandsRow)
{
    // x = t0 of the band's men's row is "poor" only in that band.
    for (const int age : {12, 13, 19, 20, 24, 44, 45, 79}) {
        // band*100 + 20 is t0 of the men's row. For age 22 (band 4), 420 gives class 2 and 419.99
        // gives class 1. With rows 100 apart, using the wrong band would change the class.
        const int band = TTestClassification::AgeBand(age);
        EXPECT_EQ(classify(age, "M", band * 100 + 20), 2) << age;
        EXPECT_EQ(classify(age, "M", band * 100 + 19.99), 1) << age;
    }
}

TEST_F(Classification, OutsideTheBandsCannotClassify)
{
    // Ages 11 and 80 have no band, so every value, even 1e9, gives 0.
    for (const double x : {-10.0, 0.0, 45.0, 1e9}) {
        EXPECT_EQ(classify(11, "M", x), 0);
        EXPECT_EQ(classify(80, "F", x), 0);
    }
}

struct ThresholdCase {
    double x;
    int cls;
};

class ClassificationThresholds : public Classification, public ::testing::WithParamInterface<ThresholdCase> {};

// Band 4 (20-24) of the men's test table: 420, 430, 440, 450, 460, 470.
TEST_P(ClassificationThresholds, EqualToAThresholdBelongsToTheClassBelowExceptT0)
{
    // Below t0 gives 1 and t0 itself gives 2. Each of t1..t5 is the top of the class below it, so
    // 430 gives 2 and 430.01 gives 3. Anything above t5 (470) gives 7.
    EXPECT_EQ(classify(22, "M", GetParam().x), GetParam().cls) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Classification, ClassificationThresholds,
                         ::testing::Values(ThresholdCase{0.0, 1}, ThresholdCase{419.99, 1}, ThresholdCase{420.0, 2},
                                           ThresholdCase{425.0, 2}, ThresholdCase{430.0, 2},
                                           ThresholdCase{430.01, 3}, ThresholdCase{440.0, 3},
                                           ThresholdCase{440.01, 4}, ThresholdCase{450.0, 4},
                                           ThresholdCase{450.01, 5}, ThresholdCase{460.0, 5},
                                           ThresholdCase{460.01, 6}, ThresholdCase{470.0, 6},
                                           ThresholdCase{470.001, 7}, ThresholdCase{1e6, 7}));

// Only the exact string "M" selects the men's table.
TEST_F(Classification, OnlyUpperCaseMUsesTheMensTable)
{
    // Men's band 4 row starts at 420, women's at 425: 422 is poor for a man,
    // very poor for a woman.
    EXPECT_EQ(classify(22, "M", 422), 2);
    // Lowercase, empty and padded strings all fall to the women's row, where 422 < 425 gives class
    // 1.
    for (const char *sex : {"F", "f", "", "m", "M "})
        EXPECT_EQ(classify(22, sex, 422), 1) << "'" << sex << "'";
}

TEST_F(Classification, AllZeroTablesMakeAnyPositiveValueExcellentAndZeroPoor)
{
    // With every threshold 0, the value 0.0 equals t0 and gives 2, any positive value passes t5
    // and gives 7, and a negative value gives 1.
    tables.Set(Table{}, Table{});
    EXPECT_EQ(classify(30, "M", 0.01), 7);
    EXPECT_EQ(classify(30, "F", 45.0), 7);
    EXPECT_EQ(classify(30, "M", 0.0), 2);
    EXPECT_EQ(classify(30, "M", -0.01), 1);
}

// Every comparison with NaN is false, so NaN passes no threshold test and falls through to class
// 0.
TEST_F(Classification, NotANumberCannotBeClassified)
{
    // With any thresholds every finite value falls in a class; only NaN
    // reaches the final "can't classify".
    EXPECT_EQ(classify(30, "M", std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(ClassificationNames, NamesAndColoursByIndex)
{
    const struct {
        const char *name;
        std::uint32_t rgb;
    } expected[] = {
        {"can't classify", 0x800080}, {"very poor", 0x808080}, {"poor", 0x808000},      {"fair", 0x008000},
        {"average", 0x008080},        {"good", 0x0000FF},      {"very good", 0x000080}, {"excellent", 0x000000},
    };
    // The class index returned by Classify selects both the name and the colour.
    for (int i = 0; i < TTestClassification::kClassCount; ++i) {
        EXPECT_EQ(TTestClassification::ClassName(i), expected[i].name);
        EXPECT_EQ(TTestClassification::ClassColourOf(i).rgb(), expected[i].rgb) << i;
    }
    // Class 5's colour as components equals the packed 0x0000FF.
    EXPECT_EQ(TTestClassification::ClassColourOf(5), (ClassColour{0, 0, 255}));
    // Indexes outside 0..7 (8, -1, 99) get the "can't classify" name and colour.
    EXPECT_EQ(TTestClassification::ClassName(8), "can't classify");
    EXPECT_EQ(TTestClassification::ClassName(-1), "can't classify");
    EXPECT_EQ(TTestClassification::ClassColourOf(99).rgb(), 0x800080u);
}

// --- Loading the generated files -------------------------------------------------

TEST_F(Classification, LoadedTablesEqualTheReference)
{
    // sink.messages must stay empty, which shows a successful Load reports nothing.
    RecordingSink sink;
    ASSERT_TRUE(tables.Load());
    EXPECT_TRUE(sink.messages.empty());
    const Csv csv = readReference("fitness-classes.csv");
    // 32 rows: 16 age bands for each of the two sexes.
    ASSERT_EQ(csv.rows.size(), 32u);
    for (const auto &row : csv.rows) {
        // atoi stops at '-', so "20-24" gives 20, which AgeBand maps to band 4.
        const int band = TTestClassification::AgeBand(std::atoi(row[1].c_str())); // "20-24" -> 20
        ASSERT_GE(band, 0) << row[1];
        // Cells 2..7 of each row hold the six thresholds of that sex and band.
        const auto &thresholds = tables.Thresholds(row[0], band);
        for (int i = 0; i < KadTables::kThresholds; ++i)
            EXPECT_EQ(thresholds[std::size_t(i)], std::atoi(row[std::size_t(2 + i)].c_str())) << row[0] << row[1];
    }
    // Men 20-24 (published): 32, 37, 43, 50, 56, 62.
    EXPECT_EQ(classify(22, "M", 44.0), 4);
    // 44 lies between 43 and 50 and gives class 4. 62 equals t5 and stays in class 6, while 62.01
    // gives 7.
    EXPECT_EQ(classify(22, "M", 62.0), 6);
    EXPECT_EQ(classify(22, "M", 62.01), 7);
    // 31 equals the women's t1, so it stays in class 2.
    EXPECT_EQ(classify(22, "F", 31.0), 2); // women 20-24: 27, 31, ...
}

struct ClassBadFile {
    const char *name;
    bool shortFile; // false: missing
};

class ClassificationReadFailure : public Classification, public ::testing::WithParamInterface<ClassBadFile> {};

// Loading only says whether it worked; the program reports the failure where
// it loads (tests/app: the start of the main window).
TEST_P(ClassificationReadFailure, FailsQuietlyAndKeepsThePreviousTables)
{
    // Fresh copies of the data files, one of which is removed or replaced below.
    DataDirEnv env;
    if (GetParam().shortFile) {
        // 95 of the 96 integers.
        QByteArray text;
        // "40 " repeated 95 times is one integer short of the 96 a class file holds.
        for (int i = 0; i < 95; ++i)
            text += "40 ";
        env.write(GetParam().name, text);
    } else {
        env.remove(GetParam().name);
    }
    RecordingSink sink;
    // The termination flag is cleared first, so the check below reflects only what Load did.
    Notify::clearTermination();
    EXPECT_FALSE(tables.Load());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());
    // Both tables still hold the distinctTable values (420 and 425), even when only one of the two
    // files was bad.
    EXPECT_EQ(tables.Thresholds("M", 4)[0], 420);
    EXPECT_EQ(tables.Thresholds("F", 4)[0], 425);
    EXPECT_EQ(classify(22, "M", 422), 2) << "classified by the tables in use";
}

INSTANTIATE_TEST_SUITE_P(Classification, ClassificationReadFailure,
                         ::testing::Values(ClassBadFile{"Male_class.num", false},
                                           ClassBadFile{"Female_class.num", false},
                                           ClassBadFile{"Male_class.num", true},
                                           ClassBadFile{"Female_class.num", true}));

// A class file that is a FIFO (no writer: its open would block for good) or
// a link to an endless device is an unreadable file like a missing one.
struct ClassSpecialFile {
    const char *name;
    bool fifo; // false: a link to /dev/zero
};

class ClassificationSpecialFile : public Classification, public ::testing::WithParamInterface<ClassSpecialFile> {};

TEST_P(ClassificationSpecialFile, IsAnUnreadableFileAndDoesNotHang)
{
    DataDirEnv env;
    // The path is taken before the shipped file is removed and replaced by a FIFO or a symlink.
    const QString path = env.file(GetParam().name);
    env.remove(GetParam().name);
    // Opening a FIFO for reading blocks while no writer has it open.
    if (GetParam().fifo)
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    RecordingSink sink;
    Notify::clearTermination();
    bool loaded = true;
    // `loaded` starts true, so the EXPECT_FALSE below shows that Load ran and returned false.
    runBounded([&] { loaded = tables.Load(); }, "loading the class tables");
    EXPECT_FALSE(loaded);
    // Nothing reached the sink, so an unreadable special file fails as quietly as a missing one.
    EXPECT_TRUE(sink.texts().empty());
    EXPECT_EQ(tables.Thresholds("M", 4)[0], 420) << "the tables in use stay";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClassificationSpecialFile,
                         ::testing::Values(ClassSpecialFile{"Male_class.num", true},
                                           ClassSpecialFile{"Female_class.num", false}),
                         [](const ::testing::TestParamInfo<ClassSpecialFile> &info) {
                             // The fifo flag differs between the two cases, so each gets its own
                             // readable test name.
                             return std::string(info.param.fifo ? "Fifo" : "LinkToDevZero");
                         });

TEST_F(Classification, AnyWhitespaceSeparatesTheIntegers)
{
    DataDirEnv env;
    QByteArray text;
    // Separators vary: CRLF when i%7 is 0, otherwise a tab when i%3 is nonzero, otherwise three
    // spaces. For example, 0 is followed by CRLF, 1 by a tab and 3 by spaces. Only the men's file
    // is replaced.
    for (int i = 0; i < 96; ++i)
        text += QByteArray::number(i) + (i % 7 == 0 ? "\r\n" : i % 3 ? "\t" : "   ");
    env.write("Male_class.num", text);
    ASSERT_TRUE(tables.Load());
    // Value i is threshold i / 16 of band i % 16.
    EXPECT_EQ(tables.Thresholds("M", 0)[0], 0);
    EXPECT_EQ(tables.Thresholds("M", 15)[0], 15);
    EXPECT_EQ(tables.Thresholds("M", 0)[1], 16);
    EXPECT_EQ(tables.Thresholds("M", 3)[5], 83);
}

} // namespace
