/*
 * Holds the pre-settings values and rules without any dialog. There is one shared TestPreSettings,
 * a metronome period derived from rpm, and the proposal and check of the maximum heart rate.
 * PreSettingsWeight keeps the weight in the display unit next to the person's grams. Changing
 * records the up-down value, Grams picks the stored or the entered weight, and Stored makes the
 * entered value the new baseline.
 */
#include "PreSettings.h"

#include "Ckadconversions.h"
#include "Ckadperson.h"

#include <cmath>

TestPreSettings &TestPreSettings::Current()
{
    // Built on the first call and shared by every caller for the rest of the program.
    static TestPreSettings values;
    return values;
}

// 50 rpm gives 600 ms. A non-positive rpm gives 0, and TPPacer::Resume does not start with that
// period.
double PacerPeriodMs(int rpm) { return rpm > 0 ? 60000.0 / (2 * rpm) : 0.0; }

namespace PreSettingsRules {

int ProposedMaxHr(int age, int heartRateOption)
{
    // Age 40 gives 180.
    if (heartRateOption == 0)
        return 220 - age;
    // The double constant 0.65 multiplied in extended precision lies just
    // above the exact product, so multiples of 20 come out one below.
    const long double hr = 210.0L - static_cast<long double>(0.65) * static_cast<long double>(age);
    // Truncation toward zero: age 30 gives 190.5, which becomes 190.
    return static_cast<int>(std::trunc(hr));
}

std::string MaxHrTooHighText() { return "Max Heart Rate Value is incorrect. ( > 220)"; }

bool ReadMaxHr(const QString &text, int &value, std::string &message)
{
    bool ok = false;
    // Empty or non-numeric text fails here; the message quotes the trimmed text.
    const int v = text.trimmed().toInt(&ok);
    if (!ok) {
        message = "'" + text.trimmed().toStdString() + "' is not a valid integer value.";
        return false;
    }
    // 220 is still accepted and 221 is not. No lower bound is checked here.
    if (v > MaxHrLimit) {
        message = MaxHrTooHighText();
        return false;
    }
    value = v;
    return true;
}

} // namespace PreSettingsRules

PreSettingsWeight::PreSettingsWeight(const CKadPerson &person, bool siUnits)
    : si_(siUnits), personGrams_(person.GetWeight())
{
    // Integer division drops the grams: 80500 g is shown as 80 kg.
    const int kg = personGrams_ / 1000;
    if (si_) {
        initial_ = kg;
        initialText_ = QString::number(kg);
    } else {
        const int lbs = CKadDisplayConverter::KgToPounds(static_cast<float>(kg));
        initial_ = lbs;
        initialText_ = QString::number(lbs);
    }
    value_ = initial_;
}

QString PreSettingsWeight::Label() const
{
    return si_ ? QStringLiteral("Weight [kg]:") : QStringLiteral("Weight [lbs]:");
}

void PreSettingsWeight::Changing(int newValue)
{
    value_ = newValue;
}

bool PreSettingsWeight::Changed() const { return value_ != initial_; }

int PreSettingsWeight::Grams() const
{
    if (!Changed())
        return personGrams_;
    if (si_)
        return value_ * 1000;
    // Pounds go back to kilograms truncated to a whole kilogram before being scaled to grams.
    return static_cast<int>(CKadDisplayConverter::PoundsToKg(value_)) * 1000;
}

void PreSettingsWeight::Stored()
{
    personGrams_ = Grams();
    initial_ = value_;
}
