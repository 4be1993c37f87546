/*
 * Computes what the manual test entry dialog shows and stores: the caption, the weight in kg or
 * lb, the age at the test date, the proposed maximum heart rate, the live VO2max estimate with its
 * class, and the test record. The main constructor works from a copy of the person and the values
 * passed in, and the delegating one takes them from SIUnitsInUse, the Settings instance and the
 * data manager. Calculate feeds the entry to one of three calculators, derives the other unit, and
 * formats and classifies the result. Store finds the person again by ID and checks the date, then
 * builds the protocol's record through Build* and fillCommon and maps the data manager's outcome
 * to a StoreResult with messages. MaxHrForDate keeps proposedMaxHr_ and proposedAge_ between
 * calls.
 */
#include "AddTestValues.h"

#include "Ckadconversions.h"
#include "Ckadperson.h"
#include "Dbtools.h"
#include "KadProblem.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Maxhrcalc.h"
#include "Notify.h"
#include "ResultFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

CKadAddTestValues::CKadAddTestValues(const CKadPerson &person, bool siUnits, const Settings::AgeRanges &ageRanges,
                                     std::string defaultSupervisor, HrFactorLookup hrFactors,
                                     const KadReferenceTables &tables)
    : person_(person), si_(siUnits), ranges_(ageRanges), supervisor_(std::move(defaultSupervisor)),
      astrand_(tables.Astrand(), std::move(hrFactors)), classifier_(tables.Classes())
{
    // Only the copy loses its group pointer, so the entry holds no pointer to a group record.
    person_.SetGroup(nullptr);
}

CKadAddTestValues::CKadAddTestValues(const CKadPerson &person, const KadReferenceTables &tables)
    : CKadAddTestValues(person, SIUnitsInUse, Settings::Instance().GetAgeRanges(),
                        Settings::Instance().GetSupervisorName(), CKadBDataManager::Instance().HrFactorLookup(),
                        tables)
{
}

QString CKadAddTestValues::Caption() const
{
    return QStringLiteral("Add Manually Test for") + QLatin1Char(' ') + KadText::toDisplay(person_.GetFirstName())
           + QLatin1Char(' ') + KadText::toDisplay(person_.GetLastName());
}

QString CKadAddTestValues::WeightLabel() const
{
    return si_ ? QStringLiteral(" Weight in Test [kg]") : QStringLiteral("Weight [lbs]");
}

int CKadAddTestValues::InitialShownWeight() const
{
    // Integer division truncates, so 72,600 g shows as 72 kg.
    if (si_)
        return person_.GetWeight() / 1000;
    // The grams are turned into kilograms as a float, so the part below a whole kilogram still
    // counts toward the pounds.
    return CKadDisplayConverter::KgToPounds(static_cast<float>(person_.GetWeight()) / 1000.0f);
}

int CKadAddTestValues::CalculationWeight(int shownWeight) const
{
    // With U.S. units shownWeight is ignored entirely.
    return si_ ? shownWeight : person_.GetWeight() / 1000;
}

int CKadAddTestValues::AgeAt(const QDate &testDate) const
{
    return KadDateTime::ageInYears(person_.GetDateOfBirth(), KadDateTime::fromQDate(testDate));
}

int CKadAddTestValues::ProposedMaxHr(const QDate &testDate) const
{
    const auto &r = ranges_;
    // Propose receives the six bounds in the order F1L, F1H, F2L, F2H, F3L, F3H, followed by the
    // age. A proposal of 230 is cut to 220.
    const int proposed = MaxHrCalculator::Propose(r[0], r[1], r[2], r[3], r[4], r[5], AgeAt(testDate));
    return std::min(proposed, kHighestMaxHr);
}

int CKadAddTestValues::MaxHrForDate(const QDate &testDate, int shown)
{
    const int age = AgeAt(testDate);
    const bool first = proposedMaxHr_ < 0;
    // Take a first proposal of 190 at age 30. If the field shows 185, that typed value is kept. If
    // the field still shows 190 and the new date gives age 30, it stays 190. Only a field showing
    // 190 at age 31 gets a new proposal.
    if (!first && (shown != proposedMaxHr_ || age == proposedAge_))
        return shown;
    proposedAge_ = age;
    proposedMaxHr_ = ProposedMaxHr(testDate);
    return proposedMaxHr_;
}

const std::array<int, KadTables::kAstrandColumns> &CKadAddTestValues::Workloads() const
{
    return AstrandCalc::WorkloadsFor(person_.GetSex());
}

// Taking the maximum with 120 keeps the range non-empty for std::clamp. With a proposal of 110,
// for example, values are held at exactly 120.
int CKadAddTestValues::AcceptedHrMaximum(int proposedMaxHr) { return std::max(kLowestAcceptedHr, proposedMaxHr); }

int CKadAddTestValues::ClampAcceptedHr(int value, int proposedMaxHr)
{
    return std::clamp(value, kLowestAcceptedHr, AcceptedHrMaximum(proposedMaxHr));
}

