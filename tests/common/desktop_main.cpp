// The desktop tests run the program's windows on a real X server with a
// window manager, started here before the application; where none can be
// started the tests skip and say why.

#include "DesktopSession.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    DesktopSession session;
    if (session.Ok()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", session.Display().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    DesktopSession::SetCurrent(&session);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    DesktopSession::SetCurrent(nullptr);
    return status;
}
