/*
 * Turns copied person and test records into what the analysis windows, reports and clipboard show.
 * Read copies a test's stored values with the person's age and sex, and CalculateResults runs that
 * kind's calculator and stores the estimate in the same struct. The text, ClassifyTest and Chart
 * methods then only format, classify and lay out those fields, so Read must come first and
 * CalculateResults before anything that reads VO2Max or MaxWorkload. Every chart passes through
 * finishChart, which puts each series in ascending x and repairs an empty or inverted axis. The
 * free helpers build shared pieces: weight and date texts, export lines, axis steps and the
 * smoothed strap curve.
 */
#include "AnalysisData.h"

#include "Ckadastrand.h"
#include "Ckadconversions.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Classification.h"
#include "Kadbdatamanager.h"
#include "KadText.h"
#include "ResultFormat.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// Tab and line feed separate the fields and lines of every clipboard text built here.
const QChar kTab = QLatin1Char('\t');
const QChar kLf = QLatin1Char('\n');

QString num(long long v) { return QString::number(v); }

// "Label =<TAB>value<LF>", the result lines of every export.
QString resultLine(const char *label, const QString &value)
{
    // For example resultLine("Max heart rate [bpm]", "190") gives the label, " =", a tab, "190"
    // and a line feed.
    return QString::fromLatin1(label) + QStringLiteral(" =") + kTab + value + kLf;
}

// The first three lines of every export.
QString exportOpening(const char *kind, const ExportHeading &h)
{
    // The second line starts with a blank before "Test date was", and each of the three lines ends
    // in a line feed.
    return QString::fromLatin1(kind) + QStringLiteral(" test done by ") + h.FirstName + QLatin1Char(' ')
           + h.LastName + kLf + QStringLiteral(" Test date was ") + h.DateText + kLf
           + QStringLiteral("Results achieved:") + kLf;
}


// The chart shows every series in ascending x, and an axis never runs
// backwards (an implausible value must not turn the chart inside out).
void finishChart(ChartModel &chart)
{
    // stable_sort keeps points with equal x in their inserted order. The Astrand samples arrive
    // newest first and the YMCA line's points are pushed out of order, so this sort is what puts
    // them left to right.
    for (auto &s : chart.Series)
        std::stable_sort(s.begin(), s.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    // !(Max > Min) is also true when either bound is NaN. An axis with Min 120 and Max 120 becomes
    // 120..130.
    for (AxisRange *r : {&chart.Left, &chart.Bottom})
        if (!(r->Max > r->Min))
            r->Max = r->Min + 10.0;
}

// The values every kind reads alike: maximum heart rate and weight of the
// test, the person's age at the test and sex.
template <class Analysis>
void readCommon(Analysis &a, const CKadBaseTest &test, const AnalysisPerson &person)
{
    // Weight is cast to the struct's own type (double in AstrandAnalysis, float in the level
    // kinds), and the age is taken at the test's creation time.
    a.MaxHeartRate = test.GetMaxHeartRate();
    a.Weight = static_cast<decltype(a.Weight)>(test.GetPersonWeight());
    a.Age = KadDateTime::ageInYears(person.DateOfBirth, test.GetCreated());
    a.Sex = person.Sex;
}

} // namespace

QString WholeOrUnknown(float value)
{
    // A value flagged by isNoEstimate prints as the unknown text; any other value goes through
    // KadStoredWhole and prints as an integer.
    return ResultFormat::isNoEstimate(value) ? QString::fromStdString(ResultFormat::unknownText())
                                             : num(KadStoredWhole(value));
}

double ChartAxisStep(double span)
{
    // Returns the first listed step that gives at most ten steps. A span of 37 fails 1 (37 steps)
    // and 2 (18.5) and takes 5 (7.4).
    for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0})
        if (span / s <= 10.0)
            return s;
    // Beyond ten thousand: a power of ten that keeps at most ten steps.
    double s = 1000.0;
    // The loop starts at 1000, which already failed above, so its first pass tries 10000. A span
    // of 25000 gives 2.5 steps there and returns 10000.
    while (span / s > 10.0)
        s *= 10.0;
    return s;
}

// ---------------------------------------------------------------- general page

