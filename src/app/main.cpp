#include "KadApplication.h"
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
    try {
        TMainForm form;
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
