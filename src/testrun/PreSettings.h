#pragma once

#include "TestKind.h"

#include <QString>

#include <string>

class CKadPerson;

// The values a pre-settings dialog hands to the test window. One set for the
// whole program; each protocol keeps its own pedalling speed and metronome,
// and they survive from one test to the next.
struct TestPreSettings {
    struct Protocol {
        int Rpm = 50;
        bool MetronomeOn = false;
    };
    Protocol Protocols[3];
    int SteadyStateLimit = 4; // bpm, Astrand only
    float MaxHeartRate = 0;   // bpm, confirmed by "Continue >>"
    float Weight = 0;         // kg, confirmed by "Continue >>"

    Protocol &Of(TestKind kind) { return Protocols[static_cast<int>(kind)]; }
    const Protocol &Of(TestKind kind) const { return Protocols[static_cast<int>(kind)]; }

    static TestPreSettings &Current();
};

// Metronome period: one beat for each pedal stroke, 60000 / (2 x rpm) ms,
// not rounded (at 70 rpm 428.571... ms: a whole-millisecond period would
// run 2 beats ahead over a 12-minute test).
double PacerPeriodMs(int rpm);

// The rules of the pre-settings dialog, without the dialog.
namespace PreSettingsRules {

// The proposed maximum heart rate at an age: with option 0, 220 - age;
// otherwise 210 - 0.65 x age in extended precision, truncated.
int ProposedMaxHr(int age, int heartRateOption);

// The highest maximum heart rate the dialog accepts.
inline constexpr int MaxHrLimit = 220;
std::string MaxHrTooHighText();
// Result of reading the maximum-heart-rate field: the value, or a message.
bool ReadMaxHr(const QString &text, int &value, std::string &message);

} // namespace PreSettingsRules

// The weight of the pre-settings dialog. It belongs to the test: only
// "Update DB" writes it into the stored person.
class PreSettingsWeight {
public:
    // Shown in kilograms with SI units, else in pounds.
    PreSettingsWeight(const CKadPerson &person, bool siUnits);

    bool SIUnits() const { return si_; }
    QString Label() const;
    // What the up-down starts at, and what the edit shows.
    int InitialValue() const { return initial_; }
    QString InitialText() const { return initialText_; }

    // The up-down moved.
    void Changing(int newValue);
    int Value() const { return value_; }
    // The weight counts as changed only when it differs from the value
    // shown at the start: in pounds the round trip is lossy (80 kg would
    // come back as 79 kg), and in kilograms the grams would be dropped.
    bool Changed() const;
    // The weight in grams to use: the person's when unchanged, else the
    // entered one.
    int Grams() const;
    // The weight was stored with the person: it is the person's now.
    void Stored();

private:
    bool si_;
    int personGrams_;
    int initial_;
    QString initialText_;
    int value_;
};
