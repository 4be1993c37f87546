#include "KadStartup.h"

#include "AppPaths.h"
#include "Dbsettings.h"
#include "Dbtools.h"
#include "DialogRunner.h"
#include "KadDatabaseOwner.h"
#include "KadOwnFile.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Notify.h"
#include "Settings.h"
#include "StartupText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>

namespace KadStartup {
namespace {

ImportRunner &importRunner()
{
    static ImportRunner runner;
    return runner;
}

// Waits a while for another program to let go of the database file.
void WaitWhileBusy(const QString &path)
{
    // Looks again every tenth of a second, for a while, keeping the screen
    // alive; the question after it is the way out.
    constexpr int kLooks = 150;
    for (int i = 0; i < kLooks; ++i) {
        CKadDatabase_BDE probe("Probe");
        probe.SetOpenWaits(false);
        if (probe.Open(path.toStdString()) || !probe.OpenFoundBusy())
            return;
        probe.Close();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
}

bool OpenDatabase(KadDatabaseOwner &owner)
{
    const QString configured = QString::fromStdString(Settings::Instance().GetDatabasePath());
    if (!AppPaths::isPlainFilePath(configured))
        return false;
    const QString path = AppPaths::databaseFile(configured);
    const QString dir = AppPaths::directoryOf(path);
    if (!dir.isEmpty() && !QDir().mkpath(dir))
        return false;
    if (QFileInfo(path).isDir())
        return false;
    // At start-up a locked file is reported at once: the user chooses to
    // wait or to quit.
    return owner.Open(path.toStdString(), nullptr, false);
}

bool Open(KadDatabaseOwner &owner)
{
    Settings &settings = Settings::Instance();
    const bool settingsExisted = QFileInfo::exists(AppPaths::settingsFile());
    // A link, FIFO or device under the settings' name, or a file that is no
    // settings file: told once, the defaults are in force.
    if (!settings.GetFileProblem().empty())
        KadOwnFile::tellOnce(AppPaths::settingsFile(), QString::fromStdString(settings.GetFileProblem()));

    // The units the settings dialog shows are the ones in force; a file whose
    // older unit key says otherwise is brought in line (saved with the next
    // save), so the person dialog follows them too.
    DBTools::SetSIPreferred(settings.GetSIUnits());

    if (settings.GetDatabasePath().empty()) {
        settings.SetDatabasePath(AppPaths::defaultDatabasePath().toStdString());
        settings.Save();
    }

    const QString configured = QString::fromStdString(settings.GetDatabasePath());
    const QString path = AppPaths::databaseFile(configured);
    // Refused before any directory is made for it.
    if (!AppPaths::isPlainFilePath(configured)) {
        Notify::show(StartupText::databaseNotValid(configured).toStdString(), Notify::Icon::Error);
        Notify::requestTermination();
        return false;
    }
    const QString dir = AppPaths::directoryOf(path);
    if (!dir.isEmpty() && !QDir(dir).exists()) {
        if (!Notify::askYesNo(StartupText::createDirectoryQuestion(dir).toStdString(), Notify::Icon::Question)) {
            Notify::requestTermination();
            return false;
        }
        if (!QDir().mkpath(dir))
            throw std::runtime_error(StartupText::cannotCreateDirectory(dir).toStdString());
    }

    while (!OpenDatabase(owner)) {
        // A file another program holds locked is busy, not invalid: the user
        // may wait for it, again and again, or quit.
        if (!owner.LastOpenBusy()) {
            Notify::show(StartupText::databaseNotValid(path).toStdString(), Notify::Icon::Error);
            Notify::requestTermination();
            return false;
        }
        if (!Notify::askYesNo(StartupText::databaseInUse(path).toStdString(), Notify::Icon::Question)) {
            Notify::requestTermination();
            return false;
        }
        WaitWhileBusy(path);
    }
    settings.SetDatabasePath(owner.Database()->GetPath());

    const bool paradoxImported = settings.GetParadoxImported();
    settings.SetParadoxImported(true);

    // The settings dialog at the first start opens over the screen: there is
    // no window yet.
    if (!settingsExisted) {
        TDBSettingsForm form(nullptr);
        DialogRunner::exec(form);
    }

    if (!paradoxImported) {
        if (QDir(AppPaths::oldDatabaseDir()).exists()
            && Notify::askYesNo("Would you like to import an older database?", Notify::Icon::Question)
            && importRunner())
            importRunner()(nullptr, owner, [] {});
        settings.Save();
    }
    return true;
}

} // namespace

void SetImportRunner(ImportRunner runner) { importRunner() = std::move(runner); }
const ImportRunner &Import() { return importRunner(); }

Result Run()
{
    Result result;
    result.Owner = std::make_unique<KadDatabaseOwner>(CKadBDataManager::Instance());
    result.Ok = Open(*result.Owner);
    return result;
}

} // namespace KadStartup
