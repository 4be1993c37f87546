// The numbers and texts behind the analysis windows: the general page, the
// chart series and axis ranges, the history lines and the clipboard texts.

#include "AnalysisTestSupport.h"
#include "ParamNames.h"
#include "QuickReport.h"
#include "ResultFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace anatest;

namespace {

// Turns a series into (x, y) pairs so that EXPECT_EQ can compare it with a braced list and print
// both sides when they differ.
std::vector<std::pair<double, double>> pts(const std::vector<QPointF> &s)
{
    std::vector<std::pair<double, double>> out;
    for (const QPointF &p : s)
        out.emplace_back(p.x(), p.y());
    return out;
}
using Pts = std::vector<std::pair<double, double>>;

// Checks what every chart must keep: each series' x values never decrease (equal x is allowed, as
// in a vertical maximum line), and both axes have a minimum strictly below their maximum.
void expectAscending(const ChartModel &c)
{
    for (const auto &s : c.Series)
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end(), [](auto &a, auto &b) { return a.x() < b.x(); }));
    EXPECT_LT(c.Left.Min, c.Left.Max);
    EXPECT_LT(c.Bottom.Min, c.Bottom.Max);
}

// Heading with person()'s names and the date text AnalysisDateText gives for at(2024, 5, 6, 9, 5,
// 7), the creation time the golden-text tests use.
const ExportHeading kHeading{QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("6.5.2024  9:05:07")};

} // namespace

// ---------------------------------------------------------------- general page

struct GeneralCase {
    // Suffix of the instantiated test's name, taken by NameByWhat.
    const char *what;
    int heightCm;
    // Weight in grams, as person() keeps it (80000 for 80 kg).
    int weightG;
    std::string sex;
    // Expected texts of the page; inches are what is left after whole feet, rounded.
    const char *feet, *inches, *kg, *lbs;
    bool male;
};

class GeneralPage : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralPage, ShowsBothUnitSystemsAndTheSex)
{
    const GeneralCase &c = GetParam();
    // Only height, weight and sex vary; the birth date stays person()'s 14 March 1983, which the
    // day, month and year checks below rely on.
    AnalysisPerson p = person(c.sex);
    p.Height = c.heightCm;
    p.Weight = c.weightG;
    const GeneralPageValues v = GeneralPageValues::From(p);
    EXPECT_EQ(v.HeightCm, QString::number(c.heightCm));
    EXPECT_EQ(v.Feet, QLatin1String(c.feet));
    EXPECT_EQ(v.Inches, QLatin1String(c.inches));
    EXPECT_EQ(v.WeightKg, QLatin1String(c.kg));
    EXPECT_EQ(v.WeightLbs, QLatin1String(c.lbs));
    EXPECT_EQ(v.Male, c.male);
    EXPECT_EQ(v.Day, QStringLiteral("14"));
    EXPECT_EQ(v.Month, QStringLiteral("3"));
    EXPECT_EQ(v.Year, QStringLiteral("1983"));
}

// 170 cm is 66.93 in: 5 ft, with 6.93 rounded to 7. Pounds come from the whole kilograms, so 70999
// g gives 70 kg and 154 lbs (70 × 2.2046 = 154.3) rather than the 156 of 70.999 kg. Only an
// upper-case "M" counts as male.
INSTANTIATE_TEST_SUITE_P(Analysis, GeneralPage,
                         ::testing::Values(
                             // 70.87 in: 5 ft, 10.87 rounds to 11.
                             GeneralCase{"height_180", 180, 80000, "M", "5", "11", "80", "176", true},
                             // 71.65 in: 11.65 rounds to 12, which is one more foot.
                             GeneralCase{"height_182", 182, 80000, "M", "6", "0", "80", "176", true},
                             // Whole kilograms by integer division.
                             GeneralCase{"weight_70999_g", 170, 70999, "F", "5", "7", "70", "154", false},
                             GeneralCase{"lower_case_m_is_female", 170, 70000, "m", "5", "7", "70", "154", false},
                             GeneralCase{"empty_sex_is_female", 170, 70000, "", "5", "7", "70", "154", false}),
                         NameByWhat());

