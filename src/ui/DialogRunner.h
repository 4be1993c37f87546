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

// Installs a handler; an empty one restores exec().
void setHandler(Handler handler);

using ScopedHandler = ScopedSeamHandler<Handler, &setHandler>;

} // namespace DialogRunner
