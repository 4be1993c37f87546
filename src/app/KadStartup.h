#pragma once
// The start-up, before the main window is built: the settings and their
// file, the database folder and file (waiting, at the user's choice, while
// another program holds it), the settings dialog at the first start and the
// import of the old database. main.cpp runs it first and builds the main
// window with what it opened; a start-up that decided the program must end
// opened nothing the window may use.

#include "KadDatabaseOwner.h"

#include <functional>
#include <memory>

class QWidget;

namespace KadStartup {

struct Result {
    // False: the program ends (the user was told why, or chose to quit).
    bool Ok = false;
    // The owner of the working database: open when Ok, never null.
    std::unique_ptr<KadDatabaseOwner> Owner;
};

// The import of the old database, installed by the module that provides it:
// parent for its windows (null before the main window exists), the owner of
// the working database, and what to call once the model was read again.
using ImportRunner =
    std::function<void(QWidget *parent, KadDatabaseOwner &owner, const std::function<void()> &refreshed)>;
void SetImportRunner(ImportRunner runner);
const ImportRunner &Import();

Result Run();

} // namespace KadStartup