// 80.9 kg shows as 80, and its pounds are those of the truncated 80 kg (176), not of 80.9 (178).
// The date text has no leading zeros in day, month or hour, two blanks before the time, and padded
// minutes and seconds.
TEST(AnalysisTestWeight, WholeKilogramsOrPoundsOfThem)
{
    EXPECT_EQ(TestWeightText(80.9, true), QStringLiteral("80"));
    EXPECT_EQ(TestWeightText(80.9, false), QStringLiteral("176"));
    EXPECT_EQ(TestWeightCaption(true), QStringLiteral("Weight in the Test [kg]:"));
    EXPECT_EQ(TestWeightCaption(false), QStringLiteral("Weight in the Test [lbs]:"));
    EXPECT_EQ(AnalysisDateText(at(2024, 5, 6, 9, 5, 7)), QStringLiteral("6.5.2024  9:05:07"));
}

// ---------------------------------------------------------------- Astrand chart

struct AstrandChartCase {
    const char *what;
    // 1 marks the test as recorded, 0 as entered by hand.
    int misc;
    int count;
    int firstTime;
    int lowestHr; // the heart rate of the oldest record
    // Expected TestTime in whole minutes: the newest record's seconds divided by 60 and truncated,
    // so 124 s gives 2.
    int testTime;
    // Whether series 0 is drawn with point markers.
    bool markers;
    std::vector<int> secondary; // record indices in series 3
    // Expected heart-rate axis minimum: 20 below the lower of the accepted heart rate and the
    // lowest recorded one.
    double leftMin;
    // Expected time axis maximum, one minute beyond TestTime.
    double bottomMax;
};

class AstrandChart : public ::testing::TestWithParam<AstrandChartCase> {};

TEST_P(AstrandChart, SeriesAndAxesFollowTheRecording)
{
    const AstrandChartCase &c = GetParam();
    CKadAstrand t;
    t.SetMisc(c.misc);
    t.SetAcceptedHr(140);
    t.SetMaxHeartRate(188);
    // Every record but the oldest has a heart rate between 144 and 150 (150 - i % 7), so only
    // lowestHr can push the axis minimum below that of the accepted 140.
    t.SetData(records(c.count, c.firstTime, [&](int i) { return i + 1 == c.count ? c.lowestHr : 150 - i % 7; }));
    const AstrandAnalysis a = AstrandAnalysis::Read(t, person());
    const ChartModel chart = a.Chart();

    EXPECT_EQ(a.TestTime, c.testTime);
    EXPECT_EQ(chart.Series0Markers, c.markers);
    Pts curve, secondary;
    // Without a recorded curve, series 0 holds the single point (TestTime, accepted heart rate);
    // otherwise it holds every record.
    if (a.NoRecordedCurve)
        curve = {{c.testTime, 140}};
    // Records are stored newest first, so inserting each at the front gives ascending time;
    // seconds become minutes.
    for (size_t i = 0; i < t.GetData().size() && !a.NoRecordedCurve; ++i)
        curve.emplace(curve.begin(), t.GetData()[i].Time / 60.0, t.GetData()[i].HeartRate);
    // The marked records go through the same reversal and conversion to minutes.
    for (int i : c.secondary)
        secondary.emplace(secondary.begin(), t.GetData()[i].Time / 60.0, t.GetData()[i].HeartRate);
    EXPECT_EQ(pts(chart.Series[0]), curve);
    EXPECT_EQ(pts(chart.Series[3]), secondary);
    // Series 1 is the maximum heart rate (188) and series 2 a flat line at 141, both running from
    // 0 to the end of the time axis.
    EXPECT_EQ(pts(chart.Series[1]), (Pts{{0, 188}, {c.bottomMax, 188}}));
    EXPECT_EQ(pts(chart.Series[2]), (Pts{{0, 141}, {c.bottomMax, 141}}));
    EXPECT_EQ(chart.Left.Min, c.leftMin);
    // The top of the heart-rate axis stays at 220 in every case here; NeverRunBackwards covers a
    // minimum that passes it.
    EXPECT_EQ(chart.Left.Max, 220.0);
    EXPECT_EQ(chart.Bottom.Min, 0.0);
    EXPECT_EQ(chart.Bottom.Max, c.bottomMax);
    expectAscending(chart);
}

