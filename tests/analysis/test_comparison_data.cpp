/*
 * Tests the comparison data without windows. CKadComparison's statistics, least-squares trend, row
 * removal and report records are checked on rows built directly as values. Then rows are collected
 * from the data manager for a person, a group or a container, including which tests are left out.
 * Finally, CompareMenu's item texts and its tag encoding are checked. Parameterised suites run the
 * table-driven cases, each named by its title.
 */
#include "CompareFixture.h"

#include "Comparemenu.h"
#include "KadProblem.h"
#include "ResultFormat.h"

#include <QFile>

#include <algorithm>

#include <numeric>

namespace {

// ---- statistics, removal and report records on rows given as values

ComparisonRow row(double perKg, TDateTime date, const char *name = "Eva Aho")
{
    // Builds a row from a per-kg value. VO2 is perKg × 0.07 (40 gives 2.8), with sex F and age 30,
    // so only the value, date and name vary.
    return {QString::fromLatin1(name), date, perKg * 0.07, perKg, "F", 30};
}

TDateTime at(int y, int m, int d, int h = 10, int min = 0, int s = 0)
{
    // The time defaults to 10:00:00, so a date-only call still has a full timestamp.
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

// bestRow and worstRow are 1-based, like the statistics they are checked against.
struct StatisticsCase {
    const char *title;
    std::vector<double> values;
    int bestRow;
    int worstRow;
};

class ComparisonStatisticsTest : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(ComparisonStatisticsTest, BestAndWorstAreTheFirstOfEqualValuesAndTheAverageIsTheMean)
{
    const StatisticsCase &c = GetParam();
    CKadComparison cmp(TestKind::Astrand);
    // Dates out of order, so that the range is not simply the first and last row.
    std::vector<TDateTime> dates;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // Day 10 - (i·3 mod 7) at hour 8 + i gives March 10, 7, 4 and 8 for i = 0..3. The earliest
        // date is row 3 and the latest is row 1.
        dates.push_back(at(2024, 3, 10 - static_cast<int>(i * 3 % 7), 8 + static_cast<int>(i)));
        cmp.AddRow(row(c.values[i], dates.back()));
    }
    const ComparisonStatistics s = cmp.Statistics();
    EXPECT_EQ(s.Count, static_cast<int>(c.values.size()));
    EXPECT_EQ(s.BestRow, c.bestRow);
    EXPECT_EQ(s.WorstRow, c.worstRow);
    EXPECT_EQ(s.Best, c.values[static_cast<std::size_t>(c.bestRow - 1)]);
    EXPECT_EQ(s.Worst, c.values[static_cast<std::size_t>(c.worstRow - 1)]);
    EXPECT_EQ(s.BestDate, dates[static_cast<std::size_t>(c.bestRow - 1)]);
    EXPECT_EQ(s.WorstDate, dates[static_cast<std::size_t>(c.worstRow - 1)]);
    EXPECT_DOUBLE_EQ(s.Average, std::accumulate(c.values.begin(), c.values.end(), 0.0) / c.values.size());
    EXPECT_EQ(s.From, *std::min_element(dates.begin(), dates.end()));
    EXPECT_EQ(s.To, *std::max_element(dates.begin(), dates.end()));
}

// Ties take the first row. In ThreeAstrand, 45.7 appears at rows 2 and 3, so the best is row 2. In
// WorstLast, 30.5 appears at rows 2 and 4, so the worst is row 2.
INSTANTIATE_TEST_SUITE_P(Cases, ComparisonStatisticsTest,
                         ::testing::Values(StatisticsCase{"ThreeAstrand", {40.2, 45.7, 45.7}, 2, 1},
                                           StatisticsCase{"OneRow", {38.0}, 1, 1},
                                           StatisticsCase{"AllEqual", {41.0, 41.0, 41.0}, 1, 1},
                                           StatisticsCase{"WorstLast", {50.0, 30.5, 52.3, 30.5}, 3, 2}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST(ComparisonStatisticsText, ThreeAstrandTestsShowTheAverageWithTwoDecimals)
{
    CKadComparison cmp(TestKind::Astrand);
    for (double v : {40.2, 45.7, 45.7})
        cmp.AddRow(row(v, at(2024, 1, 1)));
    // (40.2 + 45.7 + 45.7) / 3 = 43.8666… shows as 43.87. The best value, 45.7, keeps its trailing
    // zero as 45.70.
    EXPECT_EQ(ResultFormat::fixed(cmp.Statistics().Average), "43.87");
    EXPECT_EQ(ResultFormat::fixed(cmp.Statistics().Best), "45.70");
    EXPECT_EQ(ResultFormat::fixed(cmp.Statistics().Worst), "40.20");
}

TEST(ComparisonTrend, TheLeastSquaresLineRunsThroughPointsOnALineAndLevelThroughOne)
{
    // The trend's x is the 1-based row number. A single row gives slope 0 and the level of its
    // value.
    CKadComparison cmp(TestKind::WHO);
    cmp.AddRow(row(37.5, at(2024, 1, 1)));
    EXPECT_EQ(cmp.TrendLine().Slope, 0.0);
    EXPECT_DOUBLE_EQ(cmp.TrendLine().At(5), 37.5);
    // Points on y = 2x + 35.5, then one pair either side of the line.
    for (int x = 2; x <= 4; ++x)
        cmp.AddRow(row(2.0 * x + 35.5, at(2024, 1, x)));
    EXPECT_DOUBLE_EQ(cmp.TrendLine().Slope, 2.0);
    EXPECT_DOUBLE_EQ(cmp.TrendLine().Intercept, 35.5);
    // Rows 5 and 6 sit one above and one below the line, so the fit is no longer exact and only
    // the least-squares conditions can be checked.
    cmp.AddRow(row(2.0 * 5 + 35.5 + 1, at(2024, 1, 5)));
    cmp.AddRow(row(2.0 * 6 + 35.5 - 1, at(2024, 1, 6)));
    const ComparisonLine l = cmp.TrendLine();
    double residual = 0, weighted = 0;
    // For a least-squares line, the residuals sum to zero and so do the residuals weighted by x.
    for (int i = 0; i < cmp.Count(); ++i) {
        const double e = cmp.Rows()[static_cast<std::size_t>(i)].VO2PerKg - l.At(i + 1);
        residual += e;
        weighted += e * (i + 1);
    }
    EXPECT_NEAR(residual, 0, 1e-9) << "normal equations hold";
    EXPECT_NEAR(weighted, 0, 1e-9);
}

// remove is a 1-based row. message is null when the removal is allowed, and otherwise it is the
// refusal text.
struct RemovalCase {
    const char *title;
    int rows;
    int remove;
    std::vector<std::string> left;
    const char *message;
};

class ComparisonRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(ComparisonRemovalTest, RowsLeaveInOrderButNeverTheLastOne)
{
    const RemovalCase &c = GetParam();
    RecordingSink sink;
    CKadComparison cmp(TestKind::Astrand);
    const char *names[] = {"A A", "B B", "C C"};
    for (int i = 0; i < c.rows; ++i)
        cmp.AddRow(row(40 + i, at(2024, 1, 1 + i), names[i]));
    // RemoveRow returns the refusal as a problem instead of showing it, so nothing reaches the
    // sink until Notify::show is called.
    const KadExpected<bool> removed = cmp.RemoveRow(c.remove);
    // A removal counts as done only when the result is ok and holds true.
    EXPECT_EQ(removed.ok() && *removed, c.message == nullptr);
    std::vector<std::string> left;
    for (const auto &r : cmp.Rows())
        left.push_back(r.Name.toStdString());
    EXPECT_EQ(left, c.left);
    // The refusal is handed back; the comparison window shows it.
    EXPECT_TRUE(sink.messages.empty());
    if (!removed)
        Notify::show(removed.problem());
    if (c.message) {
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.message);
        EXPECT_EQ(sink.messages[0].caption, Notify::applicationTitle());
        EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    } else {
        EXPECT_TRUE(sink.messages.empty());
    }
}

// Removing from zero rows and removing the last of one row are both refused, and the one row is
// kept. Removing row 1 of two leaves B B, and removing row 2 of three leaves A A and C C.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonRemovalTest,
    ::testing::Values(RemovalCase{"Nothing", 0, 1, {}, "There is nothing to remove!"},
                      RemovalCase{"LastOne", 1, 1, {"A A"}, "Cannot remove all tests!"},
                      RemovalCase{"TwoToOne", 2, 1, {"B B"}, nullptr},
                      RemovalCase{"MiddleOfThree", 3, 2, {"A A", "C C"}, nullptr}),
    [](const auto &info) { return std::string(info.param.title); });

TEST(ComparisonReportRecords, OneRecordPerRowInRowOrderWithTheListDate)
{
    CKadComparison cmp(TestKind::YMCA);
    cmp.AddRow(row(41.25, at(2024, 2, 3, 9, 5, 7), "Eva Aho"));
    cmp.AddRow(row(38.5, at(2023, 11, 12, 14, 30, 0), "Jan Ek"));
    // Both report builders give one record per row in row order, with the date as list text.
    const auto group = cmp.MakeComparisonData();
    const auto person = cmp.MakePersonComparisonData();
    ASSERT_EQ(group.size(), 2u);
    ASSERT_EQ(person.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const ComparisonRow &r = cmp.Rows()[i];
        EXPECT_EQ(group[i].Name, r.Name);
        EXPECT_EQ(group[i].DateText, KadDateTime::listDateTime(r.Date));
        EXPECT_EQ(group[i].VO2, r.VO2);
        EXPECT_EQ(group[i].VO2PerKg, r.VO2PerKg);
        EXPECT_EQ(person[i].DateText, group[i].DateText);
        EXPECT_EQ(person[i].VO2PerKg, r.VO2PerKg);
    }
    // List dates use leading zeros, unlike the windows' short dates (9.1.2023).
    EXPECT_EQ(group[0].DateText, QStringLiteral("03.02.2024  09:05:07")) << "leading zeros, two blanks";
}

// ---- collecting rows from the data manager

class ComparisonCollect : public CompareFixture {};

TEST_F(ComparisonCollect, APersonsAstrandTestsGiveOneRowEachInTheDataManagersOrder)
{
    // Only Eva's three Astrand tests count. Her WHO test and Jan's Astrand test must not appear.
    const std::vector<int> ids{astrand(eva, day(2024, 3, 1), 150), astrand(eva, day(2023, 1, 9), 135, 64),
                               astrand(eva, day(2024, 9, 2), 128, 66)};
    who(eva, day(2024, 1, 1), 140);
    astrand(jan, day(2024, 1, 1), 140);
    CKadComparison cmp(TestKind::Astrand);
    // CollectPerson returns the number of rows it added.
    EXPECT_EQ(cmp.CollectPerson(dm(), classes()->Astrand(), eva->GetID()), 3);
    EXPECT_EQ(keys(cmp.Rows()), expectedKeys(TestKind::Astrand, ids));
    // Rows name the person first name first, while the menus use surname first ("Aho Eva").
    EXPECT_EQ(cmp.Rows()[0].Name, QStringLiteral("Eva Aho")) << "first name first";
    EXPECT_EQ(cmp.Rows()[0].Age, 33);
    EXPECT_GT(cmp.Rows()[0].VO2PerKg, 0) << "the fixture's inputs have an estimate";
    EXPECT_EQ(cmp.TypeWord(), QStringLiteral("Astrand"));
}

struct LeftOutCase {
    const char *title;
    TestKind kind;
    // Stores one test of the kind that must be left out.
    std::function<int(CompareFixture &, const CKadPerson *)> store;
};

// The table's lambdas live outside the fixture and cannot call its protected helpers. These static
// functions cast the fixture reference back to ComparisonLeftOut, which it is when *this is
// passed, and call the helpers for them.
class ComparisonLeftOut : public ComparisonCollect, public ::testing::WithParamInterface<LeftOutCase> {
public:
    // Friends of the fixture's helpers for the table below.
    static int astrandOf(CompareFixture &f, const CKadPerson *p, int hr, double weight)
    {
        return static_cast<ComparisonLeftOut &>(f).astrand(p, day(2024, 5, 5), hr, weight);
    }
    static int whoOf(CompareFixture &f, const CKadPerson *p, int rate3, double weight)
    {
        return static_cast<ComparisonLeftOut &>(f).who(p, day(2024, 5, 5), rate3, weight);
    }
    static int ymcaOf(CompareFixture &f, const CKadPerson *p, int rate2, int rate3, double weight)
    {
        return static_cast<ComparisonLeftOut &>(f).ymca(p, day(2024, 5, 5), rate2, rate3, weight);
    }
};

TEST_P(ComparisonLeftOut, ATestWithoutAUsableEstimateHasNoRowAndNoMessage)
{
    const LeftOutCase &c = GetParam();
    // One good test of the kind first.
    const int good = c.kind == TestKind::Astrand ? astrand(eva, day(2024, 1, 1), 140)
                     : c.kind == TestKind::WHO   ? who(eva, day(2024, 1, 1), 150)
                                          : ymca(eva, day(2024, 1, 1), 130, 160);
    ASSERT_TRUE(expectedRow(c.kind, good).has_value());
    c.store(*this, eva);
    CKadComparison cmp(c.kind);
    // Only the good test gives a row, so the count is 1.
    EXPECT_EQ(cmp.CollectPerson(dm(), classes()->Astrand(), eva->GetID()), 1);
    EXPECT_EQ(keys(cmp.Rows()), expectedKeys(c.kind, {good}));
    // Leaving a test out shows no message and asks for no termination.
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());
}