AnalysisPerson AnalysisPerson::From(const CKadPerson *person)
{
    // A null person returns the defaults: ID -1, empty texts, and zero height and weight.
    AnalysisPerson p;
    if (!person)
        return p;
    p.ID = person->GetID();
    p.FirstName = KadText::toDisplay(person->GetFirstName());
    p.LastName = KadText::toDisplay(person->GetLastName());
    // A person without a group keeps an empty GroupName.
    if (const CKadGroup *g = person->GetGroup())
        p.GroupName = KadText::toDisplay(g->GetName());
    p.Sex = person->GetSex();
    p.DateOfBirth = person->GetDateOfBirth();
    p.Height = person->GetHeight();
    p.Weight = person->GetWeight();
    p.Phone = KadText::toDisplay(person->GetPhone());
    return p;
}

GeneralPageValues GeneralPageValues::From(const AnalysisPerson &person)
{
    GeneralPageValues v;
    const QDate birth = KadDateTime::toQDate(person.DateOfBirth);
    // Day and month have no leading zero, so 5 March 2001 gives "5", "3" and "2001".
    v.Day = birth.toString(QStringLiteral("d"));
    v.Month = birth.toString(QStringLiteral("M"));
    v.Year = birth.toString(QStringLiteral("yyyy"));
    // Only the exact code "M" sets Male; any other or empty sex leaves it false.
    v.Male = person.Sex == "M";
    // Weight is held in grams, and integer division truncates: 72850 g shows as 72 kg. The pounds
    // below are converted from that truncated 72, so the metric and U.S. edits agree.
    const int kg = person.Weight / 1000;
    v.HeightCm = num(person.Height);
    v.WeightKg = num(kg);
    int feet = 0, inches = 0;
    CKadConversions::CmToFeetInches(person.Height, feet, inches);
    v.Feet = num(feet);
    v.Inches = num(inches);
    v.WeightLbs = num(CKadDisplayConverter::KgToPounds(float(kg)));
    return v;
}

QString TestWeightText(double personWeightKg, bool siUnits)
{
    // The kilograms pass through KadStoredWhole first, and pounds are converted from that whole
    // number.
    const int kg = KadStoredWhole(float(personWeightKg));
    return siUnits ? num(kg) : num(CKadDisplayConverter::KgToPounds(float(kg)));
}

QString TestWeightCaption(bool siUnits)
{
    return siUnits ? QStringLiteral("Weight in the Test [kg]:") : QStringLiteral("Weight in the Test [lbs]:");
}

QString AnalysisDateText(TDateTime created)
{
    return KadDateTime::toQDateTime(created).toString(QStringLiteral("d.M.yyyy  h:mm:ss"));
}

int ClassifyRelative(const KadClassTables &classes, int age, const std::string &sex, double vo2MlKgMin)
{
    // A non-finite value, such as the infinity from dividing by a test weight of 0, returns
    // kCantClassify without consulting the tables.
    if (!std::isfinite(vo2MlKgMin))
        return TTestClassification::kCantClassify;
    // Age and sex are set before Classify, which looks the value up for that person.
    TTestClassification c(classes);
    c.SetPersonData(age, sex);
    return c.Classify(vo2MlKgMin);
}

// ---------------------------------------------------------------- the strap's curve

std::vector<QPointF> StrapCurvePoints(const HeartRateCurve &stored)
{
    // Each output point averages the values from second-2 to second+2 inclusive.
    constexpr int kReach = 2; // seconds either side
    // A window slides along the rising seconds (a file may hold them in any order).
    HeartRateCurve curve = stored;
    // Sorting a copy leaves the stored curve in its own order. The two index loops below rely on
    // ascending seconds.
    std::stable_sort(curve.begin(), curve.end(), [](const auto &a, const auto &b) { return a.Second < b.Second; });
    std::vector<QPointF> points;
    points.reserve(curve.size());
    // first and end bound the window [first, end) in the sorted copy, and sum holds the bpm total
    // inside it. Both indices only move forward, so the whole pass is linear.
    std::size_t first = 0, end = 0;
    long sum = 0;
    for (const HeartRateCurvePoint &p : curve) {
        // Wide enough for any second a damaged file may hold.
        const long long second = p.Second;
        // Pulls in every value up to two seconds ahead; duplicated seconds all count.
        while (end < curve.size() && curve[end].Second <= second + kReach)
            sum += curve[end++].Bpm;
        // Drops values more than two seconds behind. The current point is always inside the
        // window, so end - first is at least 1 and the division below is never by zero.
        while (curve[first].Second < second - kReach)
            sum -= curve[first++].Bpm;
        // Seconds 10, 11 and 14 at 90, 96 and 120 bpm give 93 at seconds 10 and 11 (14 is out of
        // reach) and 120 at second 14, where 10 and 11 have dropped out.
        points.emplace_back(p.Second / 60.0, double(sum) / double(end - first));
    }
    return points;
}

