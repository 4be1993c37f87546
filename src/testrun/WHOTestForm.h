#pragma once

#include "Testparams.h"
#include "WHOProtocol.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TEntryPanel;
class TLevelGrid;
class TUpDown;

// The WHO test window: the workload entry with its pendulum force, the
// heart-rate entry, the grid of the three levels and the "Test Info" box
// with the recommended powers and heart rates.
class TWHOTestForm : public TTestForm {
    Q_OBJECT

public:
    // What the window needs before it can be made: the person's age and the
    // recommended powers for the pre-settings' weight.
    struct Setup {
        int Age = 0;
        WhoPowerRanges Ranges{};
    };
    // Finds the person again and looks the powers up in tables (the
    // program's reference tables). On failure the reason was shown (an age
    // that cannot be computed also asks the program to end) and false is
    // returned; no window is made.
    static bool Prepare(int personId, float testWeight, const WhoWorkloadTables &tables, Setup &setup);
    // A sex without WHO tables is refused before the pre-settings.
    static bool SexAccepted(int personId);
    static std::string AgeFailureText() { return "Unable to calculate person's age."; }

    TWHOTestForm(int personId, const Setup &setup, QWidget *parent = nullptr);

    WHOProtocol &Who() { return *who_; }

    // Handlers.
    void WorkloadUpDownClick(int delta);
    void RateUpDownClick(int delta);

    QGroupBox *EnterGroupBox;
    QLineEdit *SpeedEdit;
    QLineEdit *SelectedWorkloadEdit;
    TEntryPanel *EnterWorkloadPanel;
    QLineEdit *WorkloadEdit;
    TUpDown *WorkloadUpDown;
    TEntryPanel *EnterRatePanel;
    QLineEdit *RateEdit;
    TUpDown *RateUpDown;
    TLevelGrid *LevelGrid;
    QTableWidget *InfoStringGrid;
    QLabel *IndicatorLabel;
    QGroupBox *TestInfoGroupBox;
    QLineEdit *TheFirstPowerRangeEdit;
    QLineEdit *TheFirstHRRangeEdit;
    QLineEdit *TheSecondPowerRangeEdit;
    QLineEdit *TheSecondHRRangeEdit;
    QLineEdit *TheThirdPowerRangeEdit;
    QLineEdit *TheThirdHRRangeEdit;

protected:
    bool SaveTest(const std::string &additionalInfo, const std::string &supervisor) override;
    void Refresh() override;

private:
    WHOProtocol *who_ = nullptr;
};
