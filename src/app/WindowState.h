#pragma once

#include <QList>
#include <QString>

#include <optional>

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

// The tree as the user left it: the groups opened and the node selected,
// for the database file they belong to (IDs mean nothing in another file).
struct TreeState {
    QString Database;         // the file, as its canonical path where it exists
    QList<int> ExpandedGroups; // group IDs
    enum Node { Root, Group, Person, Container } Selected = Root;
    int SelectedId = -1; // the group's or the person's ID
};
// The name a database file is kept under in TreeState.
QString DatabaseKey(const QString &databasePath);
// Writes the tree's state beside the window's; false when it could not be
// written.
bool SaveTree(const TreeState &state);
// The tree's state kept for the database file; nothing when none is kept
// for that file, or what is kept cannot be read.
std::optional<TreeState> LoadTree(const QString &databasePath);

} // namespace WindowState