QColor StrapCurveColour() { return QColor(150, 110, 205); }

QString StrapCurveTitle() { return QStringLiteral("Heart Rate of the Strap"); }

// ---------------------------------------------------------------- Astrand

AstrandAnalysis AstrandAnalysis::Read(const CKadAstrand &test, const AnalysisPerson &person)
{
    AstrandAnalysis a;
    a.Workload = test.GetWorkload();
    // Data keeps the stored order, newest first; HistoryLines and the export list it that way.
    a.Data = test.GetData();
    // The first record is the last sample: its time is the recording's length.
    a.TestTime = a.Data.empty() ? 0 : a.Data.front().Time / 60;
    a.AcceptedHr = test.GetAcceptedHr();
    readCommon(a, test, person);
    // A test with a zero misc value or no samples is charted as a single accepted-rate point at
    // TestTime.
    a.NoRecordedCurve = test.GetMisc() == 0 || a.Data.empty();
    return a;
}

HeartRateCurve AstrandAnalysis::StoredCurve(CKadBDataManager &dm, const CKadAstrand &test, KadWarnings &warnings)
{
    QString problem;
    // The curve is returned even when a problem is reported. The problem text becomes a warning
    // with the warning icon, for the caller to show.
    HeartRateCurve curve = dm.StoredCurve(TestKind::Astrand, test, &problem);
    if (!problem.isEmpty())
        warnings.add(KadProblem{problem.toStdString(), Notify::Icon::Warning, {}});
    return curve;
}

void AstrandAnalysis::CalculateResults(const AstrandTables &tables, const HrFactorLookup &lookup)
{
    AstrandCalc calc(tables, lookup);
    CalculateResults(calc);
}

void AstrandAnalysis::CalculateResults(AstrandCalc &calc)
{
    // Person and test data are set before the estimate is computed, and the correlation factor is
    // read after it.
    calc.SetPersonData(Age, Sex, MaxHeartRate);
    calc.SetTestData(Workload, AcceptedHr);
    VO2Max = float(calc.CalculateVO2Max());
    CorrelationFactor = float(calc.GetCorrelationFactor());
}

QString AstrandAnalysis::VO2Text() const { return ResultFormat::fixedQ(VO2Max); }

// VO2Max in l/min times 1000 over kg: 3.2 l/min at 80 kg gives 40 ml/kg/min.
QString AstrandAnalysis::VO2mlkgminText() const { return ResultFormat::fixedQ(VO2Max * 1000.0 / Weight); }

int AstrandAnalysis::ClassifyTest(const KadClassTables &classes) const
{
    return ClassifyRelative(classes, Age, Sex, VO2Max * 1000.0 / Weight);
}

ChartModel AstrandAnalysis::Chart() const
{
    ChartModel c;
    // lowest starts at the accepted rate, so the single-point chart still gets room below its
    // point.
    double lowest = AcceptedHr;
    if (NoRecordedCurve) {
        c.Series[0].push_back(QPointF(TestTime, AcceptedHr));
    } else {
        // More than 20 samples counts as long. Series 3 then takes records 0, 60, 120 and so on,
        // and series 0 loses its markers.
        if (Data.size() > 20) {
            // A long recording: a marker a minute instead of one per sample.
            c.Series0Markers = false;
            for (size_t i = 0; i < Data.size(); i += 60)
                c.Series[3].push_back(QPointF(Data[i].Time / 60.0, Data[i].HeartRate));
        }
        for (const auto &d : Data)
            c.Series[0].push_back(QPointF(d.Time / 60.0, d.HeartRate));
        // With recorded data, lowest becomes the smallest sample rate. Data is not empty here,
        // because NoRecordedCurve covers the empty case.
        lowest = std::min_element(Data.begin(), Data.end(), [](const auto &a, const auto &b) {
                     return a.HeartRate < b.HeartRate;
                 })->HeartRate;
    }
    c.Curve = StrapCurvePoints(Curve);
    for (const QPointF &p : c.Curve)
        lowest = std::min(lowest, p.y());
    // The heart-rate axis leaves 20 bpm below the lowest rate and has a fixed top of 220, so
    // lowest 95 gives 75..220. The time axis runs one minute past TestTime.
    c.Left = {lowest - 20.0, 220.0};
    c.Bottom = {0.0, TestTime + 1.0};
    // Series 1 (maximum heart rate) and series 2 (75 % of it) are flat lines across the whole time
    // axis; a maximum of 180 puts them at 180 and 135.
    for (double x : {c.Bottom.Min, c.Bottom.Max}) {
        c.Series[1].push_back(QPointF(x, MaxHeartRate));
        c.Series[2].push_back(QPointF(x, 0.75 * MaxHeartRate));
    }
    finishChart(c);
    return c;
}