// Twenty records from 360 s with lowest 138 give TestTime 6, a time axis to 7 and a heart-rate
// axis from 118. 125 records from 124 s give TestTime 2 and marks at indices 0, 60 and 120; their
// lowest 140 equals the accepted rate and keeps 120. Up to twenty records keep the markers; from
// twenty-one the markers go, and every 60th record from the newest is drawn in series 3.
INSTANTIATE_TEST_SUITE_P(
    Analysis, AstrandChart,
    ::testing::Values(
        // One point at the accepted heart rate; the lines from 0 to 1.
        AstrandChartCase{"hand_entered", 0, 0, 0, 0, 0, true, {}, 120, 1},
        // Marked as recorded but holding nothing: shown like a hand-entered one.
        AstrandChartCase{"recorded_without_records", 1, 0, 0, 0, 0, true, {}, 120, 1},
        AstrandChartCase{"twenty_records_keep_markers", 1, 20, 360, 138, 6, true, {}, 118, 7},
        AstrandChartCase{"twenty_one_records_mark_record_0", 1, 21, 360, 138, 6, false, {0}, 118, 7},
        AstrandChartCase{"long_recording_marks_every_60th", 1, 125, 124, 140, 2, false, {0, 60, 120}, 120, 3},
        AstrandChartCase{"lowest_heart_rate_95", 1, 8, 480, 95, 8, true, {}, 75, 9}),
    NameByWhat());

// A run with a strap: its values second by second lie beneath the minute
// points in the window's chart and in the report's, in minutes, and the
// lowest of them widens the heart-rate axis. Without a strap neither shows
// a line of it.
TEST(AstrandChartStrap, TheCurveIsDrawnBeneathTheMinutePoints)
{
    // Two minute records (130 and 129 bpm) and, at first, no strap curve: the chart's curve is
    // empty and the report has its three usual series.
    CKadAstrand t;
    t.SetMisc(1);
    t.SetAcceptedHr(130);
    t.SetMaxHeartRate(188);
    t.SetData(records(2, 120, [](int i) { return 130 - i; }));
    AstrandAnalysis a = AstrandAnalysis::Read(t, person());
    EXPECT_TRUE(a.Chart().Curve.empty());
    EXPECT_EQ(ReportCharts::Astrand(a).Series.size(), 3u);

    // The strap values lie 30 s apart, so the two-second averaging leaves each as stored. The
    // chart shows them in minutes, and 88 lowers the axis minimum to 68 (88 - 20).
    a.Curve = {{0, 88}, {30, 104}, {90, 126}, {120, 130}};
    const ChartModel chart = a.Chart();
    EXPECT_EQ(pts(chart.Curve), (Pts{{0, 88}, {0.5, 104}, {1.5, 126}, {2, 130}}));
    EXPECT_EQ(chart.Left.Min, 68.0);
    const KadReport::ReportChart report = ReportCharts::Astrand(a);
    // The report adds the strap curve as its first series, with the chart's points and a thinner
    // pen than series 2, so it is drawn first and lies beneath.
    ASSERT_EQ(report.Series.size(), 4u);
    EXPECT_EQ(report.Series.front().Title, "Heart Rate of the Strap");
    EXPECT_EQ(pts(report.Series.front().Data), pts(chart.Curve));
    EXPECT_LT(report.Series.front().Pen.widthF(), report.Series[2].Pen.widthF());
}

// The curve as the charts draw it: each second the mean of the values two
// seconds either side, never across a gap of the signal, whatever order the
// file holds; the stored values are left as they are.
struct StrapDrawCase {
    const char *what;
    // Seconds and heart rates as the file holds them, in any order.
    HeartRateCurve stored;
    // Expected drawn points; the test converts the seconds to minutes.
    std::vector<std::pair<int, double>> drawn; // second, bpm
};

class StrapCurveDrawn : public ::testing::TestWithParam<StrapDrawCase> {};

TEST_P(StrapCurveDrawn, AsTheMeanOfTwoSecondsEitherSide)
{
    const StrapDrawCase &c = GetParam();
    const std::vector<QPointF> drawn = StrapCurvePoints(c.stored);
    ASSERT_EQ(drawn.size(), c.drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        // x must be exactly seconds / 60; y is a mean and is compared with a tolerance.
        EXPECT_DOUBLE_EQ(drawn[i].x(), c.drawn[i].first / 60.0);
        EXPECT_NEAR(drawn[i].y(), c.drawn[i].second, 1e-9);
    }
}

