/*
 * Builds the settings dialog as three tabs of controls, fills them from the stored preferences
 * and, on OK, writes them back. The constructor lays out the pages and sizes the fields and window
 * from the font, then calls FillFromSettings. FillFromSettings reads the country list and
 * preferred country through DBLMapper and DBTools, and the rest from the Settings singleton.
 * BitBtn1Click goes the other way: it maps the shown country back to its stored form, writes each
 * control to DBTools or Settings, saves, and warns if saving fails. Cancel only rejects, so
 * nothing is written. Texts pass through KadText::toDisplay on the way in and KadText::fromDisplay
 * on the way out.
 */
#include "Dbsettings.h"

#include "HeartRateMonitorBox.h"

#include "AppPaths.h"
#include "Dblmapper.h"
#include "Dbtools.h"
#include "KadText.h"
#include "Notify.h"
#include "Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// Each item's button gets its position in items as its ID in the button group, so ItemIndex and
// SetItemIndex work in positions; the units group has IDs 0 (SI) and 1 (U.S.). No button starts
// checked, so ItemIndex is -1 until something is set.
TDBSettingsForm::RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->setObjectName(QStringLiteral("Item%1").arg(i));
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
}

// checkedId gives -1 while no button is checked.
int TDBSettingsForm::RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void TDBSettingsForm::RadioGroup::SetItemIndex(int index)
{
    // button() is null for an ID with no button, such as -1, or 2 in a two-item group; that case
    // falls through to clearing every button.
    if (QAbstractButton *b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No valid item: clear the choice (an exclusive group refuses to uncheck).
    buttons_->setExclusive(false);
    for (QAbstractButton *b : buttons_->buttons())
        b->setChecked(false);
    // Exclusivity comes back so that the user's clicks still leave one choice.
    buttons_->setExclusive(true);
}

int TDBSettingsForm::RadioGroup::Count() const { return int(buttons_->buttons().size()); }

// With an average character width of 7 pixels, this gives 280 pixels.
int TDBSettingsForm::FieldWidth(const QFontMetrics &metrics) { return metrics.averageCharWidth() * 40; }

// A title 120 pixels wide in a font 16 pixels high gives 120 * 3 / 2 + 16 * 10 = 340 pixels.
int TDBSettingsForm::TitleRoom(const QFontMetrics &metrics, const QString &title)
{
    // The title bar's font is the window manager's, often bold and larger:
    // half as wide again, and the icon and three buttons beside it.
    return metrics.horizontalAdvance(title) * 3 / 2 + metrics.height() * 10;
}

// The pages are built first, then the buttons, then the sizes, and FillFromSettings comes last
// because it writes into every control built before it.
TDBSettingsForm::TDBSettingsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBSettingsForm"));
    setWindowTitle(QStringLiteral("Database Settings"));
    setWindowIcon(QApplication::windowIcon());

    // The page widgets are created without a parent; addTab makes the tab widget their owner.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // "Misc": units and the default maximum heart rate formula.
    auto *misc = new QWidget;
    auto *miscLayout = new QVBoxLayout(misc);
    // Item order is the stored meaning: FillFromSettings and BitBtn1Click both take index 0 as SI
    // and anything else as U.S.
    UnitsRadioGroup = new RadioGroup(QStringLiteral("Measurement Units"),
                                     {QStringLiteral("SI  [kilograms, meters]"),
                                      QStringLiteral("U.S.  [pounds, feet, inches]")},
                                     misc);
    UnitsRadioGroup->setObjectName(QStringLiteral("UnitsRadioGroup"));
    // The ticked index is stored directly as the heart rate option: 0 for 220 - age, 1 for 210 -
    // 0.65*age.
    DefaultHRCalculateRadioGroup = new RadioGroup(QStringLiteral("Default Heart Rate Calculation"),
                                                  {QStringLiteral("MaxHR = 220 - age"),
                                                   QStringLiteral("MaxHR = 210 - 0.65*age")},
                                                  misc);
    DefaultHRCalculateRadioGroup->setObjectName(QStringLiteral("DefaultHRCalculateRadioGroup"));
    miscLayout->addWidget(UnitsRadioGroup);
    miscLayout->addWidget(DefaultHRCalculateRadioGroup);
    const Settings &settings = Settings::Instance();
    // The strap address is shown as stored, while the name goes through the display conversion;
    // BitBtn1Click writes both back the same way.
    HeartRateMonitorGroupBox =
        new HeartRateMonitorBox(QString::fromStdString(settings.GetHeartRateStrapAddress()),
                                KadText::toDisplay(settings.GetHeartRateStrapName()), misc);
    miscLayout->addWidget(HeartRateMonitorGroupBox);
    miscLayout->addStretch();
    PageControl->addTab(misc, QStringLiteral("Misc"));

    // "Persons": defaults of the person editor and of a new test.
    auto *persons = new QWidget;
    auto *personsLayout = new QVBoxLayout(persons);
    CountryComboBox = new QComboBox(persons);
    CountryComboBox->setObjectName(QStringLiteral("CountryComboBox"));
    // With a non-editable box the user can only pick a listed name, which BitBtn1Click can map
    // back to its stored form.
    CountryComboBox->setEditable(false);
    DefaultSupervisorNameEdit = new QLineEdit(persons);
    DefaultSupervisorNameEdit->setObjectName(QStringLiteral("DefaultSupervisorNameEdit"));
    auto *countryLabel = new QLabel(QStringLiteral("Default Country in Edit Person Window"), persons);
    countryLabel->setBuddy(CountryComboBox);
    auto *supervisorLabel = new QLabel(QStringLiteral("Default Supervisor Name"), persons);
    supervisorLabel->setBuddy(DefaultSupervisorNameEdit);
    personsLayout->addWidget(countryLabel);
    personsLayout->addWidget(CountryComboBox);
    // This puts half a line's height between the country and supervisor fields.
    personsLayout->addSpacing(fontMetrics().height() / 2);
    personsLayout->addWidget(supervisorLabel);
    personsLayout->addWidget(DefaultSupervisorNameEdit);
    personsLayout->addStretch();
    PageControl->addTab(persons, QStringLiteral("Persons"));

    // "User Settings": who the reports are printed for.
    auto *user = new QWidget;
    auto *userLayout = new QVBoxLayout(user);
    auto *userGroup = new QGroupBox(QStringLiteral("User Information"), user);
    userGroup->setObjectName(QStringLiteral("UserInformationGroupBox"));
    auto *form = new QFormLayout(userGroup);
    UserNameEdit = new QLineEdit(userGroup);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    PhoneEdit = new QLineEdit(userGroup);
    PhoneEdit->setObjectName(QStringLiteral("PhoneEdit"));
    form->addRow(QStringLiteral("Company or Institute:"), UserNameEdit);
    form->addRow(QStringLiteral("Phone Number:"), PhoneEdit);
    userLayout->addWidget(userGroup);
    userLayout->addStretch();
    PageControl->addTab(user, QStringLiteral("User Settings"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK also answers Enter, which goes through BitBtn1Click.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(BitBtn1, QDialogButtonBox::AcceptRole);
    buttons->addButton(BitBtn2, QDialogButtonBox::RejectRole);
    // OK stores the controls before it accepts, while Cancel goes straight to reject, so Cancel
    // writes nothing.
    connect(BitBtn1, &QPushButton::clicked, this, &TDBSettingsForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Text fields wide enough for a company's name; the window wide enough
    // for its whole title beside the frame's buttons.
    for (QWidget *field : std::initializer_list<QWidget *>{CountryComboBox, DefaultSupervisorNameEdit, UserNameEdit,
                                                           PhoneEdit})
        field->setMinimumWidth(FieldWidth(fontMetrics()));
    // Because the layout below fixes the dialog at its size hint, this minimum makes the dialog at
    // least this wide.
    PageControl->setMinimumWidth(TitleRoom(fontMetrics(), windowTitle()));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(buttons);
    // A dialog frame: the size follows the contents and the font.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FillFromSettings();
}

void TDBSettingsForm::FillFromSettings()
{
    // The country list, shown in alphabetical order.
    QStringList shown;
    for (const std::string &name : DBLMapper::Instance().ShownNames())
        shown << KadText::toDisplay(name);
    // The sort is case-insensitive and stable, so names that differ only in case keep the mapper's
    // order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    CountryComboBox->addItems(shown);

    // A preferred country that is not in the list leaves no selection.
    const std::string preferred = DBLMapper::Instance().StoredToShown(DBTools::ReadPreferredCountry());
    // An empty shown name gives index -1 directly; a name that is not in the list also gives -1,
    // because findText returns -1.
    CountryComboBox->setCurrentIndex(
        preferred.empty() ? -1 : CountryComboBox->findText(KadText::toDisplay(preferred), Qt::MatchExactly));

    // Reading the preference also refreshes the process-wide units flag.
    UnitsRadioGroup->SetItemIndex(DBTools::SIPreferred() ? 0 : 1);

    const Settings &s = Settings::Instance();
    UserNameEdit->setText(KadText::toDisplay(s.GetUserName()));
    PhoneEdit->setText(KadText::toDisplay(s.GetUserPhone()));
    // A stored option outside 0 and 1 matches no button, so SetItemIndex leaves both formulas
    // unticked.
    DefaultHRCalculateRadioGroup->SetItemIndex(s.GetHeartRateOption());
    DefaultSupervisorNameEdit->setText(KadText::toDisplay(s.GetSupervisorName()));
}

// The steps run in this order: country, units, then the Settings fields and strap, then one Save,
// and finally accept. Accept runs even after a failed save.
void TDBSettingsForm::BitBtn1Click()
{
    // Without a chosen country the preferred one stays what it was, rather
    // than becoming empty.
    if (CountryComboBox->currentIndex() >= 0) {
        const std::string stored =
            DBLMapper::Instance().ShownToStored(KadText::fromDisplay(CountryComboBox->currentText()));
        // A shown name that maps to an empty stored name leaves the preferred country unchanged.
        if (!stored.empty())
            DBTools::SetPreferredCountry(stored);
    }
    // An unticked units group gives -1, which is not 0, so U.S. units are stored.
    DBTools::SetSIPreferred(UnitsRadioGroup->ItemIndex() == 0);

    Settings &s = Settings::Instance();
    s.SetUserName(KadText::fromDisplay(UserNameEdit->text()));
    s.SetUserPhone(KadText::fromDisplay(PhoneEdit->text()));
    // A formula must stay chosen; with none ticked the previous one is kept.
    if (DefaultHRCalculateRadioGroup->ItemIndex() >= 0)
        s.SetHeartRateOption(DefaultHRCalculateRadioGroup->ItemIndex());
    s.SetSupervisorName(KadText::fromDisplay(DefaultSupervisorNameEdit->text()));
    s.SetHeartRateStrap(HeartRateMonitorGroupBox->Address().toStdString(),
                        KadText::fromDisplay(HeartRateMonitorGroupBox->Name()));

    // When Save fails, a warning names the settings file, and the dialog still closes.
    if (!s.Save())
        Notify::show("The settings could not be saved to " + AppPaths::settingsFile().toStdString() + ".",
                     Notify::Icon::Warning);
    accept();
}
