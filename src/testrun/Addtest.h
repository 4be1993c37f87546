#pragma once

#include "AddTestValues.h"

#include <QDialog>

#include <memory>

class CKadPerson;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "Add Test": a test run without the guided window, typed in by the
// supervisor. The estimate and the class follow every change; "Add Test"
// stores the test of the active tab for the person. The dialog keeps no
// pointer into the data manager: it finds the person again by ID when it
// stores, so a reload while it is open does no harm.
class TAddTestForm : public QDialog {
    Q_OBJECT
public:
    // tables: the program's reference tables, which must outlive the dialog.
    TAddTestForm(const CKadPerson &person, const KadReferenceTables &tables, QWidget *parent = nullptr);
    ~TAddTestForm() override;

    // Fills the controls for the person (run once, when the dialog is made).
    void FormShow();
    // Stores the active tab's test; closes on success, or when the person
    // is no longer there. A refused or failed store keeps everything typed.
    void OKBitBtnClick();
    void CancelBitBtnClick();
    // Recomputes the estimate and the class of the active tab.
    void OnCalculateResultChange();
    // A new test date: recompute, then propose the maximum heart rate again
    // when the age changed and the field still holds the last proposal (a
    // typed maximum heart rate stays).
    void TestDateTimePickerChange();

    // The controls' values as the rules take them.
    ManualTestEntry Entry() const;
    CKadAddTestValues &Values() { return *values_; }
    // The estimate shown last.
    const ManualEstimate &Shown() const { return shown_; }
    // The ID of the test stored by "Add Test", -1 before, and its kind.
    int StoredTestId() const { return storedId_; }
    TestKind StoredTestKind() const { return storedKind_; }

    QSpinBox *MaxHRCSpinEdit;
    QLabel *WeightLabel;
    QSpinBox *WeightCSpinEdit;
    QDateEdit *TestDateTimePicker;
    QLineEdit *SupervisorEdit;
    QPlainTextEdit *AddInfoMemo;
    QTabWidget *TestTypePageControl;
    QWidget *AstrandTabSheet;
    QWidget *WHOTabSheet;
    QWidget *YMCATabSheet;
    QComboBox *AWorkloadComboBox;
    QSpinBox *ARateCSpinEdit;
    QSpinBox *ATestTimeCSpinEdit;
    QSpinBox *WPower1CSpinEdit;
    QSpinBox *WPower2CSpinEdit;
    QSpinBox *WPower3CSpinEdit;
    QSpinBox *WRate1CSpinEdit;
    QSpinBox *WRate2CSpinEdit;
    QSpinBox *WRate3CSpinEdit;
    QSpinBox *YWorkload2CSpinEdit;
    QSpinBox *YWorkload3CSpinEdit;
    QSpinBox *YRate1CSpinEdit;
    QSpinBox *YRate2CSpinEdit;
    QSpinBox *YRate3CSpinEdit;
    QCheckBox *Passed3CheckBox;
    QLineEdit *VO2Edit;
    QLineEdit *VO2mlkgminEdit;
    QLineEdit *ClassifyEdit;
    QFrame *ClassifyPanel;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

protected:
    // The Enter key is swallowed in the edits, so that it never stores a
    // half-typed test.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void ProposeMaxHr();
    TestKind ActiveKind() const;

    std::unique_ptr<CKadAddTestValues> values_;
    ManualEstimate shown_;
    int storedId_ = -1;
    TestKind storedKind_ = TestKind::Astrand;
};