// In one_beat_jitter, second 0 averages seconds 0 to 2, (100 + 102 + 100) / 3, and second 2
// averages seconds 0 to 4, 504 / 5 = 100.8. In a_step_keeps_its_place, second 1 gives (3 × 100 +
// 140) / 4 = 110 and second 2 gives (3 × 100 + 2 × 140) / 5 = 116. The seconds at the ends of the
// int range each stay alone with their own values.
INSTANTIATE_TEST_SUITE_P(
    Analysis, StrapCurveDrawn,
    ::testing::Values(
        StrapDrawCase{"one_beat_jitter",
                      {{0, 100}, {1, 102}, {2, 100}, {3, 102}, {4, 100}, {5, 102}},
                      {{0, 302 / 3.0}, {1, 101}, {2, 100.8}, {3, 101.2}, {4, 101}, {5, 304 / 3.0}}},
        StrapDrawCase{"a_gap_is_not_averaged_over", {{0, 90}, {1, 92}, {10, 130}, {11, 132}},
                      {{0, 91}, {1, 91}, {10, 131}, {11, 131}}},
        StrapDrawCase{"a_step_keeps_its_place",
                      {{0, 100}, {1, 100}, {2, 100}, {3, 140}, {4, 140}, {5, 140}},
                      {{0, 100}, {1, 110}, {2, 116}, {3, 124}, {4, 130}, {5, 140}}},
        StrapDrawCase{"any_order_in_the_file", {{4, 110}, {0, 100}, {1, 100}}, {{0, 100}, {1, 100}, {4, 110}}},
        StrapDrawCase{"seconds_at_the_ends_of_the_range",
                      {{std::numeric_limits<int>::min(), 90}, {std::numeric_limits<int>::max(), 100}},
                      {{std::numeric_limits<int>::min(), 90}, {std::numeric_limits<int>::max(), 100}}},
        StrapDrawCase{"nothing", {}, {}}),
    NameByWhat());

TEST(AstrandChartAxes, NeverRunBackwards)
{
    CKadAstrand t;
    t.SetAcceptedHr(250); // 230 would be above the fixed 220
    const ChartModel c = AstrandAnalysis::Read(t, person()).Chart();
    // The minimum is still 20 below the accepted rate; only the maximum gives way, so the axis
    // keeps min below max.
    EXPECT_EQ(c.Left.Min, 230.0);
    EXPECT_GT(c.Left.Max, c.Left.Min);
}

// ---------------------------------------------------------------- Astrand texts

class AstrandTexts : public CalcFixture {};

// Each history line is "seconds, two tabs, bpm" for one record, newest first; the memo version
// puts a column heading and a line of one blank above them.
TEST_F(AstrandTexts, HistoryListsNewestFirstUnderTheHeading)
{
    CKadAstrand t;
    t.SetMisc(1);
    t.SetData(records(3, 360, [](int i) { return 150 - i; }));
    const AstrandAnalysis a = AstrandAnalysis::Read(t, person());
    const QStringList lines = a.HistoryLines();
    EXPECT_EQ(lines, (QStringList{"360\t\t150", "359\t\t149", "358\t\t148"}));
    EXPECT_EQ(AstrandAnalysis::HistoryMemoLines(lines),
              (QStringList{"Time [s]       Heart Rate [bpm]", " ", "360\t\t150", "359\t\t149", "358\t\t148"}));
}

