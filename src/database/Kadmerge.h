#pragma once

#include "HeartRateCurve.h"
#include "KadTestKind.h"

#include <optional>

// Copying groups, persons and tests from a source into a data manager
// without making duplicates: the synchronisation with a second database file
// and the import of the old Paradox database both go through here.
//
// The work is split in two. KadMerge::Plan compares the source with the
// destination's in-memory model and lists what has to be added; nothing is
// written. KadMerge::Apply then writes exactly that list. Records are matched
// by content, texts compared decoded (a name stored in Windows-1252 and the
// same name stored as UTF-8 are equal):
//   - a group by all its texts (name, contact names, phone, e-mail,
//     additional info), the first equal group of the destination;
//   - a person inside the matched group by first and last name (blanks
//     around them ignored), sex and date of birth (as a short date);
//   - a test of the matched person by Created (bit for bit), Supervisor and
//     AdditionalInfo.
// What the plan adds counts for the records planned after it, so two equal
// records of the source are added once.
//
// Writing: the whole apply is one write transaction on the destination, so
// the file holds either everything the plan adds or nothing of it, whatever
// stops the apply (a row the file refuses, a full disk, the process killed).
// A refused row leaves nothing of itself behind, and the change counter
// counts the rows inside the transaction too (all at once before the commit,
// see CKadWriteBatch): the other programs see the new rows, and the count of
// them, when the transaction commits. IDs stay MAX(ID)+1, taken
// inside the transaction. The source is never changed.
//
// After a failed apply the destination's model still holds the records added
// in memory before the failure; the caller reads it again (SetDatabase), and
// the model asks for that itself (ReloadWanted) should a caller not.

#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Kaddatactrls.h"

#include <cstddef>
#include <functional>
#include <list>
#include <vector>

class CBaseKadDataManager;
class CKadBDataManager;
class CKadDatabase_BDE;

// The tests of one person, as pointers into the source.
struct KadMergeTests {
    std::vector<const CKadAstrand *> astrand;
    std::vector<const CKadWHO *> who;
    std::vector<const CKadYMCA *> ymca;

    std::size_t size() const { return astrand.size() + who.size() + ymca.size(); }
    // Empties the lists, keeping their room for the next person.
    void clear()
    {
        astrand.clear();
        who.clear();
        ymca.clear();
    }
};

// Where the records to copy come from.
class CaKadMergeSource {
public:
    virtual ~CaKadMergeSource() = default;
    // Groups in the order they are to be copied, each with its members.
    virtual const std::list<CKadGroup> &MergeGroups() = 0;
    // The tests of one member of those groups.
    virtual void MergeTestsOf(const CKadPerson &person, KadMergeTests &out) = 0;
    // The heart-rate curve of one of those tests; none by default.
    virtual HeartRateCurve MergeCurveOf(TestKind, const CKadBaseTest &) { return {}; }
};

// A data manager as a source (synchronisation).
class CKadManagerMergeSource : public CaKadMergeSource {
public:
    explicit CKadManagerMergeSource(CKadBDataManager &manager) : Manager(manager) {}
    const std::list<CKadGroup> &MergeGroups() override;
    void MergeTestsOf(const CKadPerson &person, KadMergeTests &out) override;
    HeartRateCurve MergeCurveOf(TestKind kind, const CKadBaseTest &test) override;

private:
    CKadBDataManager &Manager;
    // Whether the source file has a curve table at all, asked once: most
    // files have none, and a copy asks for every test.
    std::optional<bool> CurvesPresent;
};

// What one copy adds.
struct KadMergePlan {
    struct PersonStep {
        const CKadPerson *Source = nullptr;
        // An existing person of the destination (> 0), or a person this plan
        // adds (-1 - index among the added persons).
        int DestKey = 0;
        bool AddsPerson = false; // this step writes the person
        KadMergeTests Tests;     // the tests this step writes
    };
    struct GroupStep {
        const CKadGroup *Source = nullptr;
        // An existing group of the destination (> 0), or a group this plan
        // adds (-1 - index among the added groups).
        int DestKey = 0;
        bool AddsGroup = false;
        std::vector<PersonStep> Persons;
    };

    std::vector<GroupStep> Groups;
    // Where the tests come from, for what travels beside them (their curves).
    CaKadMergeSource *Source = nullptr;
    int NewGroups = 0;
    int NewPersons = 0;
    int NewTests = 0;

