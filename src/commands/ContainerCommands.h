#pragma once
// The test container's changes: tests added from a row or a drop, removed,
// the whole container emptied, entries of tests that have gone dropped, and
// the container's file (read at start-up, written when the main window
// closes). Every change of the entries is announced (containerChanged).

#include "KadCommandResult.h"
#include "TestKind.h"
#include "Testcontainer.h"

#include <QString>

class CKadBDataManager;
class KadChanges;

class ContainerCommands {
public:
    ContainerCommands(CKadBDataManager &dm, KadChanges &changes);

    const CKadTestContainer &Container() const { return container_; }
    // For what follows a reload or another file (pruned or emptied before
    // the views are rebuilt): no announcement.
    CKadTestContainer &Container() { return container_; }

    // Every stored test of the group's members, or of the person (Astrand,
    // WHO, then YMCA tests); an unknown ID adds nothing.
    void AddTestsOfGroup(int groupId);
    void AddTestsOfPerson(int personId);
    // The stored test of the kind and ID; false when there is none.
    bool AddTest(TestKind kind, int testId);
    // Takes every entry of that test out (announced also when there was none:
    // the container's view shows it again).
    void RemoveTest(TestKind kind, int testId);
    void Clear();
    // Drops the entries whose tests are no longer stored; how many went.
    int Prune();

    // The container file: its entries replace the container's, those whose
    // tests are stored. Unusable: why the file itself could not be used
    // (a link, a FIFO...), told once per file by the caller; Problems: a
    // damaged file (kept beside itself); Dropped: entries whose tests have
    // gone.
    struct Loaded {
        QString Unusable;
        KadWarnings Problems;
        int Dropped = 0;
    };
    Loaded Load(const QString &path);
    // Writes the entries. Unusable: what stands there instead of a file (it
    // is neither written through nor replaced); else the write's problem.
    struct Saved {
        QString Unusable;
        KadStatus Status;
    };
    Saved Save(const QString &path) const;

private:
    bool Announce(std::size_t sizeBefore);

    CKadBDataManager &dm_;
    KadChanges &changes_;
    CKadTestContainer container_;
};