TEST_F(AstrandTexts, ExportIsTheGoldenText)
{
    CKadAstrand t;
    t.SetCreated(at(2024, 5, 6, 9, 5, 7));
    t.SetMisc(1);
    t.SetWorkload(900);
    t.SetAcceptedHr(150);
    t.SetMaxHeartRate(185);
    t.SetPersonWeight(80.0);
    // Records as time, heart rate and three zero fields, newest first; the export lists them in
    // that order under its table heading.
    t.SetData({{360, 150, 0, 0, 0}, {300, 149, 0, 0, 0}, {240, 147, 0, 0, 0}});
    AstrandAnalysis a = AstrandAnalysis::Read(t, person());
    // unitFactor makes the heart-rate factor 1 for every maximum, which the export prints as 1.00.
    a.CalculateResults(tables.Astrand(), unitFactor());

    // The expected VO2 comes from AstrandCalc itself, with the age at the test (41: born
    // 14.3.1983, tested 6.5.2024), sex and maximum heart rate; ml/kg/min is that × 1000 / 80 kg,
    // and both print with two decimals. The time of 6 minutes is the newest record's 360 s.
    AstrandCalc calc(tables.Astrand(), unitFactor());
    calc.SetPersonData(41, "M", 185);
    calc.SetTestData(900, 150);
    const float vo2 = float(calc.CalculateVO2Max());
    // Without an estimate the golden text would be built from an unusable number, so the test
    // stops here.
    ASSERT_GT(vo2, 0.0f);
    const QString golden = QStringLiteral("Astrand test done by Anna Berg\n"
                                          " Test date was 6.5.2024  9:05:07\n"
                                          "Results achieved:\n"
                                          "Selected workload [kpm/min] =\t900\n"
                                          "Time of the test [min] =\t6\n"
                                          "Accepted heart rate [bpm] =\t150\n"
                                          "\tTime\tCorresponding heart rate\n"
                                          "\t[s]\t[bpm]\n"
                                          "\t360\t150\n"
                                          "\t300\t149\n"
                                          "\t240\t147\n"
                                          "\n"
                                          "\n"
                                          "Max heart rate [bpm] =\t185\n"
                                          "VO2 correlation factor =\t1.00\n"
                                          "Maximum O2 Uptake [l/min] =\t%1\n"
                                          "Maximal O2 Uptake [ml/kg/min] =\t%2\n")
                                .arg(QString::number(vo2, 'f', 2), QString::number(vo2 * 1000.0 / 80.0, 'f', 2));
    EXPECT_EQ(a.ExportText(kHeading), golden);
}

// The l/min estimate needs no weight and still appears; with 0 kg only the per-kilogram value is
// unknown, and ClassifyTest gives 0.
TEST_F(AstrandTexts, WeightZeroShowsUnknownAndCannotClassify)
{
    CKadAstrand t;
    t.SetWorkload(900);
    t.SetAcceptedHr(150);
    t.SetMaxHeartRate(185);
    t.SetPersonWeight(0.0);
    AstrandAnalysis a = AstrandAnalysis::Read(t, person());
    a.CalculateResults(tables.Astrand(), unitFactor());
    ASSERT_GT(a.VO2Max, 0.0f);
    EXPECT_EQ(a.VO2mlkgminText(), QStringLiteral("???"));
    EXPECT_EQ(a.ClassifyTest(classes), 0);
    EXPECT_NE(a.VO2Text(), QStringLiteral("???"));
}

// ---------------------------------------------------------------- WHO

class WHOValues : public CalcFixture {
protected:
    // Builds a WHO test for a woman of 41 (person("F")), created at the heading's time, with three
    // workloads and heart rates, and runs CalculateResults on it.
    WHOAnalysis make(std::array<int, 3> w, std::array<int, 3> hr, int maxHr = 190, double kg = 75.0)
    {
        CKadWHO t;
        t.SetCreated(at(2024, 5, 6, 9, 5, 7));
        t.SetPower1(float(w[0]));
        t.SetPower2(float(w[1]));
        t.SetPower3(float(w[2]));
        t.SetRate1(hr[0]);
        t.SetRate2(hr[1]);
        t.SetRate3(hr[2]);
        t.SetMaxHeartRate(maxHr);
        t.SetPersonWeight(kg);
        WHOAnalysis a = WHOAnalysis::Read(t, person("F"));
        a.CalculateResults();
        return a;
    }
};

