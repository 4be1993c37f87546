#include "TestRun.h"

#include "Astrandtestform.h"
#include "DialogRunner.h"
#include "Presettingsform.h"

#include <QDialog>

bool GuidedTestAvailable(int kind) { return kind == static_cast<int>(TestProtocolKind::Astrand); }

bool RunGuidedTest(int kind, int personId, QWidget *parent)
{
    if (kind != static_cast<int>(TestProtocolKind::Astrand))
        return false;
    {
        TAstrandPreSettingsForm settings(personId, parent);
        if (DialogRunner::exec(settings) != QDialog::Accepted)
            return false;
    }
    TAstrandTestForm form(personId, parent);
    DialogRunner::execFollowingReloads(form);
    return form.StoredTestId() >= 0;
}
