#pragma once

class QDialog;
class QWidget;

// Where message boxes and modal dialogs belong. The analysis and comparison
// windows stay on top of the main window; a box opened from the main window
// while one of them is shown would otherwise open beneath it, blocking the
// main window out of sight.
namespace ModalOwner {

// The window the user is working in: the active top-level window (a
// stay-on-top analysis or comparison window included), else the given
// working window's top-level window.
QWidget *Window(QWidget *working = nullptr);

// Readies a box or dialog before it is shown so that it stacks above every
// window it blocks: while a stay-on-top window is shown, the box stays on top
// as well. A dialog opens centred over the window of its parent, or over
// the screen while that window is not shown yet (the settings at the first
// start, before the main window comes up maximised).
void Prepare(QWidget &box);

// Prepares the box or dialog and runs it. The windows it belongs to (its
// parent and their parents) are not deleted while it runs: a window closed
// meanwhile (its deletion asked for) rejects the box, and goes only once the
// box has returned to the code that opened it, so the box and that code
// never outlive their window, and nothing is freed twice.
int Exec(QDialog &box);

// Places a window of its own (an analysis or comparison window) before it is
// first shown: beside `over` (the main window) where the screen has room,
// to its right or else to its left, otherwise centred over it; wholly on
// the screen, its title bar in sight. Without `over` shown, centred on the
// screen.
void PlaceBeside(QWidget &window, const QWidget *over);

} // namespace ModalOwner
