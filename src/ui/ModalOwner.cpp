/*
 * Places modal boxes and stand-alone windows, and keeps a box's owners alive while it runs. Exec
 * first calls Prepare. Prepare centres a dialog that has not placed itself, and makes the box stay
 * on top while another visible top-level window does. Exec then runs the box under a DeletionHold.
 * PlaceBeside places a window beside the main window. Both placements pass through OnScreen to
 * stay within the screen's available area.
 */
#include "ModalOwner.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ModalOwner {

QWidget *Window(QWidget *working)
{
    // The active window comes first, even when a working window is given.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return working ? working->window() : nullptr;
}

namespace {

// r moved wholly onto the screen's available area, its title bar in sight.
QRect OnScreen(QRect r, const QRect &available)
{
    // Right and bottom are moved first and left and top last, so a rect larger than the area keeps
    // its top-left corner, and its title bar, on the screen. Example: on an area 0 to 1919 wide, a
    // rect 400 wide starting at 1800 is moved to start at 1520.
    r.moveRight(std::min(r.right(), available.right()));
    r.moveBottom(std::min(r.bottom(), available.bottom()));
    r.moveLeft(std::max(r.left(), available.left()));
    r.moveTop(std::max(r.top(), available.top()));
    return r;
}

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
    // A hidden or minimised parent window gives no frame to centre on, so the screen's free area
    // is used.
    const QRect area = over && over->isVisible() && !over->isMinimized() ? over->frameGeometry() : available;
    box.ensurePolished();
    // Polished first so the size hint takes the style into account; a size already set with resize
    // wins over the hint.
    QRect r(QPoint(), box.testAttribute(Qt::WA_Resized) ? box.size() : box.sizeHint());
    r.moveCenter(area.center());
    box.move(OnScreen(r, available).topLeft());
}

// Holds the deletion of the windows a running box belongs to, and asks for
// it again when the box has returned.
class DeletionHold : public QObject {
public:
    explicit DeletionHold(QDialog &box) : box_(&box)
    {
        // Every ancestor is watched, not just the parent: deleting any one of them would also
        // delete the box.
        for (QWidget *w = box.parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            watched_.emplace_back(w);
        }
    }
    ~DeletionHold() override
    {
        for (const QPointer<QWidget> &w : watched_)
            if (w)
                w->removeEventFilter(this);
        // Each held window gets a fresh deleteLater once the box has returned; a window already
        // gone is skipped through its QPointer.
        for (const QPointer<QWidget> &w : held_)
            if (w)
                w->deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        // The DeferredDelete of deleteLater is swallowed and the window remembered; rejecting the
        // box ends its exec, and the destructor then asks for the deletion again.
        held_.emplace_back(static_cast<QWidget *>(watched));
        if (box_)
            box_->reject();
        return true;
    }

private:
    QPointer<QDialog> box_;
    std::vector<QPointer<QWidget>> watched_;
    std::vector<QPointer<QWidget>> held_;
};

} // namespace

int Exec(QDialog &box)
{
    Prepare(box);
    // Built after Prepare and before exec, so the hold covers the box's whole run and ends when
    // Exec returns.
    const DeletionHold hold(box);
    return box.exec();
}

void PlaceBeside(QWidget &window, const QWidget *over)
{
    const bool shown = over && over->isVisible() && !over->isMinimized();
    QScreen *screen = shown ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the window manager will add, taken from the main window's.
    const QMargins frame = shown ? QMargins(over->geometry().left() - over->frameGeometry().left(),
                                            over->geometry().top() - over->frameGeometry().top(),
                                            over->frameGeometry().right() - over->geometry().right(),
                                            over->frameGeometry().bottom() - over->geometry().bottom())
                                 : QMargins();
    // Example: a 600 by 400 window, under a main window with 1-pixel side and bottom frames and a
    // 30-pixel title bar, is placed as 602 by 431.
    QRect r(QPoint(), window.size().grownBy(frame));
    if (!shown) {
        r.moveCenter(available.center());
    } else {
        const QRect main = over->frameGeometry();
        r.moveTop(main.top());
        // Example: with the main frame's right edge at 1000, a width of 602 and a screen ending at
        // 1919, 1602 fits, so the window starts at 1001.
        if (main.right() + r.width() <= available.right())
            r.moveLeft(main.right() + 1);
        else if (main.left() - r.width() >= available.left())
            r.moveRight(main.left() - 1);
        else
            r.moveCenter(main.center());
    }
    window.move(OnScreen(r, available).topLeft());
}

void Prepare(QWidget &box)
{
    Centre(box);
    // A box that already stays on top needs no search of the other windows.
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
