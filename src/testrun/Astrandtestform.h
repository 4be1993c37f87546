#pragma once

#include "AstrandProtocol.h"
#include "Testparams.h"

class QGroupBox;
class QLineEdit;
class QTableWidget;
class TEntryPanel;
class TRadioGroup;
class TUpDown;

// The Astrand test window: the workload list with the accepted heart rates,
// the pendulum force, the heart-rate entry and the grid of entered minutes.
class TAstrandTestForm : public TTestForm {
    Q_OBJECT

public:
    // The person must exist when the window is made; it is found again by
    // ID when the test is stored.
    explicit TAstrandTestForm(int personId, QWidget *parent = nullptr);

    AstrandProtocol &Astrand() { return *astrand_; }

    void WorkloadRadioGroupClick(int index);
    void FirstRateUpDownClick(int delta);

    TRadioGroup *WorkloadRadioGroup;
    QGroupBox *OperateGroupBox;
    QGroupBox *HeartRateMaleGroupBox;
    QGroupBox *HeartRateFemaleGroupBox;
    QLineEdit *SpeedEdit;
    QLineEdit *SelectedWorkloadEdit;
    TEntryPanel *EnterValuePanel;
    QLineEdit *FirstRateEdit;
    TUpDown *FirstRateUpDown;
    QTableWidget *InfoStringGrid;

    // Rows of the grid below its header.
    static constexpr int GridDataRows = 24;

protected:
    bool SaveTest(const std::string &additionalInfo, const std::string &supervisor) override;
    void Refresh() override;

private:
    AstrandProtocol *astrand_ = nullptr;
    // The grid row last scrolled into view.
    int scrolledRow_ = -1;
};