QStringList AstrandAnalysis::HistoryLines() const
{
    QStringList lines;
    for (const auto &d : Data)
        lines << QString::number(quint32(d.Time)) + kTab + kTab + QString::number(quint32(d.HeartRate));
    return lines;
}

QStringList AstrandAnalysis::HistoryMemoLines(const QStringList &lines)
{
    return QStringList{QStringLiteral("Time [s]       Heart Rate [bpm]"), QStringLiteral(" ")} + lines;
}

QString AstrandAnalysis::ExportText(const ExportHeading &heading) const
{
    QString t = exportOpening("Astrand", heading);
    t += resultLine("Selected workload [kpm/min]", num(Workload));
    t += resultLine("Time of the test [min]", num(TestTime));
    t += resultLine("Accepted heart rate [bpm]", num(AcceptedHr));
    t += kTab + QStringLiteral("Time") + kTab + QStringLiteral("Corresponding heart rate") + kLf;
    t += kTab + QStringLiteral("[s]") + kTab + QStringLiteral("[bpm]") + kLf;
    for (const auto &d : Data)
        t += kTab + QString::number(quint32(d.Time)) + kTab + QString::number(quint32(d.HeartRate)) + kLf;
    // Two line feeds after the last row's own line feed leave two empty lines before the results.
    t += QString(kLf) + kLf;
    t += resultLine("Max heart rate [bpm]", num(MaxHeartRate));
    t += resultLine("VO2 correlation factor", ResultFormat::fixedQ(CorrelationFactor));
    t += resultLine("Maximum O2 Uptake [l/min]", VO2Text());
    t += resultLine("Maximal O2 Uptake [ml/kg/min]", VO2mlkgminText());
    return t;
}

// ---------------------------------------------------------------- WHO

WHOAnalysis WHOAnalysis::Read(const CKadWHO &test, const AnalysisPerson &person)
{
    WHOAnalysis w;
    // Each stored power goes through KadStoredWhole into whole watts.
    w.W1 = KadStoredWhole(test.GetPower1());
    w.W2 = KadStoredWhole(test.GetPower2());
    w.W3 = KadStoredWhole(test.GetPower3());
    w.HR1 = test.GetRate1();
    w.HR2 = test.GetRate2();
    w.HR3 = test.GetRate3();
    readCommon(w, test, person);
    return w;
}

void WHOAnalysis::CalculateResults()
{
    WHOCalc calc;
    calc.SetPersonData(Age, MaxHeartRate, Weight);
    calc.SetStageData(HR1, HR2, HR3, W1, W2, W3);
    VO2Max = calc.CalculateVO2Max();
    MaxWorkload = calc.GetMaxWorkload();

    // The line through the mean of the first two levels and the third, with
    // the halves taken in whole numbers as the calculator takes them.
    const float run = float(W3 - (W1 + W2) / 2);
    const float rise = float(HR3 - (HR1 + HR2) / 2);
    HasLine = !ResultFormat::isNoEstimate(MaxWorkload) && run != 0.0f;
    Slope = HasLine ? rise / run : 0.0f;
    // The intercept makes the line pass through (MaxWorkload, MaxHeartRate). With slope 0.4, 190
    // bpm and 350 W it is 190 - 140 = 50.
    Intercept = HasLine ? float(MaxHeartRate) - Slope * MaxWorkload : 0.0f;
}

