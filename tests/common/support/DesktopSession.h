#pragma once

// A real desktop for the tests that depend on how a window manager stacks
// and focuses windows: an X server (Xvfb) on a free display with a window
// manager (openbox) on it. The desktop test program starts one before its
// QApplication, so that the program's windows are real X windows there, and
// stops both when it ends.

#include <QProcess>
#include <QString>

#include <vector>

class DesktopSession {
public:
    // Starts the X server and the window manager. Ok() tells whether both
    // run; Reason() says why not.
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    bool Ok() const { return ok_; }
    const QString &Reason() const { return reason_; }
    // ":N"
    const QString &Display() const { return display_; }

    // The managed windows as the window manager stacks them, bottom first
    // (the root window's _NET_CLIENT_LIST_STACKING); empty when it cannot be
    // read.
    std::vector<unsigned long> Stacking() const;
    // Runs an X client program on the display; its standard output, or a
    // null string when it fails.
    QString Run(const QString &program, const QStringList &args) const;

    // The session of this test program (null before main made one).
    static DesktopSession *Current();
    static void SetCurrent(DesktopSession *session);

private:
    bool Start();
    bool WaitForWindowManager();

    QProcess server_;
    QProcess windowManager_;
    QString display_;
    QString reason_;
    bool ok_ = false;
};
