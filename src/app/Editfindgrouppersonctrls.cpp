/*
 * Converts a person's stored height and weight to and from the numbers the person dialog shows,
 * and runs the group and person dialogs for one edit each. CKadPersonUnits chooses metric or U.S.
 * units once, at construction. ToFields fills the dialog's numbers, and FromFieldsKeeping reads
 * them back, keeping a stored value whose fields were left as shown. Each edit controller owns its
 * form: Edit loads the values, runs the dialog through DialogRunner, and copies the values back
 * only on OK. StoredText applies the same keep-if-unchanged rule to text.
 */
#include "Editfindgrouppersonctrls.h"

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Dblmapper.h"
#include "DialogRunner.h"
#include "Editgroup.h"
#include "Editperson.h"
#include "KadText.h"
#include "Settings.h"

#include <cmath>

// ---------------------------------------------------------------- units

QString CKadPersonUnits::HeightLabel() const
{
    return QStringLiteral("Height") + QLatin1Char(' ') + (metric_ ? QStringLiteral("[cm]") : QStringLiteral("[ft, in]"));
}

QString CKadPersonUnits::WeightLabel() const
{
    return QStringLiteral("Weight") + QLatin1Char(' ') + (metric_ ? QStringLiteral("[kg]") : QStringLiteral("[lb]"));
}

// lround rounds to the nearest pound: 70000 / 454.0 = 154.19, which gives 154.
int CKadPersonUnits::GramsToPounds(int grams) { return static_cast<int>(std::lround(grams / 454.0)); }

int CKadPersonUnits::PoundsToGrams(int pounds)
{
    // Adding 0.25 kg, doubling and taking the floor rounds to the nearest half kilogram: 155 lb
    // gives (70.37 + 0.25) * 2 = 141.24, floor 141, times 500 = 70500 g.
    return 500 * static_cast<int>(std::floor((pounds * 0.454 + 0.25) * 2.0));
}

PersonBodyFields CKadPersonUnits::ToFields(int heightCm, int weightGrams) const
{
    PersonBodyFields f;
    if (metric_) {
        f.Height = heightCm;
        // Integer division truncates, so 70500 g shows as 70 kg.
        f.Weight = weightGrams / 1000;
    } else {
        conversions_.CmToFeetInches(heightCm, f.Height, f.Inches);
        f.Weight = GramsToPounds(weightGrams);
    }
    return f;
}

void CKadPersonUnits::FromFields(const PersonBodyFields &f, int &heightCm, int &weightGrams) const
{
    if (metric_) {
        heightCm = f.Height;
        weightGrams = f.Weight * 1000;
    } else {
        heightCm = conversions_.FeetInchesToCm(f.Height, f.Inches);
        weightGrams = PoundsToGrams(f.Weight);
    }
}

void CKadPersonUnits::FromFieldsKeeping(const PersonBodyFields &f, int storedHeightCm, int storedWeightGrams,
                                        int &heightCm, int &weightGrams) const
{
    FromFields(f, heightCm, weightGrams);
    // Height and weight are checked separately, so editing one still keeps the other. In U.S.
    // units, a stored 70200 g shows as 155 lb; left at 155, it stays 70200 g instead of becoming
    // 70500 g.
    const PersonBodyFields shown = ToFields(storedHeightCm, storedWeightGrams);
    if (f.Height == shown.Height && f.Inches == shown.Inches)
        heightCm = storedHeightCm;
    if (f.Weight == shown.Weight)
        weightGrams = storedWeightGrams;
}

// ---------------------------------------------------------------- group

CKadEditGroupCtrl::CKadEditGroupCtrl() : form_(std::make_unique<TEditGroupForm>()) {}
CKadEditGroupCtrl::~CKadEditGroupCtrl() = default;

bool CKadEditGroupCtrl::Edit(CKadGroup &group)
{
    form_->SetValues(group);
    // The group's values are read back only when the dialog is accepted.
    if (DialogRunner::exec(*form_) != QDialog::Accepted)
        return false;
    form_->GetValues(group);
    return true;
}

// ---------------------------------------------------------------- person

CKadEditPersonCtrl::CKadEditPersonCtrl()
    : CKadEditPersonCtrl(Settings::Instance().GetUnitSystem() == TUnitSystem::SI)
{
}

// units_ is declared before form_, so it is already set when the form is built with this
// controller.
CKadEditPersonCtrl::CKadEditPersonCtrl(bool metric)
    : units_(metric), form_(std::make_unique<TEditPersonForm>(*this))
{
}

CKadEditPersonCtrl::~CKadEditPersonCtrl() = default;

void CKadEditPersonCtrl::ApplyNewPersonDefaults(CKadPerson &person)
{
    // "Male", as the dialog shows a new person.
    person.SetSex("M");
    person.SetHeight(175);
    // 70000 g shows as 70 kg, or as 154 lb.
    person.SetWeight(70000);
    person.SetDateOfBirth(KadDateTime::fromQDate(QDate(1970, 1, 1)));
    // The stored country setting is mapped to its shown form before it is set on the person.
    person.SetCountry(DBLMapper::Instance().StoredToShown(Settings::Instance().GetCountry()));
}

bool CKadEditPersonCtrl::NamesComplete(const QString &firstName, const QString &lastName)
{
    // isEmpty checks only the length, so a name of blanks counts as given.
    return !firstName.isEmpty() && !lastName.isEmpty();
}

bool CKadEditPersonCtrl::Edit(CKadPerson &person, bool isNew)
{
    // The dialog works on a copy, so that Cancel leaves the record exactly as
    // it was, new-person defaults included.
    CKadPerson work(person);
    if (isNew)
        ApplyNewPersonDefaults(work);
    form_->SetValues(work);
    if (DialogRunner::exec(*form_) != QDialog::Accepted)
        return false;
    form_->GetValues(work);
    // The record is overwritten only on OK, so a cancelled new person keeps none of the defaults.
    person = work;
    return true;
}

std::string StoredText(const std::string &original, const QString &shown)
{
    // When the original bytes display exactly as the field now reads, they are returned unchanged;
    // otherwise the field text is converted.
    return KadText::toDisplay(original) == shown ? original : KadText::fromDisplay(shown);
}
