#pragma once

#include "KadTestKind.h"

#include <cstddef>
#include <vector>

class CKadBDataManager;
class CKadBaseTest;
class CKadGroup;
class CKadPerson;

// One entry of the test container. It names a stored test by its kind and
// its ID instead of holding its address, so an entry stays meaningful when
// the data manager reloads (the test is found again by the same key) and
// simply finds nothing when the test has gone.
struct CDataReference {
    TestKind Kind = TestKind::Astrand;
    int ID = -1;

    friend bool operator==(const CDataReference &, const CDataReference &) = default;

    // The stored test, or null when the current model has no such test.
    CKadBaseTest *Test(CKadBDataManager &dm) const;
};

// The tests the user collects from any persons and groups for the container
// comparison. Ordered; the same test may be in it more than once.
class CKadTestContainer {
public:
    const std::vector<CDataReference> &Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // Entries of one kind.
    int Count(TestKind kind) const;

    // Appends one entry; no check for entries already present.
    void Add(TestKind kind, int id);
    // Every Astrand test, then every WHO test, then every YMCA test of the
    // person, each in the data manager's order.
    void AddTestsOf(CKadBDataManager &dm, const CKadPerson *person);
    // AddTestsOf for every person of the group, in the group's order.
    void AddTestsOfGroup(CKadBDataManager &dm, const CKadGroup *group);

    // Removes every copy of the test.
    void RemoveAllOf(TestKind kind, int id);
    void Clear() { entries_.clear(); }
    // Drops the entries whose tests the data manager no longer has (removed
    // here or by the other program). Returns how many went.
    int Prune(CKadBDataManager &dm);

private:
    std::vector<CDataReference> entries_;
};
