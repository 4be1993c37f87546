#include "FileDialogs.h"

#include "Notify.h"

#include <QFileDialog>

namespace FileDialogs {
namespace {
Handler current;
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::OpenFile, caption, dir, filter});
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::SaveFile, caption, dir, filter});
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::Directory, caption, dir, QString()});
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace FileDialogs
