#pragma once

#include "AnalysisData.h"
#include "ReportCommands.h"

#include <QDate>
#include <QWidget>

#include <memory>

class TQuickReport;

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

// The common base of the analysis windows: a free-standing, non-modal window
// that stays on top, with a page of the person's and the test's general
// information and a page the derived window fills with its analysis. While it
// is the active one its print, preview, PDF and export actions are the
// registered report commands; it releases them when it closes. It frees
// itself when closed.
//
// The window works on copies of the test and of the person taken when it
// opens; nothing it does later reads the data manager. It calculates and
// classifies by the reference tables it is given.
class TAnalyzeForm : public QWidget {
    Q_OBJECT

public:
    TAnalyzeForm(QWidget *owner, const AnalysisPerson &person, KadReferenceTables::Shared classes);
    ~TAnalyzeForm() override;

    // Writes the test as text to the clipboard.
    virtual void ExportToClipboard() = 0;
    // Fills TestWeightEdit (and relabels it in U.S. units).
    virtual void ShowTestWeight() = 0;
    // The class index 0..7 of the test.
    virtual int ClassifyTest() = 0;
    // Fills the person part of the general page and the classification; the
    // derived windows fill the test part first and their page afterwards.
    virtual void ShowData();

    // The test's report as the window shows the test; built, used and dropped
    // in one action.
    virtual std::unique_ptr<TQuickReport> MakeReport() const = 0;
    // Prints the report on the default printer (a warning and nothing
    // printed without one), shows its preview, or saves it as PDF.
    void PrintReport();
    void PreviewReport();
    void SaveReportAsPdf();

    // The export action the main window's Export button calls: exports,
    // confirms it, and returns false (the main window adds no box of its own).
    bool ExportAction();

    const AnalysisPerson &Person() const { return person_; }
    const KadClassTables &ClassTables() const { return classes_->Classes(); }
    const KadReferenceTables &Tables() const { return *classes_; }
    // The start of the names proposed for the window's files: the person,
    // the test type and the test's date ("Aho Eva Astrand 2024-01-31").
    QString FileNameStem() const;
    // The class shown on the general page.
    int ShownClass() const { return shownClass_; }

    QTabWidget *MainPageControl = nullptr;
    QWidget *GeneralInfoTabSheet = nullptr;
    QWidget *AnalyzeTabSheet = nullptr;

    QGroupBox *PersonInfoGroupBox = nullptr;
    QLineEdit *FirstNameEdit = nullptr;
    QLineEdit *LastNameEdit = nullptr;
    QLineEdit *GroupNameEdit = nullptr;
    QLineEdit *DayEdit = nullptr;
    QLineEdit *MonthEdit = nullptr;
    QLineEdit *YearEdit = nullptr;
    QGroupBox *SexRadioGroup = nullptr;
    QRadioButton *MaleRadioButton = nullptr;
    QRadioButton *FemaleRadioButton = nullptr;
    QGroupBox *SIGroupBox = nullptr;
    QLineEdit *HeightEdit = nullptr;
    QLineEdit *WeightEdit = nullptr;
    QGroupBox *USGroupBox = nullptr;
    QLineEdit *FeetEdit = nullptr;
    QLineEdit *InchEdit = nullptr;
    QLineEdit *WeightLbsEdit = nullptr;

    QGroupBox *TestInfoGroupBox = nullptr;
    QLineEdit *TestTypeEdit = nullptr;
    QLineEdit *DateOfTestEdit = nullptr;
    QLineEdit *SupervisorEdit = nullptr;
    QLineEdit *ClassifyEdit = nullptr;
    QFrame *ClassifyPanel = nullptr;
    QLabel *TestWeightLabel = nullptr;
    QLineEdit *TestWeightEdit = nullptr;
    QLineEdit *TestMaxHREdit = nullptr;
    QPlainTextEdit *AdditionalInfoMemo = nullptr;

protected:
    bool event(QEvent *e) override;
    void closeEvent(class QCloseEvent *e) override;

    // The window became the active one: its actions go to the main window.
    void FormActivate();
    // The window closes: its actions leave the main window.
    void FormClose();

    // The test part of the general page, the same in every derived window.
    void ShowTestInfo(const QString &testType, const class CKadBaseTest &test);
    // TestWeightEdit and its caption from the weight in the test.
    void ShowTestWeightOf(double personWeightKg);
    // What the export takes from the general page.
    ExportHeading Heading() const;

    // A read-only edit for the analysis page.
    QLineEdit *resultEdit(const char *name);
    // The "Test Results" box: VO2Edit (l/min) and the ml/kg/min edit of the
    // given name.
    QGroupBox *ResultsBox(const char *relativeName, QLineEdit *&vo2, QLineEdit *&relative);

private:
    void buildGeneralPage();
    ReportCommands::Actions ReportActions();

    AnalysisPerson person_;
    KadReferenceTables::Shared classes_;
    QString testType_;
    QDate testDate_;
    int shownClass_ = 0;
};
