#include "KadApplication.h"

#include "Notify.h"

#include <QIcon>

#include <exception>

KadApplication::KadApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromStdString(Notify::applicationTitle()));
    setApplicationDisplayName(QString::fromStdString(Notify::applicationTitle()));
    // Ties the windows to the installed menu entry and its icon; a build tree
    // has no icon theme entry and keeps the platform's default.
    setDesktopFileName(QStringLiteral("org.kad614.Kad614"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kad614.Kad614")));
}

bool KadApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportFatal(e.what());
    } catch (...) {
        reportFatal("Unknown error");
    }
    return false;
}

void KadApplication::reportFatal(const char *what)
{
    Notify::show(what ? what : "", Notify::Icon::Error);
    Notify::requestTermination();
}
