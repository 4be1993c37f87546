#include "Editperson.h"

#include "CheckedSpinBox.h"
#include "Ckadperson.h"
#include "Dblmapper.h"
#include "Editfindgrouppersonctrls.h"
#include "KadDateTime.h"
#include "KadText.h"
#include "Notify.h"
#include "WidgetHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using KadWidgets::named;

namespace {

// A number field for whole numbers: typed digits or its arrows (and the
// arrow keys), within its range; no thousands separators, no wrap-around.
QSpinBox *upDown(const char *name, const char *editName, int min, int max)
{
    auto *s = named(new CheckedSpinBox, name);
    s->setRange(min, max);
    s->setWrapping(false);
    s->setGroupSeparatorShown(false);
    s->setAccelerated(true);
    if (auto *edit = s->findChild<QLineEdit *>())
        edit->setObjectName(QString::fromLatin1(editName));
    return s;
}

} // namespace

// The birth date field. The stock date field loses the day when the whole
// text is selected and a date is typed over it ("14.3.1985" became
// 1.3.1985), and it jumps a section too far on a "." typed right after it
// moved on by itself. It also makes an impossible day fit the month (29.2.2001
// becomes 28.2.2001). Here typing over the selection starts at the day, the
// extra "." is swallowed, and what was typed is kept so that OK can refuse a
// date that is not the one typed.
class BirthDateEdit final : public QDateEdit {
public:
    BirthDateEdit()
    {
        // A date picked in the calendar or stepped with the arrows replaces
        // what was typed.
        connect(this, &QDateEdit::dateChanged, this, [this] {
            if (!typing_)
                typed_.clear();
        });
    }

    // The date the field holds, when its text is a whole date and is the
    // date that was typed; an invalid date otherwise.
    QDate TypedDate() const
    {
        const QString format = displayFormat();
        const QDate shown = QDate::fromString(lineEdit()->text(), format);
        if (!shown.isValid() || shown != date())
            return {};
        // Only a date typed with its separators can be compared; typed
        // without them, the sections were filled one by one.
        if (typed_.count(QLatin1Char('.')) == 2 && QDate::fromString(typed_, format) != shown)
            return {};
        return shown;
    }
    QString ShownText() const { return typed_.isEmpty() ? lineEdit()->text() : typed_; }

    void setDate(QDate d)
    {
        typed_.clear();
        QDateEdit::setDate(d);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit *edit = lineEdit();
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        if (!printable) {
            if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
                typed_.clear();
            QDateEdit::keyPressEvent(event);
            return;
        }
        if (edit->hasSelectedText() && edit->selectedText() == edit->text()) {
            typed_.clear();
            setSelectedSection(sectionAt(0));
        }
        typed_ += text;
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        if (text == QLatin1String(".") && at > 0 && edit->text().at(at - 1) == QLatin1Char('.')) {
            event->accept();
            return;
        }
        typing_ = true;
        QDateEdit::keyPressEvent(event);
        typing_ = false;
    }

private:
    QString typed_;
    bool typing_ = false;
};

