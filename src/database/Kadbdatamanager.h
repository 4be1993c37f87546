#pragma once

#include "Basekaddatamanager.h"
#include "Ckadastrand.h"
#include "Ckadastranddatactrl.h"
#include "Ckadhrfactordatactrl.h"
#include "Ckadtestrefdatactrl.h"
#include "Ckadversiondatactrl.h"
#include "Ckadwho.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymca.h"
#include "Ckadymcadatactrl.h"
#include "HeartRateCurve.h"
#include "TestKind.h"
#include "Kadlegacyquery.h"
#include "KadTestKind.h"
#include "Kadmerge.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace KadNames {
// How this program and the sibling program name themselves in
// SoftwareVersion and TestReferences.
inline constexpr const char *OwnSoftware = "Korvel 614K Software";
inline constexpr const char *SiblingSoftware = "Korvel 725K Software";
} // namespace KadNames

// The stored tests of one kind: a list per person (elements never move, so
// a test pointer stays valid until that test is removed or the model is
// reloaded) and an index by ID.
template <class T, class Ctrl>
class KadTestShelf {
public:
    using Lists = std::unordered_map<const CKadPerson *, std::list<T>>;

    explicit KadTestShelf(TestKind k) : kind(k) {}

    const TestKind kind;
    std::unique_ptr<Ctrl> ctrl;
    Lists lists;
    KadIdIndex<T> byId;

    void clear()
    {
        lists.clear();
        byId.clear();
    }
};

// The data manager of this program: groups and persons (base class) plus the
// Astrand, WHO and YMCA tests of every person and the auxiliary tables.
class CKadBDataManager : public CBaseKadDataManager {
public:
    // The process-wide manager of the working database, empty until
    // SetDatabase; destroyed at program exit together with its database.
    static CKadBDataManager &Instance();

    CKadBDataManager() = default;
    // A private manager for a second file (synchronisation): owns db, loads
    // it at once and closes it when destroyed.
    explicit CKadBDataManager(std::unique_ptr<CKadDatabase_BDE> db);
    ~CKadBDataManager() override;

    bool RemovePersonTests(CKadPerson &person) override;
    void LoadAllTests() override;

    // For a copy into this model (KadMerge::Apply) on a model that was in
    // step with its file when the copy's transaction began; called inside
    // that transaction once everything is written. Puts the groups, each
    // group's members and each person's tests in the order a reload reads
    // them (records added by the copy come last in the file) and notes the
    // model as in step with the file, so that ReadAgain after the commit
    // has nothing left to read. False, and a reload wanted, when the
    // groups' order cannot be read.
    bool KeepInStepAfterCopy();
    int TotalTestCount() override;

    // The tests of a stored person, in load order (by Name) followed by the
    // tests added since. A record that is not the stored person is taken for
    // the stored person of its ID; an unknown person has no tests.
    std::list<CKadAstrand> &AstrandTestsOf(const CKadPerson *person);
    std::list<CKadWHO> &WHOTestsOf(const CKadPerson *person);
    std::list<CKadYMCA> &YMCATestsOf(const CKadPerson *person);
    // The same for all three kinds at once, as pointers, for a person this
    // model holds (a pointer into it, not looked up again); out is emptied
    // first.
    void StoredTestsOf(const CKadPerson *stored, KadMergeTests &out) const;

    // Stores the test of its person and keeps a copy. t's Person is the
    // person as the caller knows it: the file must still hold the row of its
    // ID and Created when the test row is written (checked in the same
    // transaction), or the test would go to a removed person or to another
    // person the other program stored under the freed ID. On success t
    // carries its ID and Created (and, with reverseData, the minute records
    // latest first). False (message shown, nothing written or kept) when the
    // person is no longer there (KadStore::ChangedElsewhereText) or the row
    // could not be written.
    bool AddAstrandTest(CKadAstrand &t, bool reverseData);
    bool AddWHOTest(CKadWHO &t, bool reverseData);
    bool AddYMCATest(CKadYMCA &t, bool reverseData);

    // For a copy (KadMerge::Apply), inside its write transaction: stores
    // copies of the tests, of every kind, for the stored person `person`
    // stands for, its row (ID and Created) proven once for all of them.
    // after(kind, stored, source) runs for each test as stored (new ID and
    // Created); false from it stops. False when the person is gone
    // (KadStore::ChangedElsewhereText shown) or a row could not be written
    // (message shown); the caller rolls back.
    using CopiedTest = std::function<bool(TestKind, const CKadBaseTest &stored, const CKadBaseTest &source)>;
    bool AddCopiedTests(const CKadPerson *person, const KadMergeTests &tests, const CopiedTest &after);

