/*
 * Shows Notify's messages in QMessageBox windows owned by ModalOwner::Window() and run through
 * ModalOwner::Exec, with Notify's icons mapped onto the box's icons.
 */
#include "MessageBoxSink.h"

#include "ModalOwner.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon toIcon(Notify::Icon icon)
{
    switch (icon) {
    case Notify::Icon::Information: return QMessageBox::Information;
    case Notify::Icon::Warning: return QMessageBox::Warning;
    case Notify::Icon::Error: return QMessageBox::Critical;
    case Notify::Icon::Question: return QMessageBox::Question;
    // None falls through to NoIcon below.
    case Notify::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxSink::show(const std::string &text, const std::string &caption, Notify::Icon icon)
{
    QMessageBox box(toIcon(icon), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    ModalOwner::Window());
    ModalOwner::Exec(box);
}

bool MessageBoxSink::askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon)
{
    QMessageBox box(toIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, ModalOwner::Window());
    // No is the default button, so pressing Enter alone never answers Yes.
    box.setDefaultButton(QMessageBox::No);
    return ModalOwner::Exec(box) == QMessageBox::Yes;
}
