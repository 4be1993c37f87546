#include "ModalOwner.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ModalOwner {

QWidget *Window(QWidget *working)
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return working ? working->window() : nullptr;
}

namespace {

void Centre(QWidget &box)
{
    // A message box places itself (the size of its text is only known when
    // it is shown); a dialog that placed itself keeps its place.
    if (!qobject_cast<QDialog *>(&box) || qobject_cast<QMessageBox *>(&box) || box.isVisible()
        || box.testAttribute(Qt::WA_Moved))
        return;
    const QWidget *over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect area = over && over->isVisible() && !over->isMinimized() ? over->frameGeometry() : available;
    box.ensurePolished();
    QRect r(QPoint(), box.testAttribute(Qt::WA_Resized) ? box.size() : box.sizeHint());
    r.moveCenter(area.center());
    // Wholly on the screen, its title bar in sight.
    r.moveRight(std::min(r.right(), available.right()));
    r.moveBottom(std::min(r.bottom(), available.bottom()));
    r.moveLeft(std::max(r.left(), available.left()));
    r.moveTop(std::max(r.top(), available.top()));
    box.move(r.topLeft());
}

} // namespace

void Prepare(QWidget &box)
{
    Centre(box);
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
