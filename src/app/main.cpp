#include "HeartRateSupply.h"
#include "KadApplication.h"
#include "KadStartup.h"
#include "Mainform.h"
#include "MessageBoxSink.h"
#include "Migrationcommands.h"
#include "Notify.h"

#include <exception>

int main(int argc, char **argv)
{
    KadApplication app(argc, argv);
    MessageBoxSink messageBoxes;
    Notify::ScopedSink sink(&messageBoxes);
    InstallMigrationCommands();
    // "--hr-replay FILE": the test windows take their live heart rates from
    // a recorded trace instead of a strap.
    bool replayGiven = false;
    const QString replay = HeartRateSupply::ReplayOption(app.arguments(), replayGiven);
    if (replayGiven) {
        QString error = QStringLiteral("--hr-replay needs the name of a heart-rate trace file.");
        if (replay.isEmpty() || !HeartRateSupply::UseReplayFile(replay, error))
            Notify::show(error.toStdString(), Notify::Icon::Warning);
    }
    try {
        // The start-up opens the database (and asks what the first start
        // asks) before the main window is built with it.
        KadStartup::Result started = KadStartup::Run();
        if (!started.Ok || Notify::terminationRequested())
            return 0;
        TMainForm form(std::move(started));
        if (!form.StartupSucceeded() || Notify::terminationRequested())
            return 0;
        form.ShowAsLastTime();
        return app.exec();
    } catch (const std::exception &e) {
        Notify::show(e.what(), Notify::Icon::Error);
    } catch (...) {
        Notify::show("Unknown error", Notify::Icon::Error);
    }
    return 0;
}
