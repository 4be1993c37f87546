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

// Shows the test window modally; the ID of the test it stored, or -1.
int RunWindow(TTestForm &form)
{
    DialogRunner::execFollowingReloads(form);
    return form.StoredTestId();
}

// Shows the protocol's pre-settings dialog; true when it was confirmed.
template <class Settings>
bool PreSettingsConfirmed(int personId, QWidget *parent)
{
    Settings settings(personId, parent);
    return DialogRunner::exec(settings) == QDialog::Accepted;
}

} // namespace

int RunGuidedTest(int kind, int personId, QWidget *parent)
{
    switch (static_cast<TestProtocolKind>(kind)) {
    case TestProtocolKind::Astrand: {
        if (!PreSettingsConfirmed<TAstrandPreSettingsForm>(personId, parent))
            return -1;
        TAstrandTestForm form(personId, parent);
        return RunWindow(form);
    }
    case TestProtocolKind::WHO: {
        if (!TWHOTestForm::SexAccepted(personId))
            return -1;
        if (!PreSettingsConfirmed<TWHOPreSettingsForm>(personId, parent))
            return -1;
        TWHOTestForm::Setup setup;
        if (!TWHOTestForm::Prepare(personId, TestPreSettings::Current().Weight, setup))
            return -1;
        TWHOTestForm form(personId, setup, parent);
        return RunWindow(form);
    }
    case TestProtocolKind::YMCA: {
        if (!PreSettingsConfirmed<TYMCAPreSettingsForm>(personId, parent))
            return -1;
        TYMCATestForm form(personId, parent);
        return RunWindow(form);
    }
    }
    return -1;
}
