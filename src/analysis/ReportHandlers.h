#pragma once

#include <functional>

class QObject;

// The main window's Print and Export tool buttons follow the analysis or
// comparison window that was activated last. A window registers its actions
// through the registrar its opener handed it, and clears them again when it
// closes while they are still its own, so that a later Print or Export can
// never reach a window that is gone.
namespace ReportHandlers {

using PrintHandler = std::function<void()>;
// Returns true when the main window should report "Data export completed.".
using ExportHandler = std::function<bool()>;
// Stores the handlers in the main window and enables its buttons for the
// ones that are set (empty handlers disable them).
using Registrar = std::function<void(PrintHandler, ExportHandler)>;

// Registers the owner's actions and remembers the owner as the current one.
void Register(const Registrar &registrar, const QObject *owner, PrintHandler print, ExportHandler exportData);
// Clears the handlers when the owner is the one that registered last.
void Release(const Registrar &registrar, const QObject *owner);
// The window whose actions are registered now, or null.
const QObject *CurrentOwner();

} // namespace ReportHandlers
