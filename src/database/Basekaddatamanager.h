#pragma once

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Kaddatabase.h"
#include "Kaddatactrls.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Records by ID in one sorted array: a single allocation for the whole model
// instead of a node per record, which counts when a hundred thousand tests
// are loaded and discarded at every reload.
template <class T>
class KadIdIndex {
public:
    void clear()
    {
        entries_.clear();
        sorted_ = true;
    }
    void reserve(std::size_t n) { entries_.reserve(n); }
    // Bulk loading: appends; the order is put right at the next lookup.
    void add(int id, T *record)
    {
        if (!entries_.empty() && entries_.back().first >= id)
            sorted_ = false;
        entries_.emplace_back(id, record);
    }
    void set(int id, T *record)
    {
        const auto it = lowerBound(id);
        if (it != entries_.end() && it->first == id)
            it->second = record;
        else
            entries_.insert(it, {id, record});
    }
    void erase(int id)
    {
        const auto it = lowerBound(id);
        if (it != entries_.end() && it->first == id)
            entries_.erase(it);
    }
    T *find(int id)
    {
        const auto it = lowerBound(id);
        return it != entries_.end() && it->first == id ? it->second : nullptr;
    }

private:
    using Entry = std::pair<int, T *>;
    typename std::vector<Entry>::iterator lowerBound(int id)
    {
        if (!sorted_) {
            std::stable_sort(entries_.begin(), entries_.end(),
                             [](const Entry &a, const Entry &b) { return a.first < b.first; });
            sorted_ = true;
        }
        return std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const Entry &e, int key) { return e.first < key; });
    }

    std::vector<Entry> entries_;
    bool sorted_ = true;
};

// The in-memory model of one database file: every group with its persons,
// loaded completely when the manager is given a database and kept in step
// with every change the program makes. Every change is written to the file
// at once; a change that does not reach the file is reported and not made in
// memory either.
//
// Pointers and reloads. Groups and members live in std::list, so a
// CKadGroup* or CKadPerson* handed out stays valid until that record is
// removed or the model is reloaded. A reload (SetDatabase) discards every
// record and raises Generation(); whoever keeps a pointer also keeps the
// record's ID and the generation it was taken in, and looks the record up
// again (FindGroupById, FindPersonById, ...) when the generation has moved.
class CBaseKadDataManager {
public:
    CBaseKadDataManager() = default;
    // Deletes the controllers, and the database only when it was handed
    // over with AdoptDatabase; a database given to SetDatabase is borrowed.
    virtual ~CBaseKadDataManager();
    CBaseKadDataManager(const CBaseKadDataManager &) = delete;
    CBaseKadDataManager &operator=(const CBaseKadDataManager &) = delete;

    // Removes the person's tests (refusing when another program keeps tests
    // of the person). False when they could not all be removed.
    virtual bool RemovePersonTests(CKadPerson &person) = 0;
    // The import of the old database's tests comes with the import itself.
    // Loads everything that follows groups and persons.
    virtual void LoadAllTests() = 0;
    // Rows in all test tables (both programs' tests).
    virtual int TotalTestCount() = 0;

    // Replaces the whole model with the contents of db (borrowed: whoever
    // opened it closes it after the manager has let go of it).
    // Creates missing tables and installs the change counter where the
    // tables were already there. Returns false when db is not an open
    // database (the model is then empty).
    bool SetDatabase(CKadDatabase_BDE *db);
    CKadDatabase_BDE *GetDatabase() const { return Database; }
    // Raised by every SetDatabase and ReadAgain: records handed out before
    // are to be found again by ID.
    uint64_t Generation() const { return generation_; }

    // Whether the model holds exactly what reading its file again would give,
    // in the same order: it was read whole (no table failed, no row left
    // out) or put in step by a copy (see NoteInStep), and since then nothing
    // was written to the file, neither by another program (the change
    // counter and the connection's data version are where they were) nor
    // through this connection, and no change found its record gone. False
    // for a file without a usable change counter.
    bool InStepWithFile();
    // Reads the model again from its file (SetDatabase), unless it is in
    // step with it; Generation() moves either way. True when it read.
    bool ReadAgain();

    // Groups, by Name as loaded, then in the order added.
    CKadGroup *FirstGroup();
    CKadGroup *NextGroup();
    const std::list<CKadGroup> &GetGroups() const { return Groups; }
    std::list<CKadGroup> &GetGroups() { return Groups; }

    // Stores a new group (g receives its ID and Created) and keeps a copy;
    // returns the stored copy, or null (message shown, nothing kept) when the
    // row could not be written.
    CKadGroup *AddGroup(CKadGroup &g);
    // Writes g's values to the row with g's ID and Created; the stored
    // records are not changed by this call. False, nothing written, when the
    // row is gone or another record took the ID (see ReloadWanted).
    bool UpdateGroup(const CKadGroup &g);
    // Removes every member (and their tests), then the group. When a member
    // cannot be removed the group stays (members removed before stay
    // removed). Nothing goes when the file no longer holds g's row (ID and
    // Created). The confirmation belongs to the caller.
    bool RemoveGroup(CKadGroup &g);

    // The group's own fields (ID, texts, Created) without its members: the
    // record an edit dialog works on.
    static CKadGroup GroupFields(const CKadGroup &g);
    // Writes the own fields of `fields` to the group of that ID and, once the
    // row is written, to the stored group (its members stay). False when the
    // group is not stored or the row could not be written (nothing changed).
    bool AssignGroupFields(int id, const CKadGroup &fields);

