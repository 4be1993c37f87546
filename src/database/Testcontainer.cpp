/*
 * Keeps an ordered list of (kind, ID) references to stored tests and resolves them through the
 * data manager only when asked, so entries outlive reloads. The Add methods append without looking
 * for duplicates, while RemoveAllOf and Prune delete in place and keep the order of what stays.
 */
#include "Testcontainer.h"

#include "Kadbdatamanager.h"

#include <algorithm>

CKadBaseTest *CDataReference::Test(CKadBDataManager &dm) const { return dm.FindTestOfKind(Kind, ID); }

int CKadTestContainer::Count(TestKind kind) const
{
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [kind](const CDataReference &r) { return r.Kind == kind; }));
}

void CKadTestContainer::Add(TestKind kind, int id) { entries_.push_back({kind, id}); }

void CKadTestContainer::AddTestsOf(CKadBDataManager &dm, const CKadPerson *person)
{
    if (!person)
        return;
    // Walks the kinds in the order of KadTestKinds::All, so every test of one kind is appended
    // before the next kind starts.
    for (const KadTestKind &kind : KadTestKinds::All)
        for (const CKadBaseTest *t : dm.TestsOfKind(kind.Kind, person))
            Add(kind.Kind, t->GetID());
}

void CKadTestContainer::AddTestsOfGroup(CKadBDataManager &dm, const CKadGroup *group)
{
    if (!group)
        return;
    for (const CKadPerson &p : group->GetMembers())
        AddTestsOf(dm, &p);
}

void CKadTestContainer::RemoveAllOf(TestKind kind, int id)
{
    std::erase_if(entries_, [kind, id](const CDataReference &r) { return r.Kind == kind && r.ID == id; });
}

int CKadTestContainer::Prune(CKadBDataManager &dm)
{
    return static_cast<int>(std::erase_if(entries_, [&dm](const CDataReference &r) { return !r.Test(dm); }));
}