// Each zero-weight case repeats the good inputs of its kind (140, 150, and 130/160), so only the
// weight differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonLeftOut,
    ::testing::Values(
        LeftOutCase{"YmcaMaximumWorkloadOutOfRange", TestKind::YMCA,
                    [](CompareFixture &f, const CKadPerson *p) { return ComparisonLeftOut::ymcaOf(f, p, 96, 97, 70); }},
        LeftOutCase{"WhoWithoutEstimate", TestKind::WHO,
                    [](CompareFixture &f, const CKadPerson *p) { return ComparisonLeftOut::whoOf(f, p, 110, 70); }},
        LeftOutCase{"AstrandWeightZero", TestKind::Astrand,
                    [](CompareFixture &f, const CKadPerson *p) { return ComparisonLeftOut::astrandOf(f, p, 140, 0); }},
        LeftOutCase{"WhoWeightZero", TestKind::WHO,
                    [](CompareFixture &f, const CKadPerson *p) { return ComparisonLeftOut::whoOf(f, p, 150, 0); }},
        LeftOutCase{"YmcaWeightZero", TestKind::YMCA,
                    [](CompareFixture &f, const CKadPerson *p) { return ComparisonLeftOut::ymcaOf(f, p, 130, 160, 0); }}),
    [](const auto &info) { return std::string(info.param.title); });

