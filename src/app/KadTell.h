#pragma once
// The windows tell what a command handed back: each problem as a message
// box, in order, with its own caption (the program's by default) and icon.

#include "KadProblem.h"
#include "Notify.h"

namespace KadTell {

inline void Problem(const KadProblem &p)
{
    if (p.caption.empty())
        Notify::show(p.text, p.icon);
    else
        Notify::show(p.text, p.caption, p.icon);
}

inline void Problems(const KadWarnings &problems)
{
    for (const KadProblem &p : problems.list())
        Problem(p);
}

} // namespace KadTell
