#include "CliCommands.h"

#include <QCoreApplication>

#include <iostream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    CliCommands commands(std::cout, std::cerr);
    commands.SetProgressShown(::isatty(STDERR_FILENO) == 1);
    return commands.Run(args);
}
