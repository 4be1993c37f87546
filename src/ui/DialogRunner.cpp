#include "DialogRunner.h"

#include "ModalOwner.h"
#include "Notify.h"

#include <QDialog>
#include <QPointer>

namespace DialogRunner {
namespace {
Handler current;
}

int exec(QDialog &dialog)
{
    const Notify::ModalScope scope;
    return execFollowingReloads(dialog);
}

int execFollowingReloads(QDialog &dialog)
{
    if (current) {
        // The handler may close the window that owns the dialog, and with
        // it the dialog, as a user can while it is open.
        const QPointer<QDialog> alive(&dialog);
        const int result = current(dialog);
        if (alive)
            dialog.setResult(result);
        return result;
    }
    return ModalOwner::Exec(dialog);
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace DialogRunner