TEST_F(ComparisonCollect, AnAstrandHeartRateOutsideTheNomogramGivesARowWithZero)
{
    // Unlike the left-out cases, the heart rate of 175 keeps its row, with VO2 and the per-kg
    // value both zero.
    astrand(eva, day(2024, 1, 1), 175);
    CKadComparison cmp(TestKind::Astrand);
    ASSERT_EQ(cmp.CollectPerson(dm(), classes()->Astrand(), eva->GetID()), 1);
    EXPECT_EQ(cmp.Rows()[0].VO2, 0.0);
    EXPECT_EQ(cmp.Rows()[0].VO2PerKg, 0.0);
}

TEST_F(ComparisonCollect, AGroupGivesItsPersonsInTheGroupsOrderAndNoOneElse)
{
    CKadGroup *other = addGroup("Swimmers");
    CKadPerson *outsider = person(other, "Berg", "Ola", "M", born(1980));
    const int e1 = who(eva, day(2024, 1, 1), 150), e2 = who(eva, day(2024, 2, 1), 145);
    const int j1 = who(jan, day(2023, 1, 1), 155);
    who(outsider, day(2024, 1, 1), 150);
    std::vector<RowKey> expected;
    // The expected keys follow the group's member order, not the test dates.
    for (const CKadPerson &p : g->GetMembers()) {
        const auto part = expectedKeys(TestKind::WHO, p.GetID() == eva->GetID() ? std::vector<int>{e1, e2}
                                                                           : std::vector<int>{j1});
        expected.insert(expected.end(), part.begin(), part.end());
    }
    CKadComparison cmp(TestKind::WHO);
    // Ola's test is in another group, so the three rows are Eva's two and Jan's one.
    EXPECT_EQ(cmp.CollectGroup(dm(), classes()->Astrand(), g->GetID()), 3);
    EXPECT_EQ(keys(cmp.Rows()), expected);
}

