#pragma once

#include "ScopedSeamHandler.h"

#include <functional>

class QDialog;

// Modal windows are shown through here so that tests can answer them without
// a person: a test installs a handler that fills in or inspects the dialog and
// returns its result instead of running its event loop.

namespace DialogRunner {

using Handler = std::function<int(QDialog &)>;

// Shows the dialog modally (QDialog::exec) or hands it to the installed
// handler; returns the dialog's result code.
int exec(QDialog &dialog);

// As exec, but the refresh timer may reload the data manager while the
// dialog is open. Only for windows that keep no record of the data manager
// across events and find their records again by key (a guided test, the
// manual entry of a test): they must follow the other program's writes
// during a long run instead of holding them off until they close.
int execFollowingReloads(QDialog &dialog);

// Installs a handler; an empty one restores exec().
void setHandler(Handler handler);

using ScopedHandler = ScopedSeamHandler<Handler, &setHandler>;

} // namespace DialogRunner
