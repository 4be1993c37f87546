// The Astrand estimate.

#include "Astrandcalc.h"
#include "KadReferenceTables.h"
#include "CalcTestSupport.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "ParamNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <memory>
#include <vector>
#include <cstdlib>

using namespace calctest;

namespace {

// The nomogram cell of the reference table (row = heart rate - 118).
float referenceCell(const std::string &sex, int row, int column)
{
    // Each static table is read once per process and shared by every case.
    static const Csv men = readReference("astrand-men.csv");
    static const Csv women = readReference("astrand-women.csv");
    // Only exactly "M" picks the men's table; any other string, lower case or empty included,
    // picks the women's.
    const Csv &table = sex == "M" ? men : women;
    // Skips the first field of each CSV row. at() throws if the row or column lies outside the
    // table.
    return std::strtof(table.rows.at(std::size_t(row)).at(std::size_t(column + 1)).c_str(), nullptr);
}

// --- Row and column selection -------------------------------------------------

struct Cell {
    const char *sex;
    int workload;
    int heartRate;
    // A row of -1 also means the expected table value is 0.
    int row;        // -1: no row, estimate 0
    int column;
    // Needed because the sex string may differ from the table it selects, as "m" does.
    const char *table; // "M" or "F": the table the sex selects
};

// Gives each failing case readable input values in gtest's output.
void PrintTo(const Cell &c, std::ostream *os)
{
    *os << "sex '" << c.sex << "' workload " << c.workload << " HR " << c.heartRate;
}

class AstrandCell : public ::testing::TestWithParam<Cell> {};

TEST_P(AstrandCell, ReadsTheCellOfItsRowAndColumnTimesTheFactor)
{
    const Cell &c = GetParam();
    RecordingSink sink;
    AstrandCalc calc(referenceAstrand(), defaultTableLookup());
    calc.SetPersonData(40, c.sex, 170); // factor row 170: 0.75
    calc.SetTestData(c.workload, c.heartRate);

    // Row is heart rate minus 118; for example, 150 gives row 32.
    EXPECT_EQ(AstrandCalc::RowFor(c.heartRate), c.row);
    EXPECT_EQ(AstrandCalc::ColumnFor(c.sex, c.workload), c.column);
    const double vo2 = calc.CalculateVO2Max();
    // Without a row there is no cell, so the calculator must report a table value of 0.
    const float cell = c.row < 0 ? 0.0f : referenceCell(c.table, c.row, c.column);
    EXPECT_EQ(calc.GetTableValue(), cell);
    // Exact equality holds because the estimate is the same float cell widened to double and times
    // the factor.
    EXPECT_EQ(vo2, 0.75 * double(cell));
    EXPECT_TRUE(sink.messages.empty());
}

// Men's columns step by 150 W from 300 and women's by 75 W. For example, women at 450 W land in
// column (450 - 300) / 75 = 2. Loads below the first column go to column 0, and loads above the
// last go to column 8. "M " with a trailing space selects the women's table, so 1050 W lands in
// their last column.
INSTANTIATE_TEST_SUITE_P(
    Astrand, AstrandCell,
    ::testing::Values(
        // Heart-rate rows: 118..170, nothing outside.
        Cell{"M", 1000, 117, -1, 4, "M"}, Cell{"M", 1000, 118, 0, 4, "M"}, Cell{"M", 1000, 150, 32, 4, "M"},
        Cell{"M", 1000, 170, 52, 4, "M"}, Cell{"M", 1000, 171, -1, 4, "M"}, Cell{"M", 1000, 0, -1, 4, "M"},
        Cell{"F", 600, 220, -1, 4, "F"},
        // Men's columns: 300, 450, ..., 1500.
        Cell{"M", 299, 150, 32, 0, "M"}, Cell{"M", 0, 150, 32, 0, "M"}, Cell{"M", 449, 150, 32, 0, "M"},
        Cell{"M", 450, 150, 32, 1, "M"}, Cell{"M", 1499, 150, 32, 7, "M"}, Cell{"M", 1500, 150, 32, 8, "M"},
        Cell{"M", 2000, 150, 32, 8, "M"},
        // Women's columns: 300, 375, ..., 900.
        Cell{"F", 450, 150, 32, 2, "F"}, Cell{"F", 374, 150, 32, 0, "F"}, Cell{"F", 375, 150, 32, 1, "F"},
        Cell{"F", 899, 150, 32, 7, "F"}, Cell{"F", 900, 150, 32, 8, "F"}, Cell{"F", 1050, 150, 32, 8, "F"},
        // Only "M" selects the men's table.
        Cell{"m", 450, 150, 32, 2, "F"}, Cell{"", 450, 150, 32, 2, "F"}, Cell{"M ", 1050, 130, 12, 8, "F"}));

// --- Correction factor -----------------------------------------------------------

struct FactorCase {
    const char *what;
    int maxHeartRate;
    double factor;
};

class AstrandFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(AstrandFactor, FollowsTheRowOrTheFallbacks)
{
    const FactorCase &c = GetParam();
    AstrandCalc calc(referenceAstrand(), defaultTableLookup());
    calc.SetPersonData(40, "M", c.maxHeartRate);
    calc.SetTestData(900, 150);
    const double vo2 = calc.CalculateVO2Max();
    EXPECT_EQ(calc.GetCorrelationFactor(), c.factor);
    // Heart rate 150 at 900 W gives row 32 and column 4, so the estimate is the factor times that
    // cell.
    EXPECT_EQ(vo2, c.factor * double(referenceCell("M", 32, 4)));
}

// Rows 141, 170, 200 and 221 hold factors. A missing rate above 221 takes 1.13, one below 141
// takes 0.58, and one in between takes 1.0.
INSTANTIATE_TEST_SUITE_P(
    Astrand, AstrandFactor,
    ::testing::Values(FactorCase{"row 170", 170, 0.75}, FactorCase{"row 141", 141, 0.58},
                      FactorCase{"row 221", 221, 1.13}, FactorCase{"row 200", 200, 1.03},
                      FactorCase{"no row above 221", 222, 1.13}, FactorCase{"no row below 141", 140, 0.58},
                      FactorCase{"no row 141..221", 180, 1.0}, FactorCase{"no row 142", 142, 1.0},
                      FactorCase{"no row 220", 220, 1.0}, FactorCase{"no row 0", 0, 0.58}),
    NameByWhat());

TEST(AstrandFactorLookup, ARowHoldingMinusOneIsLikeNoRow)
{
    // A stored factor of -1 counts as no row. At 150, inside the range, this gives 1.0; at 230,
    // above it, 1.13.
    AstrandCalc calc(referenceAstrand(), tableLookup({{150, {70, -1.0}}, {230, {1, -1.0}}}));
    calc.SetTestData(900, 150);
    calc.SetPersonData(40, "M", 150);
    calc.CalculateVO2Max();
    EXPECT_EQ(calc.GetCorrelationFactor(), 1.0);
    calc.SetPersonData(40, "M", 230);
    calc.CalculateVO2Max();
    EXPECT_EQ(calc.GetCorrelationFactor(), 1.13);
}

TEST(AstrandFactorLookup, ALookupThatCannotRunLeavesFactorZero)
{
    // Both a lookup that reports failure and an empty function give factor 0. The table cell is
    // still read, so only the estimate drops to 0.
    for (const HrFactorLookup &lookup : {failingLookup(), HrFactorLookup{}}) {
        AstrandCalc calc(referenceAstrand(), lookup);
        calc.SetPersonData(40, "M", 180);
        calc.SetTestData(900, 150);
        EXPECT_EQ(calc.CalculateVO2Max(), 0.0);
        EXPECT_EQ(calc.GetCorrelationFactor(), 0.0);
        EXPECT_EQ(calc.GetTableValue(), referenceCell("M", 32, 4));
    }
}

TEST(AstrandFactorLookup, TheLookupIsAskedWithThePersonsMaximumHeartRate)
{
    int asked = -1;
    // The lookup takes its arguments by reference. Only the maximum heart rate it receives is
    // checked here.
    AstrandCalc calc(referenceAstrand(), [&asked](int &maxHr, int &age, double &factor) {
        asked = maxHr;
        age = -1;
        factor = -1.0;
        return true;
    });
    calc.SetPersonData(33, "F", 187);
    calc.SetTestData(600, 140);
    calc.CalculateVO2Max();
    EXPECT_EQ(asked, 187);
}

// Two data managers over two files whose factor tables differ, in one
// process: each calculator takes the factor of the manager it was given.
TEST(AstrandFactorLookup, EachCalculatorAsksTheDataManagerItWasGiven)
{
    // The working manager has no file: a factor from it would be 0.
    ASSERT_EQ(CKadBDataManager::Instance().GetDatabase(), nullptr);
    QTemporaryDir dir;
    const struct {
        const char *file;
        const char *change; // the factor row of 170 bpm in this file
        double factor;
    } files[] = {
        {"/first.s3db", nullptr, 0.75},
        {"/second.s3db", "UPDATE Korvel725HrFactor SET Factor = 0.5 WHERE MaxHR = 170", 0.5},
    };
    std::vector<std::unique_ptr<CKadBDataManager>> managers;
    for (const auto &f : files) {
        // Each manager owns its own database, opened on its own file in the temporary directory.
        auto db = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
        ASSERT_TRUE(db->Open((dir.path() + QString::fromLatin1(f.file)).toStdString()));
        // The manager writes the table's default rows into a new file.
        managers.push_back(std::make_unique<CKadBDataManager>(std::move(db)));
        if (f.change) {
            // Only the second file's factor for 170 bpm changes, to 0.5.
            ASSERT_TRUE(managers.back()->GetDatabase()->Exec(f.change));
        }
    }
    std::vector<double> estimates;
    for (std::size_t i = 0; i < managers.size(); ++i) {
        // Each calculator gets the lookup of its own manager, not of the shared instance.
        AstrandCalc calc(referenceAstrand(), managers[i]->HrFactorLookup());
        calc.SetPersonData(50, "M", 170);
        calc.SetTestData(900, 150);
        estimates.push_back(calc.CalculateVO2Max());
        EXPECT_EQ(calc.GetCorrelationFactor(), files[i].factor) << files[i].file;
        EXPECT_DOUBLE_EQ(estimates.back(), files[i].factor * calc.GetTableValue()) << files[i].file;
    }
    ASSERT_GT(estimates[1], 0.0);
    // Same inputs and the same table cell, so the estimates differ only by the ratio of the
    // factors.
    EXPECT_DOUBLE_EQ(estimates[0] / estimates[1], 0.75 / 0.5);
}

// --- Worked example and tables -----------------------------------------------------

TEST(AstrandCalcExample, ManAt1000WithHeartRate150AndNoFactorRowAbove221)
{
    // A maximum heart rate of 230 has no row and lies above 221, so the factor is 1.13. At 1000 W,
    // (1000 - 300) / 150 rounds down to column 4.
    AstrandCalc calc(referenceAstrand(), defaultTableLookup());
    calc.SetPersonData(25, "M", 230);
    calc.SetTestData(1000, 150);
    const double vo2 = calc.CalculateVO2Max();
    EXPECT_EQ(calc.GetCorrelationFactor(), 1.13);
    // Column 4 (900), row 32: 3.2 l/min in the published nomogram.
    EXPECT_EQ(calc.GetTableValue(), 3.2f);
    EXPECT_EQ(vo2, 1.13 * double(3.2f));
}

TEST(AstrandCalcExample, PublishedCellsReadBack)
{
    AstrandCalc calc(referenceAstrand(), defaultTableLookup());
    // 195 has no row but lies between 141 and 221, so the factor is 1.0 and the estimate equals
    // the cell.
    calc.SetPersonData(25, "M", 195); // factor 1.00
    // 600 W gives column 2 and heart rate 145 gives row 27.
    calc.SetTestData(600, 145);
    EXPECT_EQ(calc.CalculateVO2Max(), double(2.4f));
    calc.SetTestData(900, 150);
    EXPECT_EQ(calc.CalculateVO2Max(), double(3.2f));
}

TEST(AstrandCalcTables, EveryCellOfBothGeneratedTablesEqualsTheReference)
{
    KadReferenceTables tables;
    // The tables come from the installed data files, not from the reference CSVs they are compared
    // with.
    ASSERT_TRUE(tables.Load());
    AstrandCalc calc(tables.Astrand(), defaultTableLookup());
    for (const char *sex : {"M", "F"}) {
        const auto &loads = AstrandCalc::WorkloadsFor(sex);
        for (int row = 0; row < KadTables::kAstrandRows; ++row)
            for (int column = 0; column < KadTables::kAstrandColumns; ++column) {
                calc.SetPersonData(25, sex, 195);
                // Each column's own workload and each row's heart rate reach every cell exactly
                // once.
                calc.SetTestData(loads[std::size_t(column)], KadTables::kAstrandFirstHr + row);
                ASSERT_EQ(calc.CalculateVO2Max(), double(referenceCell(sex, row, column)))
                    << sex << " row " << row << " column " << column;
            }
    }
}

TEST(AstrandCalcTables, CalculationsDependOnlyOnTheLastValues)
{
    AstrandCalc calc(referenceAstrand(), defaultTableLookup());
    calc.SetPersonData(25, "M", 170);
    calc.SetTestData(900, 150);
    const double first = calc.CalculateVO2Max();
    // Heart rate 117 lies below the first row, so the estimate is 0. Setting 150 again restores
    // the first result, so no earlier input is remembered.
    calc.SetTestData(900, 117);
    EXPECT_EQ(calc.CalculateVO2Max(), 0.0);
    calc.SetTestData(900, 150);
    EXPECT_EQ(calc.CalculateVO2Max(), first);
}

} // namespace
