#pragma once

// The rules of the manual entry of a test, without widgets: which workloads
// a sex's list offers, the live estimate with its class, the proposed
// maximum heart rate, the accepted heart-rate range, the weight in both unit
// systems, and the test record that "Add Test" stores. The dialog only shows
// what this class computes, so the tests reach every rule directly.

#include "Ckadastrand.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Classification.h"
#include "KadDateTime.h"
#include "Settings.h"
#include "TestKind.h"

#include <QDate>
#include <QString>

#include <array>
#include <string>

class CKadBDataManager;

// What the dialog's controls hold when a value changes or "Add Test" is
// clicked.
struct ManualTestEntry {
    TestKind Kind = TestKind::Astrand;
    QDate TestDate;
    int MaxHeartRate = 180;
    // The weight spin edit as shown: kilograms with SI units, pounds
    // otherwise.
    int ShownWeight = 70;
    std::string Supervisor;
    std::string AdditionalInfo;
    // Astrand
    int AWorkload = 300;
    int ARate = 130;
    // WHO, levels 1-3
    std::array<int, 3> WPower{50, 100, 150};
    std::array<int, 3> WRate{100, 130, 150};
    // YMCA
    int YWorkload2 = 600;
    int YWorkload3 = 900;
    std::array<int, 3> YRate{100, 130, 150};
    bool Passed3 = true;
};

// The estimate of the active protocol, ready to be shown.
struct ManualEstimate {
    // False when the calculator gave no estimate, or the weight (0 kg) left
    // the relative value undefined. The texts of the missing values are then
    // "???" and the class is "can't classify".
    bool HasEstimate = false;
    double LitresPerMin = 0.0;
    double MlPerKgMin = 0.0;
    QString LitresText;
    QString MlPerKgText;
    int ClassIndex = TTestClassification::kCantClassify;
    QString ClassName;
    ClassColour Colour{0, 0, 0};
};

class CKadAddTestValues {
public:
    static constexpr int kHighestMaxHr = 220;
    static constexpr int kLowestAcceptedHr = 120;

    // What a store came to. Only Stored ends the dialog: otherwise
    // everything typed stays, to be stored again or copied elsewhere.
    enum class StoreResult { Stored, PersonGone, DateBeforeBirth, DateAfterToday, Busy, Failed };

    // Takes a copy of what the entry needs from the person (the data
    // manager's record may be reloaded while the dialog is open; the person
    // is found again by ID when the test is stored). The estimates and the
    // class come from tables (the program's reference tables), which must
    // outlive the entry. The Astrand estimate takes its heart-rate factor
    // from hrFactors.
    CKadAddTestValues(const CKadPerson &person, bool siUnits, const Settings::AgeRanges &ageRanges,
                      std::string defaultSupervisor, HrFactorLookup hrFactors, const KadReferenceTables &tables);
    // The same with the program's units flag, settings and data manager.
    CKadAddTestValues(const CKadPerson &person, const KadReferenceTables &tables);

    int PersonId() const { return person_.GetID(); }
    const std::string &Sex() const { return person_.GetSex(); }
    bool SIUnits() const { return si_; }

    // "Add Manually Test for <first name> <last name>"
    QString Caption() const;
    const std::string &DefaultSupervisor() const { return supervisor_; }

    // The caption of the weight spin edit and the value it opens with:
    // kilograms (grams / 1000) with SI units, else pounds (grams / 454 to the
    // nearest pound).
    QString WeightLabel() const;
    int InitialShownWeight() const;
    // The whole kilograms the calculations use: the spin edit with SI units;
    // otherwise the person's own weight, whatever the spin edit shows (the
    // pounds shown are rounded and would not give the kilograms back).
    int CalculationWeight(int shownWeight) const;

    // Whole years between the date of birth and the test date.
    int AgeAt(const QDate &testDate) const;
    // The maximum heart rate proposed for a test date: the calculator of the
    // settings' age ranges, or 220 - age when those ranges overlap or leave a
    // gap; never above 220.
    int ProposedMaxHr(const QDate &testDate) const;
    // The maximum heart rate the field shows once the test date is testDate,
    // while it shows `shown` now. The first call proposes; later ones propose
    // again only when the age at the new date differs from the age of the
    // last proposal and the field still holds that proposal. A value the
    // supervisor typed stays whatever the date, and so does the proposal
    // while the age stays the same. Remembers what it proposes.
    int MaxHrForDate(const QDate &testDate, int shown);

    // The Astrand workloads offered for the person's sex (kpm/min).
    const std::array<int, KadTables::kAstrandColumns> &Workloads() const;

    // The accepted Astrand heart rate held between 120 and the maximum heart
    // rate proposed when the dialog opened.
    static int AcceptedHrMaximum(int proposedMaxHr);
    static int ClampAcceptedHr(int value, int proposedMaxHr);

    // The estimate of the entry's protocol and its class. The class comes
    // from the computed relative value rounded to the two decimals shown.
    ManualEstimate Calculate(const ManualTestEntry &entry);

    // Stores the entry's test for the person, found again by ID in dm:
    //  - the person is gone (or the ID now names another person): "The
    //    person no longer exists in the database." (or, found by the data
    //    manager in the file as it writes, KadStore::ChangedElsewhereText),
    //    nothing stored;
    //  - the other program holds the database: Busy, nothing shown or stored;
    //  - a test date before the date of birth is refused with a message;
    //  - a failed write: "Unable to update database." (after the data
    //    manager's own message), nothing stored.
    // On success newId (when given) receives the stored test's ID.
    StoreResult Store(const ManualTestEntry &entry, CKadBDataManager &dm, int *newId = nullptr) const;

    // The records "Add Test" stores for a stored person.
    CKadAstrand BuildAstrand(const CKadPerson &stored, const ManualTestEntry &entry) const;
    CKadWHO BuildWHO(const CKadPerson &stored, const ManualTestEntry &entry) const;
    CKadYMCA BuildYMCA(const CKadPerson &stored, const ManualTestEntry &entry) const;

    // The chosen date at the time of day the test is entered, so that two
    // tests entered on one day keep their order.
    static TDateTime CreatedFor(const QDate &testDate);

    // Texts of the messages.
    static const std::string &PersonGoneText();
    static const std::string &DateBeforeBirthText();
    static const std::string &DateAfterTodayText();
    static const std::string &StoreFailedText();
    // The window that waits while the other program holds the database.
    static const std::string &BusyText();

private:
    void fillCommon(CKadBaseTest &t, const CKadPerson &stored, const ManualTestEntry &entry) const;
    // The relative value as shown with two decimals.
    static double asShown(double value);

    // A copy of the person as the dialog opened, without its group (the
    // group record may go with a reload).
    CKadPerson person_;
    bool si_ = true;
    Settings::AgeRanges ranges_{};
    std::string supervisor_;

    AstrandCalc astrand_;
    WHOCalc who_;
    YMCACalc ymca_;
    TTestClassification classifier_;

    // The last proposal of the maximum heart rate and the age it was made
    // for; none before the first.
    int proposedMaxHr_ = -1;
    int proposedAge_ = -1;
};
