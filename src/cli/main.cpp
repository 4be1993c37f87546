#include "CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Standard error carries the command's own one-line messages; Qt's notes
// (the offscreen platform's about a missing runtime directory, for one) stay
// out of it unless they are fatal.
void qtMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "kad614-cli: " << text.simplified().toStdString() << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(qtMessages);
    // Only the report commands draw; they get a graphical application on the
    // offscreen platform, so that no display is needed and no window shows.
    const std::string command = argc > 1 ? argv[1] : "";
    const bool drawing = command == "report" || command == "compare";
    std::unique_ptr<QCoreApplication> app;
    if (drawing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    CliCommands commands(std::cout, std::cerr);
    commands.SetProgressShown(::isatty(STDERR_FILENO) == 1);
    return commands.Run(args);
}