TEST_F(ComparisonCollect, AContainerComparedAsWhoGivesItsWhoEntriesInContainerOrder)
{
    CKadTestContainer c;
    const int w1 = who(jan, day(2024, 1, 1), 150);
    const int w2 = who(eva, day(2022, 1, 1), 145);
    const int w3 = who(jan, day(2023, 1, 1), 155);
    const int gone = who(eva, day(2021, 1, 1), 150);
    // Astrand entries are skipped when comparing WHO, and the deleted test's entry gives no row
    // and no error.
    c.Add(TestKind::Astrand, astrand(eva, day(2024, 1, 1), 140));
    c.Add(TestKind::WHO, w1);
    c.Add(TestKind::WHO, gone);
    c.Add(TestKind::Astrand, astrand(jan, day(2024, 1, 1), 140));
    c.Add(TestKind::WHO, w2);
    c.Add(TestKind::WHO, w3);
    ASSERT_TRUE(dm().RemoveTestOfKind(TestKind::WHO, gone, dm().FindTestOfKind(TestKind::WHO, gone)->GetCreated()));
    CKadComparison cmp(TestKind::WHO);
    EXPECT_EQ(cmp.CollectContainer(dm(), classes()->Astrand(), c.Entries()), 3);
    // Container order is kept, even though w2 is older than w1 and belongs to another person.
    EXPECT_EQ(keys(cmp.Rows()), expectedKeys(TestKind::WHO, {w1, w2, w3}));
}

