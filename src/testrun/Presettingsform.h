#pragma once

#include "PreSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TRadioGroup;
class TUpDown;

// "Test Pre-settings": pedalling speed, metronome, the weight and the
// maximum heart rate of the person before a guided test. The values go to
// the program's test pre-settings; the weight goes into the stored person
// only through "Update DB".
class TPreSettingsForm : public QDialog {
    Q_OBJECT

public:
    ~TPreSettingsForm() override;

    TestKind Kind() const { return kind_; }
    const PreSettingsWeight &Weight() const { return weight_; }

    void ContinueButtonClick();
    void UpdateWeightBitBtnClick();
    void WeightUpDownChanging(int delta);
    void RpmRadioGroupClick(int index);
    void MetronomRadioGroupClick(int index);

    TRadioGroup *RpmRadioGroup;
    TRadioGroup *MetronomRadioGroup;
    QLabel *WeightLabel;
    QLineEdit *WeightEdit;
    TUpDown *WeightUpDown;
    QPushButton *UpdateWeightBitBtn;
    QLineEdit *MaxHRMaskEdit;
    QPushButton *ContinueButton;
    QPushButton *AbortButton;

    static constexpr int WeightMax = 999;
    static const char *InfoCaption;

protected:
    TPreSettingsForm(TestKind kind, int personId, const QString &caption, QWidget *parent);
    // Where a derived dialog adds its own groups.
    QVBoxLayout *ExtraLayout() const { return extra_; }

private:
    TestKind kind_;
    int personId_;
    PreSettingsWeight weight_;
    QVBoxLayout *extra_;
};

class TAstrandPreSettingsForm : public TPreSettingsForm {
    Q_OBJECT

public:
    explicit TAstrandPreSettingsForm(int personId, QWidget *parent = nullptr);
    void SteadyHRLimitRadioGroupClick(int index);

    TRadioGroup *SteadyHRLimitRadioGroup;
};

class TWHOPreSettingsForm : public TPreSettingsForm {
    Q_OBJECT

public:
    explicit TWHOPreSettingsForm(int personId, QWidget *parent = nullptr);
};

class TYMCAPreSettingsForm : public TPreSettingsForm {
    Q_OBJECT

public:
    explicit TYMCAPreSettingsForm(int personId, QWidget *parent = nullptr);
};
