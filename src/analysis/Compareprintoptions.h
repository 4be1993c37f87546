#pragma once

#include <QDialog>

class QRadioButton;

// Asks, before a group comparison is printed, whether the report shows the
// persons' names. The answer is the radio choice, whichever way the dialog closes.
class TCompareReportPrintOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TCompareReportPrintOptionsForm(QWidget *parent = nullptr);
    bool ShowNames() const;
    QRadioButton *ShowAllNames() const { return showAll_; }
    QRadioButton *HideNames() const { return hide_; }

private:
    QRadioButton *showAll_;
    QRadioButton *hide_;
};