// The nomograms come from the tables the comparison is given (the program's,
// read at start-up): no data file is read while collecting.
TEST_F(ComparisonCollect, TheAstrandRowsComeFromTheTablesGivenNotFromTheFiles)
{
    who(eva, day(2024, 1, 1), 150);
    const int id = astrand(eva, day(2024, 1, 1), 140);
    // With the women's Astrand data file deleted, collecting must still work, because the tables
    // are passed in.
    ASSERT_TRUE(QFile::remove(AppPaths::programDir() + QStringLiteral("/womenAstrand.bin")));
    CKadComparison whoCmp(TestKind::WHO);
    EXPECT_EQ(whoCmp.CollectPerson(dm(), classes()->Astrand(), eva->GetID()), 1);

    CKadComparison astrandCmp(TestKind::Astrand);
    ASSERT_EQ(astrandCmp.CollectPerson(dm(), classes()->Astrand(), eva->GetID()), 1);
    const std::optional<ComparisonRow> expected = expectedRow(TestKind::Astrand, id);
    ASSERT_TRUE(expected);
    EXPECT_GT(astrandCmp.Rows()[0].VO2, 0.0);
    EXPECT_EQ(astrandCmp.Rows()[0].VO2, expected->VO2);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());

    // With empty tables, the Astrand row is still kept, but with VO2 0, as for a heart rate
    // outside the nomogram.
    const KadReferenceTables nothingLoaded;
    CKadComparison zeroCmp(TestKind::Astrand);
    ASSERT_EQ(zeroCmp.CollectPerson(dm(), nothingLoaded.Astrand(), eva->GetID()), 1);
    EXPECT_EQ(zeroCmp.Rows()[0].VO2, 0.0);
}

// ---- the comparison menus

