#include "ModalOwner.h"

#include <QApplication>
#include <QWidget>

namespace ModalOwner {

QWidget *Window(QWidget *working)
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return working ? working->window() : nullptr;
}

void Prepare(QWidget &box)
{
    if (box.windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w != &box && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

} // namespace ModalOwner
