#include "KadApplication.h"

#include "Notify.h"

#include <exception>

KadApplication::KadApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromStdString(Notify::applicationTitle()));
    setApplicationDisplayName(QString::fromStdString(Notify::applicationTitle()));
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