    // Moves the stored person to the stored group targetGroupId: the row's
    // GroupID first, then the record changes lists without being copied (its
    // address keys its tests). The target group's row is proven in the same
    // transaction, by targetCreated (the group as the user was shown it) or
    // else by the model's record, so that no person is left in a group the
    // other program removed. False, nothing changed, when either is not
    // stored or the row could not be written.
    bool MovePerson(int personId, int targetGroupId, std::optional<double> targetCreated = std::nullopt);
    // Removes every member of the group (with their tests), going on past a
    // member that cannot be removed. removedIds receives the IDs that went;
    // true when all went. The group itself stays.
    bool RemoveMembers(int groupId, std::vector<int> &removedIds);

    // Stores a new person of the stored group its Group names (by pointer or
    // by ID); p receives its ID and Created. Returns the stored member, or
    // null (message shown, nothing kept) when the row could not be written
    // or the file no longer holds the group (checked in the insert's
    // transaction).
    CKadPerson *AddPerson(CKadPerson &p);
    // Writes p's values to the row with p's ID and Created: only those that
    // differ from the stored record of that person (nothing at all when none
    // does); the stored records are not changed by this call. False, nothing
    // written, when the row is gone or another record took the ID (see
    // ReloadWanted).
    bool UpdatePerson(const CKadPerson &p);
    // Removes the person's tests, then the person, in one transaction that
    // first proves the file still holds p's row (ID and p's Created);
    // otherwise nothing is removed. The stored member of p's ID is removed,
    // so p must not be used afterwards if it was that member.
    bool RemovePerson(CKadPerson &p);
    int PersonCount() const;

    // The first stored group whose texts all equal g's (decoded: either
    // stored encoding of a text is that text); copies its ID into g.
    bool FindGroupLike(CKadGroup &g);
    // Among the stored groups with the ID of p's group, a member with the
    // same first and last name (blanks around them ignored, decoded as
    // above), the same sex
    // and the same date of birth (as a short date); copies its ID into p (a
    // match in a later group wins).
    bool FindPersonLike(CKadPerson &p);

    // Records by key, for consumers coming back after a reload.
    CKadGroup *FindGroupById(int id);
    CKadPerson *FindPersonById(int id);

    // Set when a change found its record no longer in the file as it was
    // loaded (the other program removed or replaced it): the model is out of
    // date and should be read again. Cleared by SetDatabase.
    bool ReloadWanted() const { return reloadWanted_; }
    // Marks the model out of date: a write that went into it could not be
    // kept in the file (a copy that was rolled back).
    void WantReload() { reloadWanted_ = true; }

protected:
    // Whether a table that a third program registered holds tests of the
    // person (the user is told which); the person may then not be removed.
    virtual bool OtherSoftwareKeepsTests(const CKadPerson &person)
    {
        (void)person;
        return false;
    }
    // Called before a person leaves the model, after its tests are gone.
    virtual void ForgetPerson(const CKadPerson *person) { (void)person; }
    // Discards every controller of the derived manager (before a new
    // database is taken on).
    virtual void DropControllers() {}

    // The stored member a record stands for: the record itself when it is
    // stored, otherwise the stored member of the same ID (null if none).
    CKadPerson *StoredPerson(const CKadPerson *person);
    // Inside the write transaction tx: whether the table still holds the row
    // of that ID and Created. When not, tx is rolled back (no message box
    // holds the file locked), the user is told, a reload is wanted and the
    // result is false; the same, with the error shown, when the table cannot
    // be read.
    // gone (when given) tells a row that is not there from a table that
    // cannot be read.
    bool StillStored(KadStore::WriteTransaction &tx, const char *table, int id, double created,
                     bool *gone = nullptr);
    // The same, the problem handed back instead of told: a warning with
    // KadStore::ChangedElsewhereText, or the error of the read.
    KadStatus ProveStored(KadStore::WriteTransaction &tx, const char *table, int id, double created,
                          bool *gone = nullptr);
    // The same for a group, in a transaction of its own.
    bool GroupStillStored(int id, double created);

    // Notes the file as it is now, inside the transaction that wrote what
    // the model has just taken in, as the one the model stands for.
    void NoteInStep();
    // The file's change counter; none when the file has no usable counter
    // (see CKadDatabase_BDE::ChangeCounterState).
    std::optional<int> FileChangeCounter() const;

    std::list<CKadGroup> Groups;
    std::list<CKadGroup>::iterator GroupCursor = Groups.end();
    CKadDatabase_BDE *Database = nullptr;
    // A manager of a second file (synchronisation, tools) owns that file;
    // declared before the controllers so that they go first.
    std::unique_ptr<CKadDatabase_BDE> ownedDatabase_;
    std::unique_ptr<CGroupKadDataCtrl> GroupCtrl;
    std::unique_ptr<CPersonKadDataCtrl> PersonCtrl;

private:
    void IndexMembers(CKadGroup &g);
    void EraseGroup(int id);

    KadIdIndex<CKadGroup> groupsById_;
    KadIdIndex<CKadPerson> personsById_;
    uint64_t generation_ = 0;
    bool reloadWanted_ = false;

protected:
    // Set by SetDatabase when every table was read whole; a derived
    // manager clears it when one of its tables fails.
    bool loadedWhole_ = false;

private:
    // The change counter and this connection's count of changed rows when
    // the model was last in step with the file (see InStepWithFile).
    std::optional<int> stepCounter_;
    int64_t stepChanges_ = 0;
    // The connection's data version then (see CKadDatabase_BDE::DataVersion).
    std::optional<long long> stepDataVersion_;
};
