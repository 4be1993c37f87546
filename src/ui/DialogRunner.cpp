#include "DialogRunner.h"

#include "ModalOwner.h"
#include "Notify.h"

#include <QDialog>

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
        const int result = current(dialog);
        dialog.setResult(result);
        return result;
    }
    ModalOwner::Prepare(dialog);
    return dialog.exec();
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace DialogRunner
