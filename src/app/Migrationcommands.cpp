#include "Migrationcommands.h"

#include "Fkaddbconvert.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Synchronizeform.h"

void InstallMigrationCommands()
{
    TMainForm::SetImportRunner([](TMainForm &form) {
        // The selection is kept by key, so it survives the reload; the views
        // are rebuilt with it.
        TDBConvertForm::ImportOldParadoxDatabase(&form, &form.DatabaseOwner(), [&form] {
            form.RefreshAfterChange(form.CurrentGroupId(), form.CurrentPersonId());
        });
    });
    // The window reloads the data manager after a copy; the browser pauses
    // the refresh timer's reloads around it and rebuilds when it returns true.
    TMainBrowserForm::SetSyncRunner([](QWidget &owner) { return TSyncForm::Execute(&owner) == QDialog::Accepted; });
}
