#include "FileDialogs.h"

#include "Notify.h"

#include <QFileDialog>
#include <QScreen>

namespace FileDialogs {
namespace {
Handler current;

// Large enough to show the name, size, type and date columns, within the
// screen.
QString run(QFileDialog &dialog)
{
    const QFontMetrics fm = dialog.fontMetrics();
    QSize size(fm.averageCharWidth() * 110, fm.lineSpacing() * 30);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size.expandedTo(dialog.sizeHint()));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::OpenFile, caption, dir, filter});
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::SaveFile, caption, dir, filter});
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    const Notify::ModalScope scope;
    if (current)
        return current({Kind::Directory, caption, dir, QString()});
    QFileDialog dialog(parent, caption, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return run(dialog);
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace FileDialogs