// The value is rounded through its two-decimal text, so 41.236 becomes "41.24" and then 41.24. The
// class then matches the figure on screen.
double CKadAddTestValues::asShown(double value) { return QString::number(value, 'f', 2).toDouble(); }

namespace {

// ml/kg/min from l/min; undefined (NaN) without a weight.
double perKilogram(double litresPerMin, int weightKg)
{
    // The NaN for weight 0 is what later turns HasEstimate off.
    return weightKg > 0 ? litresPerMin * 1000.0 / weightKg : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

ManualEstimate CKadAddTestValues::Calculate(const ManualTestEntry &e)
{
    const int age = AgeAt(e.TestDate);
    const int weight = CalculationWeight(e.ShownWeight);
    ManualEstimate r;
    switch (e.Kind) {
    case TestKind::Astrand: {
        astrand_.SetPersonData(age, person_.GetSex(), e.MaxHeartRate);
        astrand_.SetTestData(e.AWorkload, e.ARate);
        // The Astrand calculator returns l/min, and the relative value is derived from it.
        r.LitresPerMin = astrand_.CalculateVO2Max();
        // A heart rate without a nomogram row gives 0, which is shown as
        // 0.00 and classed like any other value, as the analysis shows it.
        r.HasEstimate = true;
        r.MlPerKgMin = perKilogram(r.LitresPerMin, weight);
        break;
    }
    case TestKind::WHO: {
        who_.SetPersonData(age, e.MaxHeartRate, static_cast<float>(weight));
        who_.SetStageData(e.WRate[0], e.WRate[1], e.WRate[2], e.WPower[0], e.WPower[1], e.WPower[2]);
        // The WHO calculator gives ml/kg/min directly, and the absolute value follows from it: 70
        // kg × 40 × 0.001 = 2.8 l/min. With weight 0 and a finite relative value, this gives 0
        // l/min.
        r.MlPerKgMin = who_.CalculateVO2Max();
        r.HasEstimate = who_.HasEstimate();
        r.LitresPerMin = weight * r.MlPerKgMin * 0.001;
        break;
    }
    case TestKind::YMCA: {
        ymca_.SetPersonData(age, person_.GetSex(), e.MaxHeartRate);
        ymca_.SetStageData(e.YRate[0], e.YRate[1], e.YRate[2], static_cast<float>(e.YWorkload2),
                           static_cast<float>(e.YWorkload3), e.Passed3);
        r.LitresPerMin = ymca_.CalculateVO2Max();
        // YMCA marks a missing estimate by returning the sentinel kNoEstimate.
        r.HasEstimate = r.LitresPerMin != YMCACalc::kNoEstimate;
        r.MlPerKgMin = perKilogram(r.LitresPerMin, weight);
        break;
    }
    }
    // A weight of 0 leaves the relative value undefined: the absolute one
    // is still shown, but there is nothing to classify.
    const bool litres = r.HasEstimate && std::isfinite(r.LitresPerMin);
    // The litres text can still show a number while HasEstimate is false, for example when a
    // weight of 0 made the relative value NaN.
    r.HasEstimate = litres && std::isfinite(r.MlPerKgMin);
    const QString unknown = QString::fromStdString(ResultFormat::unknownText());
    r.LitresText = litres ? ResultFormat::fixedQ(r.LitresPerMin) : unknown;
    r.MlPerKgText = r.HasEstimate ? ResultFormat::fixedQ(r.MlPerKgMin) : unknown;
    if (r.HasEstimate) {
        classifier_.SetPersonData(age, person_.GetSex());
        // Without an estimate, ClassIndex keeps its default kCantClassify, and its name and colour
        // are still looked up below.
        r.ClassIndex = classifier_.Classify(asShown(r.MlPerKgMin));
    }
    r.ClassName = QString::fromStdString(TTestClassification::ClassName(r.ClassIndex));
    r.Colour = TTestClassification::ClassColourOf(r.ClassIndex);
    return r;
}

TDateTime CKadAddTestValues::CreatedFor(const QDate &testDate)
{
    // The time part is the current time of the KadDateTime clock, not the time the dialog opened.
    return KadDateTime::fromQDateTime(QDateTime(testDate, KadDateTime::clock().now().time()));
}

void CKadAddTestValues::fillCommon(CKadBaseTest &t, const CKadPerson &stored, const ManualTestEntry &e) const
{
    t.SetPerson(&stored);
    t.SetSupervisor(e.Supervisor);
    t.SetAdditionalInfo(e.AdditionalInfo);
    t.SetMaxHeartRate(e.MaxHeartRate);
    t.SetBorgOn(false);
    t.SetMisc(0);
    // The stored weight comes from the stored person's grams, not from the entry's ShownWeight.
    t.SetPersonWeight(stored.GetWeight() / 1000);
    t.SetCreated(CreatedFor(e.TestDate));
}

CKadAstrand CKadAddTestValues::BuildAstrand(const CKadPerson &stored, const ManualTestEntry &e) const
{
    CKadAstrand t(&stored);
    fillCommon(t, stored, e);
    t.SetWorkload(e.AWorkload);
    t.SetAcceptedHr(e.ARate);
    return t;
}

CKadWHO CKadAddTestValues::BuildWHO(const CKadPerson &stored, const ManualTestEntry &e) const
{
    CKadWHO t(&stored);
    fillCommon(t, stored, e);
    t.SetPower1(static_cast<float>(e.WPower[0]));
    t.SetPower2(static_cast<float>(e.WPower[1]));
    t.SetPower3(static_cast<float>(e.WPower[2]));
    t.SetRate1(e.WRate[0]);
    t.SetRate2(e.WRate[1]);
    t.SetRate3(e.WRate[2]);
    return t;
}

CKadYMCA CKadAddTestValues::BuildYMCA(const CKadPerson &stored, const ManualTestEntry &e) const
{
    CKadYMCA t(&stored);
    fillCommon(t, stored, e);
    t.SetPassed3(e.Passed3);
    t.SetWorkload2(static_cast<float>(e.YWorkload2));
    t.SetWorkload3(static_cast<float>(e.YWorkload3));
    t.SetRate1(e.YRate[0]);
    t.SetRate2(e.YRate[1]);
    t.SetRate3(e.YRate[2]);
    return t;
}

const std::string &CKadAddTestValues::PersonGoneText()
{
    // These are function-local statics, so the returned references stay valid for the whole run.
    static const std::string text = "The person no longer exists in the database.";
    return text;
}

const std::string &CKadAddTestValues::DateBeforeBirthText()
{
    static const std::string text = "The test's date is before the person's date of birth.";
    return text;
}

const std::string &CKadAddTestValues::DateAfterTodayText()
{
    static const std::string text = "The test's date is after today. A test can only be entered once it has been run.";
    return text;
}

const std::string &CKadAddTestValues::StoreFailedText()
{
    static const std::string text = "Unable to update database.";
    return text;
}

const std::string &CKadAddTestValues::BusyText()
{
    static const std::string text = "The database is in use by another program.\n\nThe test is saved as soon as "
                                    "the database is free. Cancel keeps everything typed in the window.";
    return text;
}

CKadAddTestValues::StoreResult CKadAddTestValues::Store(const ManualTestEntry &e, CKadBDataManager &dm,
                                                        int *newId) const
{
    // The record of the same ID must still be the same person: once the
    // person is removed, the sibling program may give the freed ID to a new
    // one. A person's creation time never changes after it was first stored.
    const CKadPerson *stored = dm.FindPersonById(person_.GetID());
    if (!stored || stored->GetCreated() != person_.GetCreated()) {
        Notify::show(PersonGoneText(), Notify::Icon::Warning);
        return StoreResult::PersonGone;
    }
    // The checks run in order: person, date of birth, then today. The date of birth comes from the
    // freshly found record, not from the copy.
    if (e.TestDate < KadDateTime::toQDate(stored->GetDateOfBirth())) {
        Notify::show(DateBeforeBirthText(), Notify::Icon::Warning);
        return StoreResult::DateBeforeBirth;
    }
    if (e.TestDate > KadDateTime::clock().now().date()) {
        Notify::show(DateAfterTodayText(), Notify::Icon::Warning);
        return StoreResult::DateAfterToday;
    }
    using Added = CKadBDataManager::AddResult;
    CKadBDataManager::AddOutcome added;
    int id = -1;
    switch (e.Kind) {
    case TestKind::Astrand: {
        CKadAstrand t = BuildAstrand(*stored, e);
        added = dm.AddNewTest(t);
        // The ID is read from the record after AddNewTest, so it is whatever AddNewTest left in
        // it.
        id = t.GetID();
        break;
    }
    case TestKind::WHO: {
        CKadWHO t = BuildWHO(*stored, e);
        added = dm.AddNewTest(t);
        id = t.GetID();
        break;
    }
    case TestKind::YMCA: {
        CKadYMCA t = BuildYMCA(*stored, e);
        added = dm.AddNewTest(t);
        id = t.GetID();
        break;
    }
    }
    // What the data manager handed back (the person gone, the reason of a
    // failure) is told first.
    if (!added.problem.ok())
        Notify::show(added.problem.problem());
    // PersonGone and Busy return without a message of their own here. Failed adds the generic text
    // after any message from the data manager.
    switch (added.result) {
    case Added::Stored:
        break;
    case Added::PersonGone:
        return StoreResult::PersonGone;
    case Added::Busy:
        return StoreResult::Busy;
    case Added::Failed:
        Notify::show(StoreFailedText(), Notify::Icon::Error);
        return StoreResult::Failed;
    }
    // newId is written only when the test was stored.
    if (newId)
        *newId = id;
    return StoreResult::Stored;
}