class CompareMenus : public ComparisonCollect {};

// Menu items are reduced to text and tag pairs so that whole menus compare in one expectation.
std::vector<std::pair<std::string, int>> flat(const std::vector<CompareMenuItem> &items)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto &i : items)
        out.emplace_back(i.Text.toStdString(), i.Tag);
    return out;
}

TEST_F(CompareMenus, EmptyCasesGiveTheirSingleItem)
{
    using Items = std::vector<std::pair<std::string, int>>;
    // Each empty case gives a single item with tag -1, which opens nothing.
    EXPECT_EQ(flat(CompareMenu::PersonItems(dm(), *eva)), (Items{{"Person 'Aho Eva' has no tests", -1}}));
    EXPECT_EQ(flat(CompareMenu::GroupItems(dm(), *g)), (Items{{"Group 'Runners' has no tests", -1}}));
    EXPECT_EQ(flat(CompareMenu::ContainerItems(CKadTestContainer{})),
              (Items{{"There are no tests in the container that can be compared", -1}}));
}

TEST_F(CompareMenus, ItemsCountTheTestsOfEachTypeThatHasAny)
{
    using Items = std::vector<std::pair<std::string, int>>;
    astrand(eva, day(2024, 1, 1), 140);
    astrand(eva, day(2024, 1, 2), 140);
    ymca(eva, day(2024, 1, 3), 130, 160);
    who(jan, day(2024, 1, 3), 150);
    CKadTestContainer c;
    // ContainerItems counts entries by kind without looking tests up, so the same id added twice
    // counts as 2 YMCA tests.
    c.Add(TestKind::YMCA, 1);
    c.Add(TestKind::YMCA, 1);
    c.Add(TestKind::WHO, 1);
    // Tags come in blocks of four: 0 to 2 for the group, 4 to 6 for the person and 8 to 10 for the
    // container, in the order Astrand, WHO, YMCA.
    EXPECT_EQ(flat(CompareMenu::PersonItems(dm(), *eva)),
              (Items{{"Select to compare from 'Aho Eva' person's tests:", -1}, {"-", -1},
                     {"Astrand Tests - 2", 4}, {"YMCA Tests - 1", 6}}));
    EXPECT_EQ(flat(CompareMenu::GroupItems(dm(), *g)),
              (Items{{"Select to compare from 'Runners' group's tests:", -1}, {"-", -1},
                     {"Astrand Tests - 2", 0}, {"WHO Tests - 1", 1}, {"YMCA Tests - 1", 2}}));
    EXPECT_EQ(flat(CompareMenu::ContainerItems(c)),
              (Items{{"Select to compare from the test container:", -1}, {"-", -1}, {"WHO Tests - 1", 9},
                     {"YMCA Tests - 2", 10}}));
}

TEST(CompareMenuTags, EachTagNamesItsSourceAndType)
{
    struct Case {
        int tag;
        bool opens;
        int source;
        int type;
    };
    // Within each block, the type code is the tag's offset + 1: tag 5 gives person type 2 and tag
    // 10 gives container type 3. The fourth slot of a block (3, 7) and -1 open nothing.
    for (const Case &c : {Case{0, true, CompareMenu::GroupTags, 1}, Case{2, true, CompareMenu::GroupTags, 3},
                          Case{3, false, 0, 0}, Case{4, true, CompareMenu::PersonTags, 1},
                          Case{5, true, CompareMenu::PersonTags, 2}, Case{7, false, 0, 0},
                          Case{10, true, CompareMenu::ContainerTags, 3}, Case{-1, false, 0, 0}}) {
        // source and kind are checked only when DecodeTag reports that the tag opens a window.
        int source = 0;
        TestKind kind = TestKind::Astrand;
        EXPECT_EQ(CompareMenu::DecodeTag(c.tag, source, kind), c.opens) << c.tag;
        if (c.opens) {
            EXPECT_EQ(source, c.source) << c.tag;
            EXPECT_EQ(KadTestKinds::Of(kind).TypeCode, c.type) << c.tag;
        }
    }
}

} // namespace
