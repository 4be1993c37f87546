#pragma once
// The commands of the main window, the tree and the browser on one data
// manager, and the announcements of what they changed. A window holds one
// and listens to Changes.

#include "ContainerCommands.h"
#include "GroupPersonCommands.h"
#include "KadChanges.h"
#include "TestCommands.h"

class KadCommands {
public:
    explicit KadCommands(CKadBDataManager &dm)
        : Container(dm, Changes), GroupsPersons(dm, Changes, &Container), Tests(dm, Changes, &Container)
    {
    }
    KadCommands(const KadCommands &) = delete;
    KadCommands &operator=(const KadCommands &) = delete;

    KadChanges Changes;
    ContainerCommands Container;
    GroupPersonCommands GroupsPersons;
    TestCommands Tests;
};