    // What storing a test the user has just run or typed came to.
    enum class AddResult {
        Stored,
        PersonGone, // KadStore::ChangedElsewhereText is handed back
        Busy,       // the other program holds the write lock; nothing to tell
        Failed,     // the reason is handed back
    };
    // The same with what the caller tells the user (shown by nobody yet).
    struct AddOutcome {
        AddResult result = AddResult::Failed;
        KadStatus problem;
        bool operator==(AddResult r) const { return result == r; }
    };
    // The same as AddAstrandTest(t, true) and its kin, except that a write
    // lock held by the other program is not waited for: the caller keeps the
    // test and may try again. The strap's heart-rate curve of the run (none
    // when empty) is stored with the test in the same write transaction:
    // when the curve cannot be written the test is not stored either
    // (Failed, nothing kept, t as it was), so that a test
    // never stays without the curve it was run with. Nothing is shown here:
    // the window tells the outcome's problem.
    AddOutcome AddNewTest(CKadAstrand &t, const HeartRateCurve &curve = {});
    AddOutcome AddNewTest(CKadWHO &t, const HeartRateCurve &curve = {});
    AddOutcome AddNewTest(CKadYMCA &t, const HeartRateCurve &curve = {});

    // The heart-rate curve stored with a test of the kind (by its ID and
    // Created); empty when there is none. A curve whose bytes are damaged or
    // longer than any test is left out, and *problem says so for the caller
    // to tell. This is the one way to read a curve.
    HeartRateCurve StoredCurve(TestKind kind, const CKadBaseTest &test, QString *problem = nullptr);

    // Deletes the row, the strap's curve of the test and the stored test (t
    // may also be a copy of it: the stored test of the same ID goes), the row
    // and the curve in one transaction. False when they could not be deleted
    // or the test is not stored.
    bool RemoveAstrandTest(CKadAstrand *t);
    bool RemoveWHOTest(CKadWHO *t);
    bool RemoveYMCATest(CKadYMCA *t);

    // Whether the file already holds this test of its person (same Created,
    // Supervisor and AdditionalInfo, the texts in either stored encoding).
    bool FindAstrandTest(const CKadAstrand &t);
    bool FindWHOTest(const CKadWHO &t);
    bool FindYMCATest(const CKadYMCA &t);

    // With null: the rows of the table (both programs' tests); otherwise the
    // tests of the group's members.
    int CountAstrandTests(const CKadGroup *g);
    int CountWHOTests(const CKadGroup *g);
    int CountYMCATests(const CKadGroup *g);

    // Stored tests by ID, for consumers coming back after a reload.
    CKadAstrand *FindAstrandTestById(int id);
    CKadWHO *FindWHOTestById(int id);
    CKadYMCA *FindYMCATestById(int id);

    // The same by kind.
    CKadBaseTest *FindTestOfKind(TestKind kind, int id);
    // The stored tests of the person, in the order of the typed list.
    std::vector<const CKadBaseTest *> TestsOfKind(TestKind kind, const CKadPerson *person);
    int CountTestsOfKind(TestKind kind, const CKadGroup *g);
    // Removes the stored test of the kind, ID and Created with its curve;
    // false when there is none, the file holds another test under that ID
    // now (the user is told and a reload is wanted) or its row could not be
    // deleted.
    bool RemoveTestOfKind(TestKind kind, int id, TDateTime created);

    // The heart-rate factor of the Astrand estimate (true with age -1 and
    // factor -1.0 when the heart rate has no row; false when the table
    // cannot be read).
    bool LookupHrFactor(int &maxHr, int &age, double &factor);
    // The same as the calculation takes it. Valid while this manager lives;
    // it always asks the current database.
    std::function<bool(int &maxHr, int &age, double &factor)> HrFactorLookup();

    // ---- import of the old Paradox database

    // The old tests of the persons of the old groups, by kind.
    struct LegacyTests {
        CKadAstrandDataCtrl::TestMap Astrand;
        CKadWHODataCtrl::TestMap WHO;
        CKadYMCADataCtrl::TestMap YMCA;
    };
    // status(text) names the phase ("Groups", "Persons", "Tests");
    // progress(done, total) moves a bar.
    using ImportStatus = std::function<void(const std::string &text)>;
    using ImportProgress = std::function<void(int done, int total)>;

