#pragma once

#include <QDialog>
#include <QGroupBox>

class QButtonGroup;
class HeartRateMonitorBox;
class QComboBox;
class QFontMetrics;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The settings dialog: measurement units, the default heart rate formula, the
// heart-rate strap, the default country and supervisor, and the user's name
// and phone for the reports. Filled from the settings when created; OK stores the controls and
// saves, Cancel stores nothing.
class TDBSettingsForm : public QDialog {
    Q_OBJECT

public:
    // A titled group of exclusive choices; the item index is -1 when none is
    // chosen.
    class RadioGroup : public QGroupBox {
    public:
        RadioGroup(const QString &title, const QStringList &items, QWidget *parent);
        int ItemIndex() const;
        void SetItemIndex(int index);
        int Count() const;

    private:
        QButtonGroup *buttons_;
    };

    explicit TDBSettingsForm(QWidget *parent = nullptr);

    // OK: stores every control in the settings and saves them.
    void BitBtn1Click();

    // The least width of a text field (forty average characters), and of
    // the window's contents so that its title shows whole in the title bar.
    static int FieldWidth(const QFontMetrics &metrics);
    static int TitleRoom(const QFontMetrics &metrics, const QString &title);

    QTabWidget *PageControl;
    RadioGroup *UnitsRadioGroup;
    RadioGroup *DefaultHRCalculateRadioGroup;
    QComboBox *CountryComboBox;
    QLineEdit *DefaultSupervisorNameEdit;
    QLineEdit *UserNameEdit;
    QLineEdit *PhoneEdit;
    HeartRateMonitorBox *HeartRateMonitorGroupBox;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel

private:
    void FillFromSettings();
};
