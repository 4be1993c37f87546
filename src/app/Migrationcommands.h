#pragma once

// Installs the import of the old Paradox database and the synchronisation
// window as the commands of the main window and the browser (their hooks
// TMainForm::SetImportRunner and TMainBrowserForm::SetSyncRunner). Call once
// before the main window is created, so that the first-start import question
// can run the import.
void InstallMigrationCommands();
