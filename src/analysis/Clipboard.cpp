/*
 * Routes clipboard text to an installed handler or, when none is set, to the application's
 * clipboard. The handler lives in a function-local static.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace KadClipboard {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
} // namespace

void setText(const QString &text)
{
    if (handler())
        handler()(text);
    else if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

void setHandler(Handler h) { handler() = std::move(h); }

} // namespace KadClipboard
