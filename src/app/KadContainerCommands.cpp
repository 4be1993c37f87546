// The test container across runs: the browser reads it from the program's
// own file at start-up and writes it there when the main window closes
// (through the container's commands; the browser tells what they hand back).

#include "Mainbrowser.h"

#include "AppPaths.h"
#include "KadOwnFile.h"
#include "KadProblem.h"
#include "Mainform.h"

void TMainBrowserForm::LoadTestContainer()
{
    const QString path = AppPaths::testContainerFile();
    const ContainerCommands::Loaded loaded = commands_->Container.Load(path);
    if (!loaded.Unusable.isEmpty())
        KadOwnFile::tellOnce(path, loaded.Unusable);
    Notify::show(loaded.Problems);
    if (loaded.Dropped > 0 && mainForm_)
        mainForm_->ShowStatusNote(
            loaded.Dropped == 1
                ? QStringLiteral("1 test of the test container no longer exists and was left out.")
                : QStringLiteral("%1 tests of the test container no longer exist and were left out.")
                      .arg(loaded.Dropped));
}

void TMainBrowserForm::SaveTestContainer()
{
    const QString path = AppPaths::testContainerFile();
    const ContainerCommands::Saved saved = commands_->Container.Save(path);
    // What stands there instead of a file was told when the container was
    // read; it is neither written through nor told again.
    if (!saved.Unusable.isEmpty())
        KadOwnFile::tellOnce(path, saved.Unusable);
    else if (!saved.Status.ok())
        Notify::show(saved.Status.problem());
}
