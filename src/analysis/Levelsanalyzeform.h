#pragma once

#include "Analyzeform.h"

class AnalysisChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;

// The analysis page of the two multi-level tests (WHO and YMCA): three level
// blocks of workload and heart rate, the two results, and the chart of heart
// rate against workload with the measured points, the line to the maximum
// workload, the maximum-heart-rate line and the vertical at the maximum
// workload.
class TLevelsAnalyzeForm : public TAnalyzeForm {
    Q_OBJECT

public:
    // The captions that differ between the two tests.
    struct Captions {
        QString WorkloadUnit; // "[watt]" or "[kpm/min]"
        QString Levels[3];    // the three level headings
    };

    TLevelsAnalyzeForm(QWidget *owner, const AnalysisPerson &person, KadReferenceTables::Shared classes,
                       const Captions &captions);

    void ExportToClipboard() override;
    void ShowTestWeight() override;
    int ClassifyTest() override;
    void DrawChart();

    // The derived window's values and the weight in its test.
    virtual const LevelsAnalysis &LevelValues() const = 0;
    virtual double TestWeight() const = 0;

    QLineEdit *FirstWorkloadEdit = nullptr;
    QLineEdit *FirstHeartRateEdit = nullptr;
    QLineEdit *Workload2Edit = nullptr;
    QLineEdit *HeartRate2Edit = nullptr;
    QLineEdit *Workload3Edit = nullptr;
    QLineEdit *HeartRate3Edit = nullptr;
    QLabel *TheThirdLevelLabel = nullptr;
    QLabel *Workload3Label = nullptr;
    QLabel *HeartRate3Label = nullptr;
    QLineEdit *VO2Edit = nullptr;
    QLineEdit *MaxO2ConsumptionEdit = nullptr;
    AnalysisChartView *HeartRateChart = nullptr;
    QLineSeries *Series1 = nullptr;
    QScatterSeries *Series2 = nullptr;
    QLineSeries *Series3 = nullptr;
    QLineSeries *Series4 = nullptr;

protected:
    // Shows or hides the third level's heading, captions and edits.
    void ShowThirdLevel(bool visible);
    // The two result edits.
    void ShowResults();
};
