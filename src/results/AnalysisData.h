#pragma once

#include "HeartRateCurve.h"
#include "KadProblem.h"

// What the analysis windows show, computed without widgets: the person part
// of the general page, the values, results, chart points and axis ranges of
// each test kind, the history lines and the clipboard texts. The windows copy
// these into their controls; tests check the numbers here.
//
// Everything is taken from copies made when a window opens, so nothing here
// points into the data manager, whose records a reload replaces.

#include "Astrandcalc.h"
#include "KadReferenceTables.h"
#include "KadDateTime.h"
#include "KadTestData.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

class CKadAstrand;
class CKadBDataManager;
class CKadPerson;
class QColor;
class CKadWHO;
class CKadYMCA;

// The tested person as an analysis window shows it, copied when it opens.
struct AnalysisPerson {
    int ID = -1;
    QString FirstName;
    QString LastName;
    QString GroupName;
    std::string Sex;
    TDateTime DateOfBirth = 0.0;
    int Height = 0; // cm
    int Weight = 0; // g
    QString Phone;

    // An empty person for null.
    static AnalysisPerson From(const CKadPerson *person);
};

// The person part of the general page as the edits show it.
struct GeneralPageValues {
    QString Day, Month, Year;
    bool Male = false;
    // Metric units.
    QString HeightCm, WeightKg;
    // U.S. units.
    QString Feet, Inches, WeightLbs;

    static GeneralPageValues From(const AnalysisPerson &person);
};

// The weight in the test: whole kilograms, or pounds of them in U.S. units;
// and the caption of its edit.
QString TestWeightText(double personWeightKg, bool siUnits);
QString TestWeightCaption(bool siUnits);

// A test's date as the analysis windows and their texts show it:
// "d.m.yyyy  h:nn:ss" (two blanks).
QString AnalysisDateText(TDateTime created);

// A workload truncated to whole units, or "???" where there is no estimate.
QString WholeOrUnknown(float value);

// The class (0..7) of a relative VO2max by the given tables; 0 ("can't
// classify") when there is no number to classify (no estimate, or a test
// weight of 0).
int ClassifyRelative(const KadClassTables &classes, int age, const std::string &sex, double vo2MlKgMin);

// One heart-rate chart: four series by index, both axes set by hand.
struct AxisRange {
    double Min = 0.0;
    double Max = 0.0;
};
// A round step between the labels of an axis spanning `span`: at most ten
// steps, from 1, 2, 5, 10, 20, 25, 50, ... 1000.
double ChartAxisStep(double span);

struct ChartModel {
    static constexpr int kSeries = 4;
    std::array<std::vector<QPointF>, kSeries> Series;
    AxisRange Left;
    AxisRange Bottom;
    // The markers of series 0 (the Astrand curve hides them for long
    // recordings, where series 3 marks every minute instead).
    bool Series0Markers = true;
    // The strap's heart rate second by second (time in minutes), drawn as a
    // thin line beneath the minute points; empty for a run without a strap.
    // Its values are StrapCurvePoints of the stored ones.
    std::vector<QPointF> Curve;
};

// The strap's curve as the charts draw it: at each second the mean of the
// values within two seconds either side, so that the beat-to-beat jitter of
// a strap reads as one thin line; the stored values stay as they were
// received. Time in minutes.
std::vector<QPointF> StrapCurvePoints(const HeartRateCurve &curve);

// The colour of the strap's curve in the analysis chart, its legend and the
// printed report: light, so that it stays beneath the minute points.
QColor StrapCurveColour();
// The curve's name in the chart legends.
QString StrapCurveTitle();

// The texts of the clipboard export that come from the general page.
struct ExportHeading {
    QString FirstName;
    QString LastName;
    QString DateText; // AnalysisDateText of the test
};

// ---------------------------------------------------------------- Astrand

struct AstrandAnalysis {
    int Workload = 0;     // kpm/min
    int TestTime = 0;     // whole minutes of the recording
    int AcceptedHr = 0;   // bpm
    int MaxHeartRate = 0; // bpm
    int Age = 0;
    std::string Sex;
    double Weight = 0.0; // kg in the test
    float VO2Max = 0.0f; // l/min
    float CorrelationFactor = 0.0f;
    // A hand-entered test, or one marked as recorded that holds no minute
    // records: one point, no history.
    bool NoRecordedCurve = true;
    std::vector<TestParams::TestData> Data; // newest first
    // The strap's values of the run, when it had one.
    HeartRateCurve Curve;