TEST_F(WHOValues, LineRunsThroughTheMaximumWorkloadAtTheMaximumHeartRate)
{
    // Slope = (140 - (100 + 120) / 2) / (150 - (50 + 100) / 2) = 30 / 75 = 0.4. The intercept is
    // 100 - 0.4 × 50 = 80, and the line meets the maximum 190 at (190 - 80) / 0.4 = 275 W.
    const WHOAnalysis a = make({50, 100, 150}, {100, 120, 140});
    EXPECT_FLOAT_EQ(a.Slope, 0.4f);
    EXPECT_FLOAT_EQ(a.MaxWorkload, 275.0f);
    EXPECT_NEAR(a.Intercept, 80.0, 1e-4);
    const ChartModel c = a.Chart();
    // The drawn line runs from 20 W below the first workload, at 80 + 0.4 × 30 = 92, to 20 W
    // beyond the maximum workload, at 80 + 0.4 × 295 = 198.
    ASSERT_EQ(c.Series[0].size(), 2u);
    EXPECT_EQ(c.Series[0][0].x(), 30.0);
    EXPECT_NEAR(c.Series[0][0].y(), 92.0, 1e-4);
    EXPECT_EQ(c.Series[0][1].x(), 295.0);
    EXPECT_NEAR(c.Series[0][1].y(), 198.0, 1e-4);
    EXPECT_EQ(pts(c.Series[1]), (Pts{{50, 100}, {100, 120}, {150, 140}}));
    // The maximum heart-rate line spans the workload axis from 0 to 315 = 275 + 40; series 3 drops
    // from the maximum at 275 to the axis minimum 50.
    EXPECT_EQ(pts(c.Series[2]), (Pts{{0, 190}, {315, 190}}));
    EXPECT_EQ(pts(c.Series[3]), (Pts{{275, 190}, {275, 50}}));
    EXPECT_EQ(c.Bottom.Min, 0.0);
    EXPECT_EQ(c.Bottom.Max, 315.0);
    EXPECT_EQ(c.Left.Min, 50.0);
    EXPECT_EQ(c.Left.Max, 240.0);
    expectAscending(c);
}

TEST_F(WHOValues, AnOddSumOfTheFirstTwoHeartRatesTruncatesTheHalf)
{
    // (101 + 120) / 2 = 110: the same slope as with 100 and 120.
    EXPECT_FLOAT_EQ(make({50, 100, 150}, {101, 120, 140}).Slope, 30.0f / 75.0f);
}

struct WHONoLineCase {
    const char *what;
    std::array<int, 3> w;
    std::array<int, 3> hr;
    // Whether the calculator still gives an estimate; only the case without one checks the unknown
    // texts.
    bool estimate;
};

class WHONoLine : public WHOValues, public ::testing::WithParamInterface<WHONoLineCase> {};

TEST_P(WHONoLine, DrawsPointsAndMaximumLineOnly)
{
    const WHONoLineCase &c = GetParam();
    // In the first case the workload term 100 - (50 + 150) / 2 is zero; in the second the
    // heart-rate term 110 - (100 + 120) / 2 is zero. Either way there is no line, so series 0 and
    // the vertical series 3 stay empty while the points and the maximum line remain.
    const WHOAnalysis a = make(c.w, c.hr);
    EXPECT_FALSE(a.HasLine);
    const ChartModel chart = a.Chart();
    EXPECT_TRUE(chart.Series[0].empty());
    EXPECT_TRUE(chart.Series[3].empty());
    EXPECT_EQ(chart.Series[1].size(), 3u);
    EXPECT_EQ(chart.Series[2].size(), 2u);
    expectAscending(chart);
    if (!c.estimate) {
        EXPECT_EQ(a.VO2Text(), QStringLiteral("???"));
        EXPECT_EQ(a.MaxO2ConsumptionText(), QStringLiteral("???"));
        EXPECT_EQ(a.ClassifyTest(classes), 0);
        // Without a maximum workload, the workload axis ends 40 beyond the largest workload: 150 +
        // 40 = 190.
        EXPECT_EQ(chart.Bottom.Max, std::max({c.w[0], c.w[1], c.w[2]}) + 40.0);
        EXPECT_TRUE(a.ExportText(kHeading).contains(QStringLiteral("Maximum workload [watt] =\t???\n")));
    }
}

INSTANTIATE_TEST_SUITE_P(Analysis, WHONoLine,
                         ::testing::Values(
                             // Level 3's workload is the mean of the first two: no slope to draw.
                             WHONoLineCase{"third_workload_at_the_mean", {50, 150, 100}, {100, 120, 140}, true},
                             // Level 3's heart rate is the mean of the first two: no estimate.
                             WHONoLineCase{"third_heart_rate_at_the_mean", {50, 100, 150}, {100, 120, 110}, false}),
                         NameByWhat());

