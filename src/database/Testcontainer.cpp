#include "Testcontainer.h"

#include "Kadbdatamanager.h"

#include <algorithm>

CKadBaseTest *CDataReference::Test(CKadBDataManager &dm) const
{
    switch (Kind) {
    case RefAstrand:
        return dm.FindAstrandTestById(ID);
    case RefWHO:
        return dm.FindWHOTestById(ID);
    case RefYMCA:
        return dm.FindYMCATestById(ID);
    default:
        return nullptr;
    }
}

int CKadTestContainer::Count(int kind) const
{
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [kind](const CDataReference &r) { return r.Kind == kind; }));
}

void CKadTestContainer::Add(int kind, int id) { entries_.push_back({kind, id}); }

void CKadTestContainer::AddTestsOf(CKadBDataManager &dm, const CKadPerson *person)
{
    if (!person)
        return;
    for (const CKadAstrand &t : dm.AstrandTestsOf(person))
        Add(RefAstrand, t.GetID());
    for (const CKadWHO &t : dm.WHOTestsOf(person))
        Add(RefWHO, t.GetID());
    for (const CKadYMCA &t : dm.YMCATestsOf(person))
        Add(RefYMCA, t.GetID());
}

void CKadTestContainer::AddTestsOfGroup(CKadBDataManager &dm, const CKadGroup *group)
{
    if (!group)
        return;
    for (const CKadPerson &p : group->GetMembers())
        AddTestsOf(dm, &p);
}

void CKadTestContainer::RemoveAllOf(int kind, int id)
{
    std::erase_if(entries_, [kind, id](const CDataReference &r) { return r.Kind == kind && r.ID == id; });
}

int CKadTestContainer::Prune(CKadBDataManager &dm)
{
    return static_cast<int>(std::erase_if(entries_, [&dm](const CDataReference &r) { return !r.Test(dm); }));
}