TEditPersonForm::TEditPersonForm(CKadEditPersonCtrl &ctrl, QWidget *parent) : QDialog(parent), ctrl_(ctrl)
{
    setObjectName(QStringLiteral("EditPersonForm"));
    setWindowTitle(QStringLiteral("Person Information"));

    FirstNameEdit = named(new QLineEdit, "FirstNameEdit");
    LastNameEdit = named(new QLineEdit, "LastNameEdit");
    AddressEdit = named(new QLineEdit, "AddressEdit");
    TownEdit = named(new QLineEdit, "TownEdit");
    PostCodeEdit = named(new QLineEdit, "PostCodeEdit");
    CountryComboBox = named(new QComboBox, "CountryComboBox");
    CountryComboBox->setMaxVisibleItems(10);
    CountryComboBox->setEditable(false);
    PhoneEdit = named(new QLineEdit, "PhoneEdit");
    EmailEdit = named(new QLineEdit, "EmailEdit");

    HeightLabel = named(new QLabel, "HeightLabel");
    HeightUpDown = upDown("HeightUpDown", "HeightEdit", 1, 250);
    InchUpDown = upDown("InchUpDown", "InchEdit", 0, 11);
    WeightLabel = named(new QLabel, "WeightLabel");
    WeightUpDown = upDown("WeightUpDown", "WeightEdit", 1, 999);
    birthDate_ = named(new BirthDateEdit, "DateTimePicker");
    DateTimePicker = birthDate_;
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    MaleRadioButton = named(new QRadioButton(QStringLiteral("Male")), "MaleRadioButton");
    FemaleRadioButton = named(new QRadioButton(QStringLiteral("Female")), "FemaleRadioButton");
    AddInfoMemo = named(new QPlainTextEdit, "AddInfoMemo");
    AddInfoMemo->setTabChangesFocus(true);
    AddInfoMemo->setMinimumHeight(fontMetrics().lineSpacing() * 4);

    // The country list in its own order.
    for (const std::string &name : DBLMapper::Instance().ShownNames())
        CountryComboBox->addItem(KadText::toDisplay(name));

    auto *general = new QGroupBox(QStringLiteral("General:"));
    auto *gl = new QFormLayout(general);
    gl->addRow(QStringLiteral("First Name:"), FirstNameEdit);
    gl->addRow(QStringLiteral("Last Name:"), LastNameEdit);
    gl->addRow(QStringLiteral("Street Address:"), AddressEdit);
    gl->addRow(QStringLiteral("Town:"), TownEdit);
    gl->addRow(QStringLiteral("PostCode (zip):"), PostCodeEdit);
    gl->addRow(QStringLiteral("Country:"), CountryComboBox);
    gl->addRow(QStringLiteral("Phone Number:"), PhoneEdit);
    gl->addRow(QStringLiteral("E-Mail:"), EmailEdit);

    auto *physical = new QGroupBox(QStringLiteral("Physical Attributes:"));
    auto *pl = new QFormLayout(physical);
    auto *height = new QHBoxLayout;
    height->addWidget(HeightUpDown);
    height->addWidget(InchUpDown);
    height->addStretch();
    pl->addRow(HeightLabel, height);
    auto *weight = new QHBoxLayout;
    weight->addWidget(WeightUpDown);
    weight->addStretch();
    pl->addRow(WeightLabel, weight);
    pl->addRow(QStringLiteral("Birth Date:"), DateTimePicker);
    auto *sex = new QHBoxLayout;
    sex->addWidget(MaleRadioButton);
    sex->addWidget(FemaleRadioButton);
    sex->addStretch();
    pl->addRow(QStringLiteral("Sex:"), sex);
    pl->addRow(QStringLiteral("Additional Info:"), AddInfoMemo);

    OKBitBtn = named(new QPushButton(QStringLiteral("OK")), "OKBitBtn");
    OKBitBtn->setDefault(true);
    CancelBitBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBitBtn");
    connect(OKBitBtn, &QPushButton::clicked, this, &TEditPersonForm::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBitBtn);
    buttons->addWidget(CancelBitBtn);

    auto *columns = new QHBoxLayout;
    columns->addWidget(general);
    columns->addWidget(physical);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FirstNameEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

    // Units.
    const CKadPersonUnits &units = ctrl_.Units();
    InchUpDown->setVisible(!units.Metric());
    HeightLabel->setText(units.HeightLabel());
    WeightLabel->setText(units.WeightLabel());
}

