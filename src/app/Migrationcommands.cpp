#include "Migrationcommands.h"

#include "Fkaddbconvert.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Synchronizeform.h"

void InstallMigrationCommands()
{
    TMainForm::SetImportRunner(
        [](QWidget *parent, KadDatabaseOwner &owner, const std::function<void()> &refreshed) {
            TDBConvertForm::ImportOldParadoxDatabase(parent, &owner, refreshed);
        });
    // The window reloads the data manager after a copy; the browser pauses
    // the refresh timer's reloads around it and rebuilds when it returns true.
    TMainBrowserForm::SetSyncRunner([](QWidget &owner) { return TSyncForm::Execute(&owner) == QDialog::Accepted; });
}
