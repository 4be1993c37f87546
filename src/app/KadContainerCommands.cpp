// The test container across runs: the browser reads it from the program's
// own file at start-up and writes it there when the main window closes.

#include "Mainbrowser.h"

#include "AppPaths.h"
#include "KadContainerFile.h"
#include "KadOwnFile.h"
#include "Kadbdatamanager.h"
#include "Mainform.h"
#include "Notify.h"
#include "Testcontainer.h"

void TMainBrowserForm::LoadTestContainer()
{
    const QString path = AppPaths::testContainerFile();
    const KadContainerFile::Loaded loaded = KadContainerFile::Read(path, CKadBDataManager::Instance());
    container_.Clear();
    for (const CDataReference &r : loaded.Entries)
        container_.Add(r.Kind, r.ID);
    if (!loaded.Unusable.isEmpty())
        KadOwnFile::tellOnce(path, loaded.Unusable);
    if (!loaded.Damage.isEmpty()) {
        const QString copy = KadContainerFile::KeepDamaged(path, loaded.Bytes);
        QString text = QStringLiteral("The test container's file %1 is damaged: %2.").arg(path, loaded.Damage);
        text += loaded.Entries.empty() ? QStringLiteral("\n\nThe test container starts empty.")
                                       : QStringLiteral("\n\nThe entries that could be read are in the test container.");
        if (!copy.isEmpty())
            text += QStringLiteral(" The file is kept as %1.").arg(copy);
        Notify::show(text.toStdString(), Notify::Icon::Warning);
    }
    if (loaded.Dropped > 0 && mainForm_)
        mainForm_->ShowStatusNote(
            loaded.Dropped == 1
                ? QStringLiteral("1 test of the test container no longer exists and was left out.")
                : QStringLiteral("%1 tests of the test container no longer exist and were left out.")
                      .arg(loaded.Dropped));
}

void TMainBrowserForm::SaveTestContainer()
{
    QString why;
    const QString path = AppPaths::testContainerFile();
    // What stands there instead of a file was told when the container was
    // read; it is neither written through nor told again.
    if (const KadOwnFile::Read seen = KadOwnFile::inspect(path, 0); seen.state == KadOwnFile::State::NotRegular) {
        KadOwnFile::tellOnce(path, seen.why);
        return;
    }
    if (!KadContainerFile::Write(path, container_, CKadBDataManager::Instance(), why))
        Notify::show(QStringLiteral("The test container could not be kept in %1: %2").arg(path, why).toStdString(),
                     Notify::Icon::Warning);
}