void TEditPersonForm::SetValues(const CKadPerson &p)
{
    FirstNameEdit->setText(KadText::toDisplay(p.GetFirstName()));
    LastNameEdit->setText(KadText::toDisplay(p.GetLastName()));
    AddInfoMemo->setPlainText(KadText::toDisplay(p.GetAdditionalInfo()));
    AddressEdit->setText(KadText::toDisplay(p.GetStreetAddress()));
    TownEdit->setText(KadText::toDisplay(p.GetTown()));
    PostCodeEdit->setText(KadText::toDisplay(p.GetPostCode()));
    PhoneEdit->setText(KadText::toDisplay(p.GetPhone()));
    EmailEdit->setText(KadText::toDisplay(p.GetEmail()));
    // The other program may store the letter in lower case.
    const bool female = p.GetSex() == "F" || p.GetSex() == "f";
    if (female)
        FemaleRadioButton->setChecked(true);
    else
        MaleRadioButton->setChecked(true);
    birthDate_->setDate(KadDateTime::toQDate(p.GetDateOfBirth()));
    CountryComboBox->setCurrentIndex(
        CountryComboBox->findText(KadText::toDisplay(p.GetCountry()), Qt::MatchExactly | Qt::MatchCaseSensitive));

    const PersonBodyFields f = ctrl_.Units().ToFields(p.GetHeight(), p.GetWeight());
    HeightUpDown->setValue(f.Height);
    InchUpDown->setValue(f.Inches);
    WeightUpDown->setValue(f.Weight);
    shown_ = {HeightUpDown->value(), InchUpDown->value(), WeightUpDown->value(), DateTimePicker->date(), female};
    FirstNameEdit->setFocus();
}

void TEditPersonForm::GetValues(CKadPerson &p) const
{
    p.SetFirstName(StoredText(p.GetFirstName(), FirstNameEdit->text()));
    p.SetLastName(StoredText(p.GetLastName(), LastNameEdit->text()));
    p.SetAdditionalInfo(StoredText(p.GetAdditionalInfo(), AddInfoMemo->toPlainText()));
    p.SetStreetAddress(StoredText(p.GetStreetAddress(), AddressEdit->text()));
    p.SetTown(StoredText(p.GetTown(), TownEdit->text()));
    p.SetPostCode(StoredText(p.GetPostCode(), PostCodeEdit->text()));
    p.SetPhone(StoredText(p.GetPhone(), PhoneEdit->text()));
    p.SetEmail(StoredText(p.GetEmail(), EmailEdit->text()));
    // Untouched fields keep the stored value even where the widgets could
    // not show it (a height of 0, a date before their first day, a sex in
    // lower case or none at all).
    if (FemaleRadioButton->isChecked() != shown_.female)
        p.SetSex(std::string(FemaleRadioButton->isChecked() ? "F" : "M"));
    if (DateTimePicker->date() != shown_.birth)
        p.SetDateOfBirth(KadDateTime::fromQDate(DateTimePicker->date()));
    p.SetCountry(StoredText(p.GetCountry(), CountryComboBox->currentText()));

    PersonBodyFields f;
    f.Height = HeightUpDown->value();
    f.Inches = InchUpDown->value();
    f.Weight = WeightUpDown->value();
    int height = 0, weight = 0;
    ctrl_.Units().FromFieldsKeeping(f, p.GetHeight(), p.GetWeight(), height, weight);
    if (f.Height != shown_.height || f.Inches != shown_.inches)
        p.SetHeight(height);
    if (f.Weight != shown_.weight)
        p.SetWeight(weight);
}

namespace PersonText {

QString invalidBirthDate(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a valid birth date. Please enter the date as day.month.year, for example "
                          "14.3.1985.")
        .arg(typed);
}

} // namespace PersonText

void TEditPersonForm::OKBitBtnClick()
{
    if (!CKadEditPersonCtrl::NamesComplete(FirstNameEdit->text(), LastNameEdit->text())) {
        Notify::show("Please enter both first and last name.", Notify::Icon::Information);
        return;
    }
    if (!birthDate_->TypedDate().isValid()) {
        Notify::show(PersonText::invalidBirthDate(birthDate_->ShownText()).toStdString(), Notify::Icon::Warning);
        DateTimePicker->setFocus();
        return;
    }
    accept();
}
