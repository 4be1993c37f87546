#include "GroupPersonCommands.h"

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "ContainerCommands.h"
#include "KadChanges.h"
#include "KadDataCall.h"
#include "KadStore.h"
#include "Kadbdatamanager.h"

#include <vector>

GroupPersonCommands::GroupPersonCommands(CKadBDataManager &dm, KadChanges &changes, ContainerCommands *container)
    : dm_(dm), changes_(changes), container_(container)
{
}

void GroupPersonCommands::BeforeWrite() const
{
    if (beforeWrite_)
        beforeWrite_();
}

KadCommandResult GroupPersonCommands::ChangedElsewhere() const
{
    KadCommandResult r;
    r.Problems.add(KadProblem{KadStore::ChangedElsewhereText, Notify::Icon::Warning, {}});
    return r;
}

void GroupPersonCommands::AnnounceResetIfWanted() const
{
    if (dm_.ReloadWanted())
        emit changes_.reset();
}

void GroupPersonCommands::PruneContainer() const
{
    if (container_)
        container_->Prune();
}

KadCommandResult GroupPersonCommands::AddGroup(const CKadGroup &fields)
{
    KadCommandResult r;
    CKadGroup g = CBaseKadDataManager::GroupFields(fields);
    BeforeWrite();
    const CKadGroup *stored = KadDataCall::Run(r.Problems, [&] { return dm_.AddGroup(g); });
    if (!stored)
        return r;
    r.Done = true;
    r.Id = stored->GetID();
    emit changes_.groupChanged(r.Id);
    return r;
}

KadCommandResult GroupPersonCommands::EditGroup(KadRecordKey group, const CKadGroup &fields)
{
    KadCommandResult r;
    // A group the model no longer holds (read again meanwhile without it)
    // is gone from every view already.
    if (!dm_.FindGroupById(group.ID))
        return r;
    // The row written is proven by the Created the user was shown.
    CKadGroup row = CBaseKadDataManager::GroupFields(fields);
    row.SetID(group.ID);
    row.SetCreated(group.Created);
    BeforeWrite();
    const bool ok = KadDataCall::Run(r.Problems, [&] { return dm_.AssignGroupFields(group.ID, row); });
    AnnounceResetIfWanted();
    if (!ok)
        return r;
    r.Done = true;
    emit changes_.groupChanged(group.ID);
    return r;
}

KadCommandResult GroupPersonCommands::AddPerson(KadRecordKey group, const CKadPerson &person)
{
    KadCommandResult r;
    // The group may have gone (or another taken its ID) while the dialog was
    // open; the data manager proves it once more as it stores.
    CKadGroup *stored = dm_.FindGroupById(group.ID);
    if (!group.Names(stored))
        return ChangedElsewhere();
    CKadPerson p(person);
    p.SetGroup(stored);
    BeforeWrite();
    const CKadPerson *added = KadDataCall::Run(r.Problems, [&] { return dm_.AddPerson(p); });
    AnnounceResetIfWanted();
    if (!added)
        return r;
    r.Done = true;
    r.Id = added->GetID();
    emit changes_.personChanged(r.Id);
    return r;
}

KadCommandResult GroupPersonCommands::EditPerson(KadRecordKey person, const CKadPerson &edited)
{
    KadCommandResult r;
    CKadPerson *stored = dm_.FindPersonById(person.ID);
    if (!stored)
        return r;
    CKadPerson work(edited);
    work.SetID(person.ID);
    work.SetCreated(person.Created);
    // The edited copy's group pointer may be from before a reload.
    work.SetGroup(stored->GetGroup());
    BeforeWrite();
    const bool ok = KadDataCall::Run(r.Problems, [&] { return dm_.UpdatePerson(work); });
    AnnounceResetIfWanted();
    if (!ok)
        return r;
    // Written: the model takes the record as it now is in the file.
    if (CKadPerson *now = dm_.FindPersonById(person.ID))
        *now = work;
    r.Done = true;
    emit changes_.personChanged(person.ID);
    return r;
}

KadCommandResult GroupPersonCommands::MovePerson(KadRecordKey person, KadRecordKey targetGroup)
{
    KadCommandResult r;
    const CKadPerson *stored = dm_.FindPersonById(person.ID);
    const CKadGroup *target = dm_.FindGroupById(targetGroup.ID);
    if (!stored || !target || !stored->GetGroup())
        return r;
    // The model was read again meanwhile and holds another record under an
    // ID the user was shown: the move would move that one (the model is up
    // to date already; nothing is to be read again).
    if (!person.Names(stored) || !targetGroup.Names(target))
        return ChangedElsewhere();
    const int fromGroupId = stored->GetGroup()->GetID();
    BeforeWrite();
    const bool ok = KadDataCall::Run(r.Problems,
                                     [&] { return dm_.MovePerson(person.ID, targetGroup.ID, targetGroup.Created); });
    AnnounceResetIfWanted();
    if (!ok)
        return r;
    r.Done = true;
    emit changes_.personMoved(person.ID, fromGroupId, targetGroup.ID);
    return r;
}

KadCommandResult GroupPersonCommands::RemovePerson(KadRecordKey person)
{
    KadCommandResult r;
    const CKadPerson *stored = dm_.FindPersonById(person.ID);
    if (!stored)
        return r;
    const int groupId = stored->GetGroup() ? stored->GetGroup()->GetID() : -1;
    // The person the question named: the removal proves that the file still
    // holds this very record, not another stored under its ID meanwhile.
    CKadPerson shown(*stored);
    shown.SetCreated(person.Created);
    BeforeWrite();
    const bool ok = KadDataCall::Run(r.Problems, [&] { return dm_.RemovePerson(shown); });
    AnnounceResetIfWanted();
    if (!ok)
        return r;
    PruneContainer();
    r.Done = true;
    emit changes_.personRemoved(person.ID, groupId);
    return r;
}

KadCommandResult GroupPersonCommands::RemoveGroup(KadRecordKey group)
{
    KadCommandResult r;
    const CKadGroup *stored = dm_.FindGroupById(group.ID);
    if (!stored)
        return r;
    // Another group took the ID while the questions were open.
    if (!group.Names(stored))
        return ChangedElsewhere();
    BeforeWrite();
    std::vector<int> removed;
    const bool allRemoved = KadDataCall::Run(r.Problems, [&] { return dm_.RemoveMembers(group.ID, removed); });
    // A group that still has a member cannot go; asking the data manager
    // would only repeat the refusal.
    bool groupRemoved = false;
    if (allRemoved)
        if (CKadGroup *g = dm_.FindGroupById(group.ID))
            groupRemoved = KadDataCall::Run(r.Problems, [&] { return dm_.RemoveGroup(*g); });
    AnnounceResetIfWanted();
    if (!removed.empty() || groupRemoved)
        PruneContainer();
    if (groupRemoved) {
        r.Done = true;
        emit changes_.groupRemoved(group.ID);
    } else if (!removed.empty()) {
        emit changes_.groupChanged(group.ID);
    }
    return r;
}
