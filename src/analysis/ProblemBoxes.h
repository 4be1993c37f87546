#pragma once

// What a layer below the windows handed back, shown in a message box as it
// is: its text, its icon and its caption (the program's own when it names
// none).

#include "KadProblem.h"
#include "Notify.h"

inline void ShowProblem(const KadProblem &problem)
{
    if (problem.caption.empty())
        Notify::show(problem.text, problem.icon);
    else
        Notify::show(problem.text, problem.caption, problem.icon);
}

// Every problem of the list, one box each, in the order they came.
inline void ShowProblems(const KadWarnings &problems)
{
    for (const KadProblem &problem : problems.list())
        ShowProblem(problem);
}
