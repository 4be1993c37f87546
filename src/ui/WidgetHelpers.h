#pragma once

#include <QGuiApplication>
#include <QString>

// Small helpers the windows share.
namespace KadWidgets {

// Gives an object its object name (tests find controls by it) and returns
// it, so that a control is named where it is made.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The wait cursor while an object lives; restore() ends it early, before a
// message box for one.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool active_ = true;
};

} // namespace KadWidgets
