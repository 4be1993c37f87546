#include "TestRun.h"

#include "Astrandtestform.h"
#include "DialogRunner.h"
#include "Presettingsform.h"
#include "WHOTestForm.h"
#include "YMCATestForm.h"

#include <QDialog>

bool GuidedTestAvailable(int kind)
{
    return kind == static_cast<int>(TestProtocolKind::Astrand) || kind == static_cast<int>(TestProtocolKind::WHO)
           || kind == static_cast<int>(TestProtocolKind::YMCA);
}

namespace {

// Shows the test window modally; true when it stored its test.
bool RunWindow(TTestForm &form)
{
    DialogRunner::execFollowingReloads(form);
    return form.StoredTestId() >= 0;
}

// Shows the protocol's pre-settings dialog; true when it was confirmed.
template <class Settings>
bool PreSettingsConfirmed(int personId, QWidget *parent)
{
    Settings settings(personId, parent);
    return DialogRunner::exec(settings) == QDialog::Accepted;
}

} // namespace

bool RunGuidedTest(int kind, int personId, QWidget *parent)
{
    switch (static_cast<TestProtocolKind>(kind)) {
    case TestProtocolKind::Astrand: {
        if (!PreSettingsConfirmed<TAstrandPreSettingsForm>(personId, parent))
            return false;
        TAstrandTestForm form(personId, parent);
        return RunWindow(form);
    }
    case TestProtocolKind::WHO: {
        if (!TWHOTestForm::SexAccepted(personId))
            return false;
        if (!PreSettingsConfirmed<TWHOPreSettingsForm>(personId, parent))
            return false;
        TWHOTestForm::Setup setup;
        if (!TWHOTestForm::Prepare(personId, TestPreSettings::Current().Weight, setup))
            return false;
        TWHOTestForm form(personId, setup, parent);
        return RunWindow(form);
    }
    case TestProtocolKind::YMCA: {
        if (!PreSettingsConfirmed<TYMCAPreSettingsForm>(personId, parent))
            return false;
        TYMCATestForm form(personId, parent);
        return RunWindow(form);
    }
    }
    return false;
}
