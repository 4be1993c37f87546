#include "TestRun.h"

#include "Astrandtestform.h"
#include "DialogRunner.h"
#include "KadReferenceTables.h"
#include "KadTestKind.h"
#include "Presettingsform.h"
#include "WHOTestForm.h"
#include "YMCATestForm.h"

#include <QDialog>

#include <memory>

namespace {

// Shows the protocol's pre-settings dialog; true when it was confirmed.
template <class Settings>
bool preSettingsConfirmed(int personId, QWidget *parent)
{
    Settings settings(personId, parent);
    return DialogRunner::exec(settings) == QDialog::Accepted;
}

template <class Form>
std::unique_ptr<TTestForm> plainWindow(int personId, const KadReferenceTables &, QWidget *parent)
{
    return std::make_unique<Form>(personId, parent);
}

// The WHO window needs its workloads, which follow from the weight the
// pre-settings confirmed; null when there are none for the person.
std::unique_ptr<TTestForm> whoWindow(int personId, const KadReferenceTables &tables, QWidget *parent)
{
    TWHOTestForm::Setup setup;
    if (!TWHOTestForm::Prepare(personId, TestPreSettings::Current().Weight, tables.Who(), setup))
        return nullptr;
    return std::make_unique<TWHOTestForm>(personId, setup, parent);
}

// What a guided test of one kind runs, in order: the check before anything
// opens (null: none), the pre-settings dialog, then the prepared window (null
// when the preparation refuses).
struct GuidedRun {
    TestKind Kind;
    bool (*Admits)(int personId);
    bool (*PreSettings)(int personId, QWidget *parent);
    std::unique_ptr<TTestForm> (*Window)(int personId, const KadReferenceTables &tables, QWidget *parent);
};

constexpr GuidedRun kGuidedRuns[] = {
    {TestKind::Astrand, nullptr, &preSettingsConfirmed<TAstrandPreSettingsForm>, &plainWindow<TAstrandTestForm>},
    {TestKind::WHO, &TWHOTestForm::SexAccepted, &preSettingsConfirmed<TWHOPreSettingsForm>, &whoWindow},
    {TestKind::YMCA, nullptr, &preSettingsConfirmed<TYMCAPreSettingsForm>, &plainWindow<TYMCATestForm>},
};
static_assert(KindRowsInOrder(kGuidedRuns), "one row per TestKind, in the enum's order");

const GuidedRun *guidedRunOf(TestKind kind)
{
    for (const GuidedRun &run : kGuidedRuns)
        if (run.Kind == kind)
            return &run;
    return nullptr;
}

} // namespace

bool GuidedTestAvailable(TestKind kind) { return guidedRunOf(kind) != nullptr; }

int RunGuidedTest(TestKind kind, int personId, const KadReferenceTables &tables, QWidget *parent)
{
    const GuidedRun *run = guidedRunOf(kind);
    if (!run || (run->Admits && !run->Admits(personId)) || !run->PreSettings(personId, parent))
        return -1;
    const std::unique_ptr<TTestForm> form = run->Window(personId, tables, parent);
    if (!form)
        return -1;
    DialogRunner::execFollowingReloads(*form);
    return form->StoredTestId();
}
