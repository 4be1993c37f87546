#include "CliCommands.h"
#include "KadOutputFile.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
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

// KAD614_CLI_STOP_BEFORE_RENAME=1 stops the process (SIGSTOP) once an
// output's new file is written, before it replaces the output: tests
// interrupt the command there.
void stopBeforeRename() { ::raise(SIGSTOP); }

} // namespace

int main(int argc, char **argv)
{
    // A file-size limit (ulimit -f) would otherwise end the process without
    // a word as it writes; ignored, the write fails with EFBIG ("File too
    // large") and the command says so and removes its new file.
    std::signal(SIGXFSZ, SIG_IGN);
    // An interrupted command (Ctrl+C, kill) leaves no new file behind.
    KadOutputFile::removeTemporaryOnInterrupt();
    if (qEnvironmentVariableIntValue("KAD614_CLI_STOP_BEFORE_RENAME") == 1)
        KadOutputFile::setBeforeRenameHook(stopBeforeRename);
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
