#pragma once

#include "Ckadconversions.h"

#include <QDate>
#include <QDialog>

class BirthDateEdit;
class CKadEditPersonCtrl;
class CKadPerson;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace PersonText {
// The refusal of a birth date that is not a whole, real date.
QString invalidBirthDate(const QString &typed);
} // namespace PersonText

// "Person Information": name, address and the body data of a person. The
// number fields take typed digits or their arrows within their ranges; the
// units follow the controller's unit rules.
class TEditPersonForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditPersonForm(CKadEditPersonCtrl &ctrl, QWidget *parent = nullptr);

    void SetValues(const CKadPerson &person);
    void GetValues(CKadPerson &person) const;

    // OK: closes only when both names are given and the birth date is the
    // whole date that was typed.
    void OKBitBtnClick();

    QLineEdit *FirstNameEdit;
    QLineEdit *LastNameEdit;
    QLineEdit *AddressEdit;
    QLineEdit *TownEdit;
    QLineEdit *PostCodeEdit;
    QComboBox *CountryComboBox;
    QLineEdit *PhoneEdit;
    QLineEdit *EmailEdit;
    QLabel *HeightLabel;
    QSpinBox *HeightUpDown;
    QSpinBox *InchUpDown;
    QLabel *WeightLabel;
    QSpinBox *WeightUpDown;
    QDateEdit *DateTimePicker;
    QRadioButton *MaleRadioButton;
    QRadioButton *FemaleRadioButton;
    QPlainTextEdit *AddInfoMemo;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

private:
    CKadEditPersonCtrl &ctrl_;
    BirthDateEdit *birthDate_;
    CKadConversions conversions_;
    // The fields as SetValues left them (after the widgets' own limits): a
    // field still showing that keeps the stored value, in range or not.
    struct Shown {
        int height = 0, inches = 0, weight = 0;
        QDate birth;
        bool female = false;
    } shown_;
};
