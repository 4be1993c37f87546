#pragma once
// What a command came to: whether the change was made, the record it made,
// and what the user is to be told, in the order it arose. The commands show
// nothing; the window that asked tells the problems (KadCommandsTell in the
// application does it with the texts, captions and icons as they are).

#include "KadProblem.h"

struct KadCommandResult {
    bool Done = false;
    // The ID of the record a command added (-1 for none).
    int Id = -1;
    KadWarnings Problems;

    // The first problem, or ok.
    KadStatus Status() const { return Problems.empty() ? KadStatus() : KadStatus(Problems.list().front()); }
    // The change was made (with its record's ID where it made one).
    static KadCommandResult Made(int id = -1)
    {
        KadCommandResult r;
        r.Done = true;
        r.Id = id;
        return r;
    }
};
