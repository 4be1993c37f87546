#pragma once

#include "Ckadconversions.h"
#include "KadDateTime.h"

#include <QString>
#include <memory>
#include <string>

class CKadGroup;
class CKadPerson;
class TEditGroupForm;
class TEditPersonForm;

// What the person dialog's three number fields show: height (cm, or feet),
// inches (U.S. units only) and weight (kg or lb).
struct PersonBodyFields {
    int Height = 0;
    int Inches = 0;
    int Weight = 0;
    friend bool operator==(const PersonBodyFields &, const PersonBodyFields &) = default;
};

// The unit rules of the person dialog. Stored heights are centimetres and
// weights grams; the dialog shows whole kilograms and centimetres, or whole
// pounds and feet and inches. Pounds go back to grams rounded to the nearest
// half kilogram, so a weight survives a round trip through the dialog.
class CKadPersonUnits {
public:
    explicit CKadPersonUnits(bool metric) : metric_(metric) {}
    bool Metric() const { return metric_; }

    QString HeightLabel() const; // "Height [cm]" or "Height [ft, in]"
    QString WeightLabel() const; // "Weight [kg]" or "Weight [lb]"

    PersonBodyFields ToFields(int heightCm, int weightGrams) const;
    void FromFields(const PersonBodyFields &fields, int &heightCm, int &weightGrams) const;
    // As FromFields, but a height or weight whose fields still show what the
    // stored value showed keeps the stored value: opening a person and
    // pressing OK must not move 168 cm to 167 cm or 70.5 kg to 70 kg.
    void FromFieldsKeeping(const PersonBodyFields &fields, int storedHeightCm, int storedWeightGrams, int &heightCm,
                           int &weightGrams) const;

    // Pounds to grams, to the nearest half kilogram (154 lb give 70000 g).
    static int PoundsToGrams(int pounds);
    // Grams to the nearest whole pound.
    static int GramsToPounds(int grams);

private:
    bool metric_;
    CKadConversions conversions_;
};

// Drives the group dialog for one edit.
class CKadEditGroupCtrl {
public:
    CKadEditGroupCtrl();
    ~CKadEditGroupCtrl();
    CKadEditGroupCtrl(const CKadEditGroupCtrl &) = delete;
    CKadEditGroupCtrl &operator=(const CKadEditGroupCtrl &) = delete;

    // Shows the dialog with the group's values. True when it was closed with
    // OK; the group then holds the dialog's values. Otherwise the group is
    // unchanged.
    bool Edit(CKadGroup &group);

    TEditGroupForm &Form() { return *form_; }

private:
    std::unique_ptr<TEditGroupForm> form_;
};

// Drives the person dialog for one edit.
class CKadEditPersonCtrl {
public:
    // Units from the settings' unit system.
    CKadEditPersonCtrl();
    explicit CKadEditPersonCtrl(bool metric);
    ~CKadEditPersonCtrl();
    CKadEditPersonCtrl(const CKadEditPersonCtrl &) = delete;
    CKadEditPersonCtrl &operator=(const CKadEditPersonCtrl &) = delete;

    // Shows the dialog with the person's values (with isNew, the values of a
    // new person: 175 cm, 70 kg, born 1.1.1970, the preferred country). True
    // when it was closed with OK; the person then holds the dialog's values.
    // Otherwise the person is unchanged.
    bool Edit(CKadPerson &person, bool isNew);

    // The values a new person starts with.
    static void ApplyNewPersonDefaults(CKadPerson &person);
    // Both names are needed before the dialog may close with OK.
    static bool NamesComplete(const QString &firstName, const QString &lastName);

    const CKadPersonUnits &Units() const { return units_; }
    TEditPersonForm &Form() { return *form_; }

private:
    CKadPersonUnits units_;
    std::unique_ptr<TEditPersonForm> form_;
};

// The bytes to store for a text field: the original bytes when the user left
// the shown text as it was (so that text written by another program keeps
// its encoding), otherwise the new text as UTF-8.
std::string StoredText(const std::string &original, const QString &shown);
