#pragma once

#include <QIcon>

// The program's own pictograms, drawn at run time so they are sharp at any
// size and need no image files.

namespace KadIcons {

enum class Id {
    AddGroup,
    EditGroup,
    AddPerson,
    EditPerson,
    Remove,
    Astrand,
    WHO,
    YMCA,
    Print,
    Export,
    Analyse,
    Compare,
    // Tree and status bar images.
    Select,
    Database,
    Group,
    Person,
    Container,
};

QIcon icon(Id id);
QPixmap pixmap(Id id, int size);

} // namespace KadIcons