QString WHOAnalysis::VO2Text() const
{
    // VO2Max is relative here, so multiplying by weight and 0.001 gives l/min: 40 ml/kg/min at 75
    // kg gives 3.0.
    return ResultFormat::isNoEstimate(VO2Max) ? QString::fromStdString(ResultFormat::unknownText())
                                              : ResultFormat::fixedQ(Weight * VO2Max * 0.001);
}

QString WHOAnalysis::MaxO2ConsumptionText() const { return ResultFormat::estimateQ(VO2Max); }

int WHOAnalysis::ClassifyTest(const KadClassTables &classes) const
{
    // VO2Max is already in ml/kg/min, so it goes to the tables as it is.
    return ResultFormat::isNoEstimate(VO2Max) ? TTestClassification::kCantClassify
                                              : ClassifyRelative(classes, Age, Sex, VO2Max);
}

ChartModel WHOAnalysis::Chart() const
{
    ChartModel c;
    c.Left = {HR1 - 50.0, MaxHeartRate + 50.0};
    // Without an estimate the axis still reaches past the last level.
    const double right = ResultFormat::isNoEstimate(MaxWorkload) ? double(std::max({W1, W2, W3})) : MaxWorkload;
    c.Bottom.Max = right + 40.0;
    c.Bottom.Min = W1 - 50.0;
    c.Series[1] = {QPointF(W1, HR1), QPointF(W2, HR2), QPointF(W3, HR3)};
    if (HasLine) {
        // The line runs from 20 W left of the first level to 20 W past the maximum workload.
        // Series 3 drops vertically from the estimate's point to the bottom of the heart-rate
        // axis.
        for (double x : {W1 - 20.0, MaxWorkload + 20.0})
            c.Series[0].push_back(QPointF(x, Slope * x + Intercept));
        c.Series[3] = {QPointF(MaxWorkload, MaxHeartRate), QPointF(MaxWorkload, c.Left.Min)};
    }
    c.Series[2] = {QPointF(c.Bottom.Min, MaxHeartRate), QPointF(c.Bottom.Max, MaxHeartRate)};
    finishChart(c);
    return c;
}

QString WHOAnalysis::ExportText(const ExportHeading &heading) const
{
    QString t = exportOpening("WHO", heading);
    t += kTab + QStringLiteral("Workload") + kTab + QStringLiteral("Heart Rate") + kLf;
    t += kTab + QStringLiteral("[watt]") + kTab + QStringLiteral("[bpm]") + kLf;
    t += QStringLiteral("1. The first level") + kTab + num(W1) + kTab + num(HR1) + kLf;
    t += QStringLiteral("2. The second level") + kTab + num(W2) + kTab + num(HR2) + kLf;
    t += QStringLiteral("3. The third level") + kTab + num(W3) + kTab + num(HR3) + kLf;
    t += QString(kLf) + kLf;
    t += resultLine("Maximum workload [watt]", WholeOrUnknown(MaxWorkload));
    t += resultLine("Max heart rate [bpm]", num(MaxHeartRate));
    t += resultLine("Maximum O2 Uptake [l/min]", VO2Text());
    t += resultLine("Maximal O2 Uptake [ml/kg/min]", MaxO2ConsumptionText());
    return t;
}

// ---------------------------------------------------------------- YMCA

YMCAAnalysis YMCAAnalysis::Read(const CKadYMCA &test, const AnalysisPerson &person)
{
    YMCAAnalysis y;
    y.Passed3 = test.GetPassed3();
    // The first level is not stored: it follows from the sex.
    y.W1 = float(YMCACalc::FirstWorkload(person.Sex));
    y.W2 = test.GetWorkload2();
    // Without a passed third level, its workload and rate stay 0 and are neither charted nor
    // exported.
    y.W3 = y.Passed3 ? test.GetWorkload3() : 0.0f;
    y.HR1 = test.GetRate1();
    y.HR2 = test.GetRate2();
    y.HR3 = y.Passed3 ? test.GetRate3() : 0;
    readCommon(y, test, person);
    return y;
}

void YMCAAnalysis::CalculateResults()
{
    YMCACalc calc;
    calc.SetPersonData(Age, Sex, MaxHeartRate);
    calc.SetStageData(HR1, HR2, HR3, W2, W3, Passed3);
    VO2Max = calc.CalculateVO2Max();
    MaxWorkload = calc.GetMaxWorkload();
    Energy = calc.CalculateKcal();
}