    // Copies the old database whose tables are prefix + "GROUPS", "PERSONS",
    // "Astra604", "WHO604", "YMCA604" into this database, read through
    // query. Groups, persons and (withTests) tests already present are
    // recognised and not copied again. Everything is read before anything
    // is written, so an old GROUPS or PERSONS table that cannot be read
    // gives false and writes nothing (the query's LastError says why). A
    // missing test table is skipped; one that is there but cannot be read
    // whole is named in a message and none of its tests is copied. All
    // writes are one transaction: a record that cannot be written shows
    // "Error converting ..." and nothing of the import stays in the file
    // (the result is still true: the import ran). The model is not reloaded
    // here: the caller reloads with SetDatabase, after a failed write too.
    bool ImportLegacyDatabase(const std::string &prefix, CaKadLegacyQuery &query, const ImportStatus &status,
                              const ImportProgress &progress, bool withTests);
    // Reads the old tests of every member of the old groups. A kind whose
    // table is missing or cannot be read whole is left out (a damaged one is
    // named in a message).
    void ImportLegacyTests(const std::string &prefix, const std::list<CKadGroup> &oldGroups,
                           CaKadLegacyQuery &query, LegacyTests &tests);

protected:
    bool OtherSoftwareKeepsTests(const CKadPerson &person) override;
    void ForgetPerson(const CKadPerson *person) override;
    void DropControllers() override;

private:
    template <class T, class Ctrl>
    std::list<T> &TestsOf(KadTestShelf<T, Ctrl> &shelf, const CKadPerson *person);
    template <class T, class Ctrl>
    AddOutcome AddTest(KadTestShelf<T, Ctrl> &shelf, T &t, bool reverseData, KadStore::LockWait wait,
                       const HeartRateCurve &curve = {});
    template <class T, class Ctrl>
    bool CopyTestsInto(KadTestShelf<T, Ctrl> &shelf, CKadPerson *stored, const std::vector<const T *> &tests,
                       const CopiedTest &after);
    template <class T, class Ctrl>
    bool RemoveTest(KadTestShelf<T, Ctrl> &shelf, T *t);
    template <class T, class Ctrl>
    bool FindTest(KadTestShelf<T, Ctrl> &shelf, const T &t);
    template <class T, class Ctrl>
    int CountTests(KadTestShelf<T, Ctrl> &shelf, const CKadGroup *g);
    template <class T, class Ctrl>
    T *FindTestById(KadTestShelf<T, Ctrl> &shelf, int id);
    template <class T, class Ctrl>
    bool LoadShelf(KadTestShelf<T, Ctrl> &shelf);
    KadTestShelf<CKadAstrand, CKadAstrandDataCtrl> &ShelfFor(const CKadAstrand *) { return AstrandTests; }
    KadTestShelf<CKadWHO, CKadWHODataCtrl> &ShelfFor(const CKadWHO *) { return WHOTests; }
    KadTestShelf<CKadYMCA, CKadYMCADataCtrl> &ShelfFor(const CKadYMCA *) { return YMCATests; }
    // Calls f with the shelf of the kind.
    template <class F>
    decltype(auto) WithShelf(TestKind kind, F &&f);
    template <class T, class Ctrl>
    bool RemoveAllTestsOf(KadTestShelf<T, Ctrl> &shelf, const CKadPerson *person);

    std::unique_ptr<CKadVersionDataCtrl> VersionCtrl;
    std::unique_ptr<CKadTestrefDataCtrl> TestrefCtrl;
    // The persons AddCopiedTests has added tests to since the tests were
    // loaded or last put in load order (KeepInStepAfterCopy).
    std::vector<const CKadPerson *> CopiedInto;
    KadTestShelf<CKadAstrand, CKadAstrandDataCtrl> AstrandTests{TestKind::Astrand};
    KadTestShelf<CKadWHO, CKadWHODataCtrl> WHOTests{TestKind::WHO};
    KadTestShelf<CKadYMCA, CKadYMCADataCtrl> YMCATests{TestKind::YMCA};
    std::unique_ptr<CKadHrFactorDataCtrl> HrFactorCtrl;
};