TEST_F(WHOValues, ExportIsTheGoldenText)
{
    // WHOCalc returns ml/kg/min, so the expected l/min is that × 75 kg × 0.001; the maximum
    // workload of 275 is the one worked out above.
    const WHOAnalysis a = make({50, 100, 150}, {100, 120, 140});
    WHOCalc calc;
    calc.SetPersonData(41, 190, 75.0f);
    calc.SetStageData(100, 120, 140, 50, 100, 150);
    const float vo2 = calc.CalculateVO2Max();
    ASSERT_GT(vo2, 0.0f);
    const QString golden = QStringLiteral("WHO test done by Anna Berg\n"
                                          " Test date was 6.5.2024  9:05:07\n"
                                          "Results achieved:\n"
                                          "\tWorkload\tHeart Rate\n"
                                          "\t[watt]\t[bpm]\n"
                                          "1. The first level\t50\t100\n"
                                          "2. The second level\t100\t120\n"
                                          "3. The third level\t150\t140\n"
                                          "\n"
                                          "\n"
                                          "Maximum workload [watt] =\t275\n"
                                          "Max heart rate [bpm] =\t190\n"
                                          "Maximum O2 Uptake [l/min] =\t%1\n"
                                          "Maximal O2 Uptake [ml/kg/min] =\t%2\n")
                               .arg(QString::number(75.0f * vo2 * 0.001, 'f', 2), QString::number(vo2, 'f', 2));
    EXPECT_EQ(a.ExportText(kHeading), golden);
}

// ---------------------------------------------------------------- YMCA

class YMCAValues : public CalcFixture {
protected:
    // Builds a YMCA test for a person of 41 of the given sex, created at the heading's time; only
    // workloads 2 and 3 are set on the test, and CalculateResults runs before it is returned.
    static YMCAAnalysis make(const std::string &sex, std::array<int, 3> hr, float w2, float w3, bool passed3,
                             int maxHr, double kg = 60.0)
    {
        CKadYMCA t;
        t.SetCreated(at(2024, 5, 6, 9, 5, 7));
        t.SetRate1(hr[0]);
        t.SetRate2(hr[1]);
        t.SetRate3(hr[2]);
        t.SetWorkload2(w2);
        t.SetWorkload3(w3);
        t.SetPassed3(passed3);
        t.SetMaxHeartRate(maxHr);
        t.SetPersonWeight(kg);
        YMCAAnalysis a = YMCAAnalysis::Read(t, person(sex));
        a.CalculateResults();
        return a;
    }
};

TEST_F(YMCAValues, AWomanWithTwoLevels)
{
    // Stage 3 is not passed, so HR3 is 0 and only two points are plotted; W1 is not stored on the
    // test and comes out 150 here.
    const YMCAAnalysis a = make("F", {110, 130, 150}, 300, 450, false, 180);
    ASSERT_TRUE(a.InRange());
    EXPECT_EQ(a.W1, 150.0f);
    EXPECT_EQ(a.HR3, 0);
    const ChartModel c = a.Chart();
    EXPECT_EQ(pts(c.Series[1]), (Pts{{150, 110}, {300, 130}}));
    // Here the workload axis runs from 100 to 2110 and the heart-rate axis from 60 to 230; series
    // 3 drops from the maximum to that minimum of 60.
    EXPECT_EQ(c.Bottom.Min, 100.0);
    EXPECT_EQ(c.Bottom.Max, 2110.0);
    EXPECT_EQ(c.Left.Min, 60.0);
    EXPECT_EQ(c.Left.Max, 230.0);
    EXPECT_EQ(pts(c.Series[0]), (Pts{{150, 110}, {a.MaxWorkload, 180}}));
    EXPECT_EQ(pts(c.Series[3]), (Pts{{a.MaxWorkload, 180}, {a.MaxWorkload, 60}}));
    expectAscending(c);

    // The expected values come from YMCACalc with the third stage zeroed and not passed; the
    // export prints the maximum workload truncated to an int.
    YMCACalc calc;
    calc.SetPersonData(41, "F", 180);
    calc.SetStageData(110, 130, 0, 300, 0, false);
    const float vo2 = calc.CalculateVO2Max();
    const QString golden = QStringLiteral("YMCA test done by Anna Berg\n"
                                          " Test date was 6.5.2024  9:05:07\n"
                                          "Results achieved:\n"
                                          "\tWorkload\tHeart Rate\n"
                                          "\t[kpm/min]\t[bpm]\n"
                                          "1. The first level\t150\t110\n"
                                          "2. The second level\t300\t130\n"
                                          "Maximum workload [kpm/min] =\t%1\n"
                                          "Maximum heart rate [bpm] =\t180\n"
                                          "Maximum O2 Uptake [l/min] =\t%2\n"
                                          "Maximal O2 Uptake [ml/kg/min] =\t%3\n"
                                          "Kcal used [Kcal/min] =\t%4\n")
                               .arg(QString::number(int(calc.GetMaxWorkload())), QString::number(vo2, 'f', 2),
                                    QString::number(vo2 * 1000.0 / 60.0, 'f', 2),
                                    QString::number(calc.CalculateKcal(), 'f', 2));
    EXPECT_EQ(a.ExportText(kHeading), golden);
}

