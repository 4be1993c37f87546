#pragma once
// The changes a user makes to groups and persons, without a window: the
// dialogs and questions belong to the windows, which hand over the record
// as they showed it (its key: ID and Created) and what the user entered.
//
// Every command proves the record inside its write's transaction (the data
// manager's proving by ID and Created, KadStore::RowPresent): a record the
// other program removed, or replaced under the same ID, is left alone, the
// command hands back KadStore::ChangedElsewhereText and announces reset().
// A change that was made is announced through KadChanges; the windows
// refresh from that, never by patching what they show.

#include "KadCommandResult.h"
#include "KadRecordKey.h"

#include <functional>

class CKadBDataManager;
class CKadGroup;
class CKadPerson;
class ContainerCommands;
class KadChanges;

class GroupPersonCommands {
public:
    // container (may be null) loses the entries of the tests that go with a
    // removed person or group.
    GroupPersonCommands(CKadBDataManager &dm, KadChanges &changes, ContainerCommands *container = nullptr);

    // Runs just before each command writes, after it has found its records
    // in the model (tests let the other program write at that instant).
    void SetBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }

    // A new group of these fields; Id is its ID.
    KadCommandResult AddGroup(const CKadGroup &fields);
    // The group's own fields (its members stay).
    KadCommandResult EditGroup(KadRecordKey group, const CKadGroup &fields);
    // A new person of the group; Id is its ID.
    KadCommandResult AddPerson(KadRecordKey group, const CKadPerson &person);
    // The person's fields as edited (only those that differ are written).
    KadCommandResult EditPerson(KadRecordKey person, const CKadPerson &edited);
    // The person into the target group (its tests go with it); the person's
    // row is proven, and the target group's row in the same transaction.
    KadCommandResult MovePerson(KadRecordKey person, KadRecordKey targetGroup);
    // The person with its tests.
    KadCommandResult RemovePerson(KadRecordKey person);
    // Every member with their tests, then the group; a member that cannot go
    // keeps the group (those removed before it stay removed). Done only when
    // the group went.
    KadCommandResult RemoveGroup(KadRecordKey group);

private:
    void BeforeWrite() const;
    // The problem of a record found changed before anything was written.
    KadCommandResult ChangedElsewhere() const;
    // After a write that found its record gone: the model is out of date.
    void AnnounceResetIfWanted() const;
    void PruneContainer() const;

    CKadBDataManager &dm_;
    KadChanges &changes_;
    ContainerCommands *container_;
    std::function<void()> beforeWrite_;
};
