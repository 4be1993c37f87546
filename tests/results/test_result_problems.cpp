// What the comparison data refuses is handed back, never shown: the problem
// carries the text, icon and caption the comparison window shows for it.

#include "Comparisondata.h"
#include "KadProblem.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

ComparisonRow rowOf(const char *name, double perKg)
{
    return {QString::fromLatin1(name), 45000.0, perKg * 0.07, perKg, "F", 30, -1};
}

struct ProblemCase {
    const char *title;
    std::function<KadStatus()> make;
    const char *text;
    const char *caption; // empty: the program's own
};

class ComparisonProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ComparisonProblems, AreHandedBackWithTheWindowsTextAndIconAndNotShown)
{
    const ProblemCase &c = GetParam();
    RecordingSink sink;
    const KadStatus status = c.make();
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.problem().text, c.text);
    EXPECT_EQ(status.problem().icon, Notify::Icon::Error);
    EXPECT_EQ(status.problem().caption, c.caption);
}

KadStatus removeFrom(int rows, int row)
{
    CKadComparison cmp(TestKind::WHO);
    const char *names[] = {"A A", "B B", "C C"};
    for (int i = 0; i < rows; ++i)
        cmp.AddRow(rowOf(names[i], 40 + i));
    const int before = cmp.Count();
    const KadExpected<bool> removed = cmp.RemoveRow(row);
    // A refused removal leaves every row.
    EXPECT_EQ(cmp.Count(), before);
    return removed.status();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonProblems,
    ::testing::Values(
        ProblemCase{"RemovingFromNoRows", [] { return removeFrom(0, 1); }, "There is nothing to remove!", ""},
        ProblemCase{"RemovingTheLastRow", [] { return removeFrom(1, 1); }, "Cannot remove all tests!", ""},
        ProblemCase{"NoTestsToCompare", [] { return KadStatus(CKadComparison::NoRowsProblem()); },
                    "There are no tests of this kind for comparision.", "Comparison Info"}),
    [](const auto &info) { return std::string(info.param.title); });

// A removal that is not refused says whether a row went: a row number outside
// the rows removes nothing and is no problem either.
TEST(ComparisonRemoval, ARowOutsideTheRowsIsNoProblemAndRemovesNothing)
{
    RecordingSink sink;
    CKadComparison cmp(TestKind::Astrand);
    cmp.AddRow(rowOf("A A", 40));
    cmp.AddRow(rowOf("B B", 41));
    for (int row : {0, 3, -1}) {
        const KadExpected<bool> removed = cmp.RemoveRow(row);
        ASSERT_TRUE(removed.ok()) << row;
        EXPECT_FALSE(*removed) << row;
        EXPECT_EQ(cmp.Count(), 2) << row;
    }
    const KadExpected<bool> removed = cmp.RemoveRow(2);
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(*removed);
    ASSERT_EQ(cmp.Count(), 1);
    EXPECT_EQ(cmp.Rows()[0].Name, QStringLiteral("A A"));
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
