// The reference tables: loaded in one go from the seven data files, or made
// by hand; loading shows nothing and says what went wrong.

#include "CalcTestSupport.h"
#include "Classification.h"
#include "KadReferenceTables.h"
#include "ParamNames.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

using namespace calctest;

namespace {

// Tables that differ from the shipped ones in every part.
KadReferenceTables handMade()
{
    // Every part gets a value unlike the shipped data, so a test can tell which tables are in use.
    AstrandTables astrand;
    astrand.men.fill(9.5f);
    astrand.women.fill(8.5f);
    astrand.factors.fill(2.0f);
    WhoWorkloadTables::Values who{};
    who.fill(7);
    KadClassTables::Table classes{};
    // Each age band's thresholds are 1..6 for both sexes.
    for (auto &row : classes)
        row = {1, 2, 3, 4, 5, 6};
    // The same WHO values and class rows are used for both sexes.
    return KadReferenceTables(astrand, WhoWorkloadTables(who, who), KadClassTables(classes, classes));
}

TEST(ReferenceTables, LoadReadsEveryPartFromTheShippedFiles)
{
    DataDirEnv env;
    RecordingSink sink;
    // Starting from hand-made tables means Load must overwrite every part for the checks below to
    // pass.
    KadReferenceTables tables = handMade();
    const KadStatus status = tables.Load();
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(sink.messages.empty());

    EXPECT_EQ(tables.Astrand().men, referenceAstrand().men);
    EXPECT_EQ(tables.Astrand().women, referenceAstrand().women);
    EXPECT_EQ(tables.Astrand().factors, referenceAstrand().factors);
    WhoPowerRanges ranges{};
    // Men, age 40, 70 kg: the ranges come from the shipped whomenpar.bin.
    ASSERT_TRUE(tables.Who().Lookup("M", 40, 70.0f, ranges));
    EXPECT_EQ(ranges[0].low, 65);
    EXPECT_EQ(ranges[2].high, 155);
    // Men 20-24 (band 4): "very poor" below 32, per fitness-classes.csv.
    const Csv csv = readReference("fitness-classes.csv");
    for (const auto &row : csv.rows) {
        // Band 4 is the "20-24" row.
        if (row[0] == "M" && row[1] == "20-24") {
            EXPECT_EQ(tables.Classes().Thresholds("M", 4)[0], std::atoi(row[2].c_str()));
        }
    }
}

TEST(ReferenceTables, CalculatorsOnTablesMadeByHandUseThem)
{
    const KadReferenceTables tables = handMade();
    // The lookup gives factor 0.75 for maximum heart rate 170.
    AstrandCalc astrand(tables.Astrand(), tableLookup({{170, {50, 0.75}}}));
    astrand.SetPersonData(40, "M", 170);
    astrand.SetTestData(900, 150);
    // The table value reads 0 at this point, before CalculateVO2Max has run.
    EXPECT_EQ(astrand.GetTableValue(), 0.0f);
    // Every cell holds 9.5, so the result is 0.75 × 9.5 = 7.125, exactly as a double.
    EXPECT_EQ(astrand.CalculateVO2Max(), 0.75 * double(9.5f));
    astrand.SetPersonData(40, "F", 170);
    EXPECT_EQ(astrand.CalculateVO2Max(), 0.75 * double(8.5f));

    WhoPowerRanges ranges{};
    // Every WHO value is 7, so both ends of the range are 7.
    ASSERT_TRUE(tables.Who().Lookup("F", 60, 50.0f, ranges));
    EXPECT_EQ(ranges[1].low, 7);
    EXPECT_EQ(ranges[1].high, 7);

    TTestClassification classes(tables.Classes());
    classes.SetPersonData(22, "F");
    // With thresholds 1..6, 0.5 falls below t0 and gives 1, and 6.5 passes t5 and gives 7.
    EXPECT_EQ(classes.Classify(0.5), 1);
    EXPECT_EQ(classes.Classify(6.5), 7);
}

TEST(ReferenceTables, NothingLoadedIsAllZerosAndFindsNoWorkloads)
{
    // Nothing loaded: nomograms and thresholds read 0, and WHO lookups find nothing.
    const KadReferenceTables tables;
    AstrandCalc astrand(tables.Astrand(), tableLookup({{170, {50, 0.75}}}));
    astrand.SetPersonData(40, "M", 170);
    astrand.SetTestData(900, 150);
    EXPECT_EQ(astrand.CalculateVO2Max(), 0.0);
    WhoPowerRanges ranges{};
    EXPECT_FALSE(tables.Who().Lookup("M", 40, 70.0f, ranges));
    EXPECT_EQ(tables.Classes().Thresholds("M", 4)[5], 0);
}

struct BadFile {
    const char *what;
    const char *name;
    bool shortFile; // false: missing
};

class ReferenceTablesReadFailure : public ::testing::TestWithParam<BadFile> {};

// A file that is missing or holds less than its table: the problem comes back
// for the caller to tell, nothing is shown, nothing asks the program to end,
// and the tables stay as they were.
TEST_P(ReferenceTablesReadFailure, ReturnsTheProblemAndKeepsTheTables)
{
    const BadFile &bad = GetParam();
    DataDirEnv env;
    // A missing file, or a short one: text .num files get 95 integers, and binary files lose their
    // last byte.
    if (!bad.shortFile) {
        env.remove(bad.name);
    } else if (QByteArray(bad.name).endsWith(".num")) {
        QByteArray text; // 95 of the 96 integers
        for (int i = 0; i < 95; ++i)
            text += "40 ";
        env.write(bad.name, text);
    } else {
        env.truncate(bad.name, QFile(env.file(bad.name)).size() - 1);
    }
    RecordingSink sink;
    Notify::clearTermination();

    KadReferenceTables tables = handMade();
    const KadStatus status = tables.Load();
    ASSERT_FALSE(status.ok());
    // The problem is returned with this text, an Error icon and an empty caption. Nothing is shown
    // and nothing ends the program.
    EXPECT_EQ(status.problem().text, "Unable to read from data files. Application will be terminated.");
    EXPECT_EQ(status.problem().icon, Notify::Icon::Error);
    EXPECT_EQ(status.problem().caption, "");
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());

