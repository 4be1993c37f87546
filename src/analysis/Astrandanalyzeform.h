#pragma once

#include "Analyzeform.h"
#include "Ckadastrand.h"

#include <QDialog>

class AnalysisChartView;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QScatterSeries;

// The analysis window of an Astrand test: workload, accepted heart rate and
// test time, the estimate and its class, the heart-rate curve against time
// with the maximum and 75 % lines, and the history of the minute records.
class TAstrandAnalyzeForm : public TAnalyzeForm {
    Q_OBJECT

public:
    // Copies the test and the person's shown data; the window never reads the
    // data manager again.
    TAstrandAnalyzeForm(QWidget *owner, const CKadAstrand &test, const AnalysisPerson &person,
                        KadReferenceTables::Shared classes);

    void ExportToClipboard() override;
    void ShowTestWeight() override;
    int ClassifyTest() override;
    void ShowData() override;
    std::unique_ptr<TQuickReport> MakeReport() const override;
    virtual void ReadTestValues();
    void CalculateResults();
    void DrawChart();
    // The heart rate a strap recorded during the run, drawn beneath the
    // minute points and printed in the report's chart.
    void SetCurve(const HeartRateCurve &curve);
    // Opens the history window modally (through the dialog seam).
    void ShowHistoryBitBtnClick();

    const AstrandAnalysis &Values() const { return values_; }
    const CKadAstrand &Test() const { return test_; }

    QLineEdit *WorkloadEdit = nullptr;
    QLineEdit *AcceptedHeartRateEdit = nullptr;
    QLineEdit *TestTimeEdit = nullptr;
    QLineEdit *VO2Edit = nullptr;
    QLineEdit *VO2mlkgminEdit = nullptr;
    QPushButton *ShowHistoryBitBtn = nullptr;
    AnalysisChartView *HeartRateChart = nullptr;
    QLineSeries *HRCurveSeries = nullptr;
    QLineSeries *HRLineSeries = nullptr;
    QLineSeries *MaxHRLineSeries = nullptr;
    QLineSeries *SeventyFiveOfMaxHRLineSeries = nullptr;
    QScatterSeries *SecHRSeries = nullptr;
    // The legend's row of the strap's curve, shown while there is one.
    QWidget *StrapCurveLegendRow = nullptr;

private:
    void buildAnalyzePage();

    CKadAstrand test_;
    AstrandAnalysis values_;
};

// The recorded samples of an Astrand test, newest first.
class TAstrandHistoryForm : public QDialog {
    Q_OBJECT

public:
    TAstrandHistoryForm(QWidget *owner, const QStringList &lines);

    QPlainTextEdit *DataMemo = nullptr;
};
