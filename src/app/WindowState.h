#pragma once

#include <QString>

class QMainWindow;

// The main window's size, position, splitter and list column widths between
// runs. They live in window.ini in the user's configuration directory, apart
// from settings.ini, whose layout is shared with the other program.
namespace WindowState {

// <configuration directory>/window.ini
QString file();

// Writes the window's state; false when the file could not be written.
bool Save(const QMainWindow &window);
// Whether window.ini holds a geometry of the main window.
bool HasSavedGeometry();
// Restores what Save wrote. A missing or damaged file, or values that do not
// fit the window, leave it as it is.
void Restore(QMainWindow &window);

} // namespace WindowState