// Both bounds are exclusive, so 300 and 2100 themselves count as out of range.
bool YMCAAnalysis::InRange() const { return MaxWorkload > 300.0f && MaxWorkload < 2100.0f; }

QString YMCAAnalysis::VO2Text() const
{
    return InRange() ? ResultFormat::estimateQ(VO2Max) : QString::fromStdString(ResultFormat::unknownText());
}

QString YMCAAnalysis::MaxO2ConsumptionText() const
{
    // The text is unknown outside the range or without an estimate; otherwise it is l/min times
    // 1000 over kg.
    if (!InRange() || ResultFormat::isNoEstimate(VO2Max))
        return QString::fromStdString(ResultFormat::unknownText());
    return ResultFormat::fixedQ(VO2Max * 1000.0 / Weight);
}

int YMCAAnalysis::ClassifyTest(const KadClassTables &classes) const
{
    // Only the exact no-estimate value stops classification here; InRange is not consulted.
    if (VO2Max == YMCACalc::kNoEstimate)
        return TTestClassification::kCantClassify;
    return ClassifyRelative(classes, Age, Sex, VO2Max * 1000.0 / Weight);
}

ChartModel YMCAAnalysis::Chart() const
{
    ChartModel c;
    c.Left = {HR1 - 50.0, MaxHeartRate + 50.0};
    // The workload axis ends at 2110, just past the top of the valid range.
    c.Bottom.Max = 2110.0;
    c.Bottom.Min = W1 - 50.0;
    c.Series[1] = {QPointF(W1, HR1), QPointF(W2, HR2)};
    if (Passed3)
        c.Series[1].push_back(QPointF(W3, HR3));
    c.Series[2] = {QPointF(c.Bottom.Min, MaxHeartRate), QPointF(c.Bottom.Max, MaxHeartRate)};
    if (InRange()) {
        // The line runs from the first level through the second to the
        // maximum workload; the third level's point is shown but not joined.
        if (Passed3)
            c.Series[0].push_back(QPointF(W2, HR2));
        // Push order does not matter, because finishChart sorts series 0 by workload. The line
        // runs from W1 through W2 (only when level three was passed) to the maximum workload.
        c.Series[0].push_back(QPointF(W1, HR1));
        c.Series[0].push_back(QPointF(MaxWorkload, MaxHeartRate));
        c.Series[3] = {QPointF(MaxWorkload, MaxHeartRate), QPointF(MaxWorkload, c.Left.Min)};
    }
    finishChart(c);
    return c;
}

// The 'g' format with seven significant digits drops trailing zeros.
QString YMCAAnalysis::WorkloadText(float kpm) { return QString::number(double(kpm), 'g', 7); }

QString YMCAAnalysis::ExportText(const ExportHeading &heading) const
{
    QString t = exportOpening("YMCA", heading);
    t += kTab + QStringLiteral("Workload") + kTab + QStringLiteral("Heart Rate") + kLf;
    t += kTab + QStringLiteral("[kpm/min]") + kTab + QStringLiteral("[bpm]") + kLf;
    t += QStringLiteral("1. The first level") + kTab + WorkloadText(W1) + kTab + num(HR1) + kLf;
    // Levels two and three go through KadStoredWhole, while level one prints unrounded through
    // WorkloadText.
    t += QStringLiteral("2. The second level") + kTab + num(KadStoredWhole(W2)) + kTab + num(HR2) + kLf;
    if (Passed3)
        t += QStringLiteral("3. The third level") + kTab + num(KadStoredWhole(W3)) + kTab + num(HR3) + kLf;
    t += resultLine("Maximum workload [kpm/min]", WholeOrUnknown(MaxWorkload));
    t += resultLine("Maximum heart rate [bpm]", num(MaxHeartRate));
    t += resultLine("Maximum O2 Uptake [l/min]", VO2Text());
    const QString relative = MaxO2ConsumptionText();
    t += resultLine("Maximal O2 Uptake [ml/kg/min]", relative);
    // When the relative value is unknown, the unknown text is added alone on a line in place of
    // the kcal line.
    if (relative == QString::fromStdString(ResultFormat::unknownText()))
        t += relative + kLf;
    else
        t += resultLine("Kcal used [Kcal/min]", ResultFormat::fixedQ(Energy));
    return t;
}