    // All hand-made values survive. Load replaces no part when any file fails, so even a bad
    // Female_class.num leaves the men's nomogram at 9.5.
    EXPECT_EQ(tables.Astrand().men[0], 9.5f);
    EXPECT_EQ(tables.Astrand().factors[6], 2.0f);
    WhoPowerRanges ranges{};
    ASSERT_TRUE(tables.Who().Lookup("M", 40, 70.0f, ranges));
    EXPECT_EQ(ranges[0].low, 7);
    EXPECT_EQ(tables.Classes().Thresholds("F", 15)[5], 6);
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, ReferenceTablesReadFailure,
    ::testing::Values(BadFile{"women_astrand_missing", "womenAstrand.bin", false},
                      BadFile{"women_astrand_short", "womenAstrand.bin", true},
                      BadFile{"men_astrand_missing", "menAstrand.bin", false},
                      BadFile{"men_astrand_short", "menAstrand.bin", true},
                      BadFile{"factors_missing", "heartRateFactorAstrand.bin", false},
                      BadFile{"factors_short", "heartRateFactorAstrand.bin", true},
                      BadFile{"who_men_missing", "whomenpar.bin", false},
                      BadFile{"who_men_short", "whomenpar.bin", true},
                      BadFile{"who_women_missing", "whowomenpar.bin", false},
                      BadFile{"who_women_short", "whowomenpar.bin", true},
                      BadFile{"male_class_missing", "Male_class.num", false},
                      BadFile{"male_class_short", "Male_class.num", true},
                      BadFile{"female_class_missing", "Female_class.num", false},
                      BadFile{"female_class_short", "Female_class.num", true}),
    NameByWhat());

TEST(ReferenceTables, LongerFilesAreReadForWhatTheTablesNeed)
{
    DataDirEnv env;
    // 40 zero bytes, 12 more than the 28 the seven factors need.
    env.write("heartRateFactorAstrand.bin", QByteArray(40, '\0'));
    KadReferenceTables tables;
    EXPECT_TRUE(tables.Load().ok());
    // Only the first 28 bytes are used, so the factors are 0 and the load still succeeds; the
    // other files are read as shipped.
    EXPECT_EQ(tables.Astrand().factors[0], 0.0f);
    EXPECT_EQ(tables.Astrand().men, referenceAstrand().men);
}

} // namespace
