#pragma once

#include <QApplication>

// The application object. An exception that reaches the event loop is shown
// in a message box and the program then ends: carrying on after an unknown
// failure could write half-finished data into the shared database.
class KadApplication final : public QApplication {
public:
    KadApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an exception that escaped and asks for the end of the program.
    static void reportFatal(const char *what);
};