    bool Empty() const { return NewGroups == 0 && NewPersons == 0 && NewTests == 0; }
};

// Progress and failure reports of Apply; every member may be empty.
struct KadMergeCallbacks {
    // Before the persons of a group (g from 1 of G groups).
    std::function<void(int g, int G)> group;
    // Before each person (p from 1 of the P members of group g of G).
    std::function<void(int g, int G, int p, int P)> person;
    // With KadMergeOrder::TestsAfterPersons: at the start of a group's tests
    // (g from 1 of G), and before each person's tests (persons done so far,
    // of all persons).
    std::function<void(int g, int G)> testsOfGroup;
    std::function<void(int done, int total)> testsOfPerson;
    // A write failed (its message has been shown) while the given source
    // person (null for a group) was copied; the apply stops and writes
    // nothing.
    std::function<void(const CKadGroup *group, const CKadPerson *person)> failed;
};

enum class KadMergeOrder {
    TestsWithPerson,   // each person's tests right after the person
    TestsAfterPersons, // all groups and persons first, then all tests
};

struct KadMergeResult {
    // False when a write or the commit failed: nothing of the plan is in the
    // file then, and the counts below are 0.
    bool Ok = true;
    int GroupsAdded = 0;
    int PersonsAdded = 0;
    int TestsAdded = 0;
};

namespace KadMerge {

// What copying source into dest would add. Reads dest's model only.
KadMergePlan Plan(CaKadMergeSource &source, CKadBDataManager &dest);

// Writes the plan into dest (its file and its model), in one transaction of
// its own; when the caller already holds a transaction on dest's database
// the rows go into that one, and the caller commits or rolls back. source
// must be the one the plan was made from, unchanged since.
KadMergeResult Apply(const KadMergePlan &plan, CKadBDataManager &dest, const KadMergeCallbacks &callbacks = {},
                     KadMergeOrder order = KadMergeOrder::TestsWithPerson);

// Plan and Apply in one.
KadMergeResult Copy(CaKadMergeSource &source, CKadBDataManager &dest, const KadMergeCallbacks &callbacks = {},
                    KadMergeOrder order = KadMergeOrder::TestsWithPerson);

} // namespace KadMerge

// One write transaction around a whole copy (BEGIN IMMEDIATE ... COMMIT).
// The inserts of the table controllers see it and write into it; a refused
// row leaves the rows before it in the transaction. Nothing
// reaches the file before Finish; going without Finish, or Rollback, leaves
// the file as it was, and the connection's count of its own changes as it
// was (see CKadDatabase_BDE::ChangeCount). Without an open database, or
// when the database already has a transaction, it opens none and leaves
// commit and rollback to whoever holds that one. While it lives, the inserts
// keep their prepared statements (KadStore::StatementCache). A batch with a
// transaction of its own takes the change counter's triggers out while it
// writes and adds its rows to the count in one step before the commit
// (CKadDatabase_BDE::SuspendChangeCounter, CountChanges below).
class CKadWriteBatch {
public:
    explicit CKadWriteBatch(CKadDatabase_BDE *db);
    // Rolls back what is still open.
    ~CKadWriteBatch();
    CKadWriteBatch(const CKadWriteBatch &) = delete;
    CKadWriteBatch &operator=(const CKadWriteBatch &) = delete;

    // Whether this object holds a transaction of its own.
    bool Owns() const { return Open; }
    // Whether it had to open one and could not (the file stayed locked by
    // another program past the busy handler's patience; message shown).
    bool Refused() const { return Refused_; }
    // Counts the rows written so far for the change counter, which takes
    // them all at once (see CKadDatabase_BDE::SuspendChangeCounter); rows
    // written after it count one by one again. False when that failed
    // (message shown); the caller rolls back. Finish does it when it has
    // not been done.
    bool CountChanges();
    // Commits; false when that failed (message shown, everything rolled
    // back). True when there was nothing of its own to commit.
    bool Finish();
    // Drops everything written since the start.
    void Rollback();
    // Reads the model of this batch's file again inside the transaction,
    // before anything is written: a plan made from it then stands for the
    // file as it is under the lock. False when the model could not be read.
    bool ReadModelAgain(CBaseKadDataManager &model);

private:
    CKadDatabase_BDE *Db;
    KadStore::StatementCache Cache;
    bool Open = false;
    bool Refused_ = false;
    int ChangeCountAtStart = 0;
};