TEST_F(YMCAValues, ThreeLevelsDrawTheLineThroughTheFirstTwoAndTheMaximum)
{
    // With the third stage passed, all three points are plotted, but the line runs through the
    // first two and ends at the maximum workload at 185 bpm, not at (900, 140).
    const YMCAAnalysis a = make("M", {100, 120, 140}, 600, 900, true, 185);
    ASSERT_TRUE(a.InRange());
    const ChartModel c = a.Chart();
    EXPECT_EQ(pts(c.Series[1]), (Pts{{300, 100}, {600, 120}, {900, 140}}));
    EXPECT_EQ(pts(c.Series[0]), (Pts{{300, 100}, {600, 120}, {a.MaxWorkload, 185}}));
    EXPECT_TRUE(a.ExportText(kHeading).contains(QStringLiteral("\n3. The third level\t900\t140\n")));
    expectAscending(c);
}

struct YMCAOutCase {
    const char *what;
    int maxHr;
    // Compared exactly, since the slope and the intercept are exact in single precision.
    float expectedMaxWorkload;
    double kg;
};

class YMCAOutOfRange : public YMCAValues, public ::testing::WithParamInterface<YMCAOutCase> {};

TEST_P(YMCAOutOfRange, ShowsUnknownAndDrawsNoLine)
{
    const YMCAOutCase &c = GetParam();
    // Slope 0.5 and intercept -50: exact in single precision.
    const YMCAAnalysis a = make("M", {100, 200, 0}, 500, 0, false, c.maxHr, c.kg);
    // MaxWorkload = (maxHr + 50) / 0.5: 100 bpm gives 300, 1000 gives 2100 and 200 gives 500. The
    // first two fall outside what InRange accepts; the last lies inside.
    ASSERT_EQ(a.MaxWorkload, c.expectedMaxWorkload);
    // VO2 is unknown exactly when out of range. The per-kilogram value is unknown in all three
    // cases, through the range or the 0 kg weight, and ClassifyTest gives 0.
    EXPECT_EQ(a.VO2Text() == QStringLiteral("???"), !a.InRange());
    EXPECT_EQ(a.MaxO2ConsumptionText(), QStringLiteral("???"));
    EXPECT_EQ(a.ClassifyTest(classes), 0);
    const ChartModel chart = a.Chart();
    EXPECT_EQ(chart.Series[0].empty(), !a.InRange());
    EXPECT_EQ(chart.Series[2].size(), 2u);
    // The last exported value is unknown in every case.
    EXPECT_TRUE(a.ExportText(kHeading).endsWith(QStringLiteral("\n???\n")));
}

INSTANTIATE_TEST_SUITE_P(Analysis, YMCAOutOfRange,
                         ::testing::Values(YMCAOutCase{"maximum_workload_300", 100, 300.0f, 60.0},
                                           YMCAOutCase{"maximum_workload_2100", 1000, 2100.0f, 60.0},
                                           // In range, but a test weight of 0 gives no relative value.
                                           YMCAOutCase{"weight_zero", 200, 500.0f, 0.0}),
                         NameByWhat());

TEST(YMCAWorkloadText, ShortestForm)
{
    // Whole workloads print without decimals; 562.5 keeps its half.
    EXPECT_EQ(YMCAAnalysis::WorkloadText(300.0f), QStringLiteral("300"));
    EXPECT_EQ(YMCAAnalysis::WorkloadText(562.5f), QStringLiteral("562.5"));
}
