/*
 * Opens the program's file dialogs and lets a test answer them. Each function builds a
 * Notify::ModalScope, then returns the installed handler's answer if there is one, or sizes and
 * runs a QFileDialog through ModalOwner::Exec. getSaveFileNameOfKind wraps getSaveFileName with a
 * cleaned proposed name, a default suffix and a starting folder per kind of file. That folder is
 * read and written under LastFolder/ in the settings file that WindowIni::usable names. A chosen
 * path that KadOutputFile::refusalOfLink refuses is turned down with a warning.
 */
#include "FileDialogs.h"

#include "KadOutputFile.h"
#include "ModalOwner.h"
#include "Notify.h"
#include "WindowIni.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QScreen>

namespace FileDialogs {
namespace {
// The test handler set by setHandler; while it is empty, the real dialogs run.
Handler current;

// Large enough to show the name, size, type and date columns, within the
// screen.
QString run(QFileDialog &dialog)
{
    const QFontMetrics fm = dialog.fontMetrics();
    // The size is 110 average characters by 30 lines, at most nine tenths of the screen's free
    // area, yet never below the dialog's own size hint.
    QSize size(fm.averageCharWidth() * 110, fm.lineSpacing() * 30);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size.expandedTo(dialog.sizeHint()));
    // Cancel, or an accepted dialog with no file selected, gives an empty string.
    return ModalOwner::Exec(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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

namespace {
QString folderKey(const QString &fileKind) { return QStringLiteral("LastFolder/") + fileKind; }
} // namespace

QString lastFolder(const QString &fileKind)
{
    const QString path = WindowIni::usable();
    const QString folder =
        path.isEmpty() ? QString() : QSettings(path, QSettings::IniFormat).value(folderKey(fileKind)).toString();
    // A saved folder counts only while it still exists as a folder; otherwise the documents folder
    // is used, and the home folder when that fails too.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString fileNameOf(const QString &text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c) ? c : QLatin1Char(' ');
    return name.simplified();
}

QString getSaveFileNameOfKind(QWidget *parent, const QString &fileKind, const QString &caption,
                              const QString &proposedName, const QString &filter)
{
    const QString name = fileNameOf(proposedName);
    // A proposed name that cleans down to nothing starts the dialog in the folder alone.
    const QString start = name.isEmpty() ? lastFolder(fileKind) : QDir(lastFolder(fileKind)).filePath(name);
    QString path = getSaveFileName(parent, caption, start, filter);
    // Cancel returns here and remembers no folder. Below, a proposed "report.pdf" with a typed
    // "/data/summary" gives "/data/summary.pdf".
    if (path.isEmpty())
        return path;
    // A name typed without a suffix takes the proposed name's.
    if (const QString suffix = QFileInfo(name).suffix(); QFileInfo(path).suffix().isEmpty() && !suffix.isEmpty())
        path += QLatin1Char('.') + suffix;
    // A link under the chosen name would have the file it points at replaced,
    // wherever that is.
    if (const QString refused = KadOutputFile::refusalOfLink(path); !refused.isEmpty()) {
        Notify::show(refused.toStdString(), Notify::Icon::Warning);
        return {};
    }
    if (const QString ini = WindowIni::usable(); !ini.isEmpty()) {
        {
            // Scoped so that QSettings is destroyed, writing its change to the file, before
            // WindowIni::written is told about it.
            QSettings state(ini, QSettings::IniFormat);
            state.setValue(folderKey(fileKind), QFileInfo(path).absolutePath());
        }
        WindowIni::written(ini);
    }
    return path;
}

void setHandler(Handler handler) { current = std::move(handler); }

} // namespace FileDialogs
