#pragma once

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
// Writing: many rows go in one write transaction (committed every few
// thousand rows or quarter second so the sibling program is not shut out),
// and each row inside it is its own savepoint, so a row is written whole or
// not at all, and whatever was written before a failure stays written. IDs
// stay MAX(ID)+1, taken inside the transaction. The source is never changed.

#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Kaddatactrls.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <vector>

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
};

// A data manager as a source (synchronisation).
class CKadManagerMergeSource : public CaKadMergeSource {
public:
    explicit CKadManagerMergeSource(CKadBDataManager &manager) : Manager(manager) {}
    const std::list<CKadGroup> &MergeGroups() override;
    void MergeTestsOf(const CKadPerson &person, KadMergeTests &out) override;

private:
    CKadBDataManager &Manager;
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
    // person (null for a group) was copied. Return true to go on with the
    // next group, false to stop.
    std::function<bool(const CKadGroup *group, const CKadPerson *person)> failed;
};

enum class KadMergeOrder {
    TestsWithPerson,   // each person's tests right after the person
    TestsAfterPersons, // all groups and persons first, then all tests
};

struct KadMergeResult {
    bool Ok = true; // false when a write failed (or a batch could not be committed)
    int GroupsAdded = 0;
    int PersonsAdded = 0;
    int TestsAdded = 0;
};

namespace KadMerge {

// What copying source into dest would add. Reads dest's model only.
KadMergePlan Plan(CaKadMergeSource &source, CKadBDataManager &dest);

// Writes the plan into dest (its file and its model). source must be the
// one the plan was made from, unchanged since.
KadMergeResult Apply(const KadMergePlan &plan, CKadBDataManager &dest, const KadMergeCallbacks &callbacks = {},
                     KadMergeOrder order = KadMergeOrder::TestsWithPerson);

// Plan and Apply in one.
KadMergeResult Copy(CaKadMergeSource &source, CKadBDataManager &dest, const KadMergeCallbacks &callbacks = {},
                    KadMergeOrder order = KadMergeOrder::TestsWithPerson);

} // namespace KadMerge

// One write transaction around many inserts. The inserts of the table
// controllers see it and take a savepoint each, so every row is still whole
// or absent. Tick after each row commits and opens a new transaction when
// enough rows or time have gone by. Without an open database, or when the
// database already has a transaction, it opens none. While it lives, the
// inserts keep their prepared statements (KadStore::StatementCache).
class CKadWriteBatch {
public:
    explicit CKadWriteBatch(CKadDatabase_BDE *db, int maxRows = 5000,
                            std::chrono::milliseconds maxTime = std::chrono::milliseconds(250));
    // Commits what is open.
    ~CKadWriteBatch();
    CKadWriteBatch(const CKadWriteBatch &) = delete;
    CKadWriteBatch &operator=(const CKadWriteBatch &) = delete;

    // False when a due commit failed (its message has been shown).
    bool Tick();
    // Commits; false when that failed (message shown).
    bool Finish();

private:
    bool Begin();

    CKadDatabase_BDE *Db;
    KadStore::StatementCache Cache;
    int MaxRows;
    std::chrono::milliseconds MaxTime;
    bool Open = false;
    int Rows = 0;
    std::chrono::steady_clock::time_point Started;
};
