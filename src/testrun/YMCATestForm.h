#pragma once

#include "Testparams.h"
#include "YMCAProtocol.h"

#include <QGroupBox>

class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class TEntryPanel;
class TLevelGrid;
class TUpDown;

// "Workload Tree": the pendulum force of the current level at the top, the
// heart-rate bounds of the branches below it and the forces of the next
// level at the bottom, joined by lines. Women's trees have no middle branch.
class TWorkloadTreeBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TWorkloadTreeBox(QWidget *parent = nullptr);

    // Shows a level of the tree; chosenBranch (0..2) greys the next force
    // that was taken, -1 none.
    void ShowWorkloadTree(const YmcaWorkloadTree &tree, const YmcaWorkloadTree::View &view, int rpm,
                          int chosenBranch);

    QLineEdit *WorkloadMainEdit;
    QLineEdit *HRLeftEdit;
    QLineEdit *HRMiddleEdit;
    QLineEdit *HRRightEdit;
    QLineEdit *WorkloadLeftEdit;
    QLineEdit *WorkloadMiddleEdit;
    QLineEdit *WorkloadRightEdit;
    QFrame *Middle1Bevel;
    QFrame *Middle2Bevel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The YMCA test window: the pendulum force to set, the heart-rate entry,
// the grid of the levels, the workload tree and "&Stop Before 3rd Level".
class TYMCATestForm : public TTestForm {
    Q_OBJECT

public:
    explicit TYMCATestForm(int personId, QWidget *parent = nullptr);

    YMCAProtocol &Ymca() { return *ymca_; }

    // Handlers.
    void StopTestBitBtnClick();
    void RateUpDownClick(int delta);

    QLineEdit *SpeedEdit;
    QLineEdit *SelectedWorkloadEdit;
    TEntryPanel *EnterRatePanel;
    QLineEdit *RateEdit;
    TUpDown *RateUpDown;
    TLevelGrid *LevelGrid;
    QTableWidget *InfoStringGrid;
    QLabel *IndicatorLabel;
    QPushButton *StopTestBitBtn;
    TWorkloadTreeBox *WorkloadTreeBox;

protected:
    bool SaveTest(const std::string &additionalInfo, const std::string &supervisor) override;
    void Refresh() override;

private:
    YMCAProtocol *ymca_ = nullptr;
};