    static AstrandAnalysis Read(const CKadAstrand &test, const AnalysisPerson &person);
    // The strap's curve stored with the test in dm's file (empty without one;
    // a damaged curve, or one longer than any test, is not drawn: a warning
    // saying so goes into warnings, for the caller to tell).
    static HeartRateCurve StoredCurve(CKadBDataManager &dm, const CKadAstrand &test, KadWarnings &warnings);
    // The Astrand calculator's estimate and factor, the nomogram value from
    // tables (the program's reference tables), the factor from lookup (the
    // HrFactorLookup of the data manager the test comes from).
    void CalculateResults(const AstrandTables &tables, const HrFactorLookup &lookup);
    // The same with a calculator that is kept for many tests.
    void CalculateResults(AstrandCalc &calc);

    QString VO2Text() const;       // l/min
    QString VO2mlkgminText() const; // ml/kg/min, "???" without a weight
    int ClassifyTest(const KadClassTables &classes) const;
    ChartModel Chart() const;
    // One line per minute record, newest first: seconds, two tabs, heart rate.
    QStringList HistoryLines() const;
    // What the history window's memo holds: the heading, a line of one blank,
    // then the lines.
    static QStringList HistoryMemoLines(const QStringList &lines);
    QString ExportText(const ExportHeading &heading) const;
};

// What the windows of the two multi-level tests show alike.
struct LevelsAnalysis {
    virtual ~LevelsAnalysis() = default;
    virtual QString VO2Text() const = 0;              // l/min
    virtual QString MaxO2ConsumptionText() const = 0; // ml/kg/min
    virtual int ClassifyTest(const KadClassTables &classes) const = 0;
    virtual ChartModel Chart() const = 0;
    virtual QString ExportText(const ExportHeading &heading) const = 0;
};

// ---------------------------------------------------------------- WHO

struct WHOAnalysis : LevelsAnalysis {
    int W1 = 0, W2 = 0, W3 = 0; // watts
    int HR1 = 0, HR2 = 0, HR3 = 0;
    int MaxHeartRate = 0;
    int Age = 0;
    std::string Sex;
    float Weight = 0.0f;      // kg in the test
    float VO2Max = 0.0f;      // ml/kg/min, -1 without an estimate
    float MaxWorkload = 0.0f; // watts, -1 without an estimate
    // The chart's heart-rate line; HasLine is false when there is none to
    // draw (no maximum workload, or level 3's workload equal to the mean of
    // the first two, where the slope would divide by zero).
    bool HasLine = false;
    float Slope = 0.0f;
    float Intercept = 0.0f;

    static WHOAnalysis Read(const CKadWHO &test, const AnalysisPerson &person);
    void CalculateResults();

    QString VO2Text() const override;
    QString MaxO2ConsumptionText() const override;
    int ClassifyTest(const KadClassTables &classes) const override;
    ChartModel Chart() const override;
    QString ExportText(const ExportHeading &heading) const override;
};

// ---------------------------------------------------------------- YMCA

struct YMCAAnalysis : LevelsAnalysis {
    bool Passed3 = false;
    float W1 = 0.0f, W2 = 0.0f, W3 = 0.0f; // kpm/min
    int HR1 = 0, HR2 = 0, HR3 = 0;
    int MaxHeartRate = 0;
    int Age = 0;
    std::string Sex;
    float Weight = 0.0f;      // kg in the test
    float VO2Max = 0.0f;      // l/min, -1 without an estimate
    float MaxWorkload = 0.0f; // kpm/min
    float Energy = 0.0f;      // kcal/min

    static YMCAAnalysis Read(const CKadYMCA &test, const AnalysisPerson &person);
    void CalculateResults();

    // The maximum workload lies inside (300, 2100), where the estimate holds.
    bool InRange() const;
    QString VO2Text() const override;
    QString MaxO2ConsumptionText() const override;
    int ClassifyTest(const KadClassTables &classes) const override;
    ChartModel Chart() const override;
    QString ExportText(const ExportHeading &heading) const override;

    // Workloads in the shortest form: 300 shows as 300, 562.5 as 562.5.
    static QString WorkloadText(float kpm);
};
