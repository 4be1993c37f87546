#include "Kadbdatamanager.h"

#include "CKadHrCurveDataCtrl.h"
#include "KadText.h"
#include "Notify.h"
#include "Version.h"

#include <algorithm>

namespace {

// Test lists handed out for persons the model does not hold; always empty.
template <class T>
std::list<T> &noTests()
{
    static std::list<T> none;
    none.clear();
    return none;
}

std::string display(const std::string &bytes) { return KadText::toDisplay(bytes).toStdString(); }

} // namespace

CKadBDataManager &CKadBDataManager::Instance()
{
    static CKadBDataManager instance;
    return instance;
}

CKadBDataManager::CKadBDataManager(std::unique_ptr<CKadDatabase_BDE> db)
{
    ownedDatabase_ = std::move(db);
    SetDatabase(ownedDatabase_.get());
}

CKadBDataManager::~CKadBDataManager() { DropControllers(); }

void CKadBDataManager::DropControllers()
{
    VersionCtrl.reset();
    TestrefCtrl.reset();
    AstrandTests.ctrl.reset();
    WHOTests.ctrl.reset();
    YMCATests.ctrl.reset();
    HrFactorCtrl.reset();
}

void CKadBDataManager::LoadAllTests()
{
    DropControllers();
    AstrandTests.clear();
    WHOTests.clear();
    YMCATests.clear();
    CopiedInto.clear();
    if (!Database || !Database->Handle())
        return;

    VersionCtrl = std::make_unique<CKadVersionDataCtrl>(Database);
    TestrefCtrl = std::make_unique<CKadTestrefDataCtrl>(Database);
    // A file opened only to be read is not told about this program.
    if (!Database->ReadOnly()) {
        VersionCtrl->RecordVersion(KadNames::OwnSoftware, KadVersion::FileVersion);
        TestrefCtrl->RegisterTables(KadNames::OwnSoftware, {CKadAstrandDataCtrl::TableName,
                                                            CKadYMCADataCtrl::TableName, CKadWHODataCtrl::TableName});
    }

    AstrandTests.ctrl = std::make_unique<CKadAstrandDataCtrl>(Database);
    WHOTests.ctrl = std::make_unique<CKadWHODataCtrl>(Database);
    YMCATests.ctrl = std::make_unique<CKadYMCADataCtrl>(Database);
    HrFactorCtrl = std::make_unique<CKadHrFactorDataCtrl>(Database);

    // One pass per table. A table that cannot be read stops the loading
    // (its message has been shown); the kinds after it stay empty.
    if (!(LoadShelf(AstrandTests) && LoadShelf(WHOTests) && LoadShelf(YMCATests)))
        loadedWhole_ = false;
}

namespace {

// The order of a person's tests as the loader gives it: by Name (bytes, as
// SQLite compares text), equal names by ID.
template <class T>
bool loadOrder(const T &a, const T &b)
{
    const int byName = a.GetName().compare(b.GetName());
    return byName < 0 || (byName == 0 && a.GetID() < b.GetID());
}

} // namespace

bool CKadBDataManager::KeepInStepAfterCopy()
{
    // Groups come from the statement the load runs, so groups of equal names
    // stand as the load would put them.
    std::list<CKadGroup> asLoaded;
    if (!GroupCtrl || !GroupCtrl->LoadGroups(asLoaded)) {
        WantReload();
        return false;
    }
    std::unordered_map<int, std::list<CKadGroup>::iterator> byId;
    byId.reserve(Groups.size());
    for (auto it = Groups.begin(); it != Groups.end(); ++it)
        byId.emplace(it->GetID(), it);
    std::list<CKadGroup> ordered;
    for (const CKadGroup &row : asLoaded) {
        const auto found = byId.find(row.GetID());
        if (found != byId.end()) {
            ordered.splice(ordered.end(), Groups, found->second);
            byId.erase(found);
        }
    }
    ordered.splice(ordered.end(), Groups); // none, unless the file lost a group
    Groups.swap(ordered);
    GroupCursor = Groups.end();
    // Members: the load sorts each group's rows, taken in ID order, by
    // LastName without moving equal names; the members were in that order
    // and the copy's persons, with higher IDs, follow them.
    // Most lists the copy left untouched, or added to in order; only the
    // others are sorted (a sort costs more than the check even when there
    // is nothing to move).
    const auto byLastName = [](const CKadPerson &a, const CKadPerson &b) { return a.GetLastName() < b.GetLastName(); };
    for (CKadGroup &g : Groups) {
        auto &members = g.GetMembers();
        if (!std::is_sorted(members.begin(), members.end(), byLastName))
            members.sort(byLastName);
    }
    // The test lists were in load order before the copy (the model was in
    // step); only those the copy added to can be out of it.
    std::sort(CopiedInto.begin(), CopiedInto.end());
    CopiedInto.erase(std::unique(CopiedInto.begin(), CopiedInto.end()), CopiedInto.end());
    auto sortTests = [this](auto &shelf) {
        const auto inLoadOrder = [](const auto &a, const auto &b) { return loadOrder(a, b); };
        for (const CKadPerson *person : CopiedInto) {
            const auto it = shelf.lists.find(person);
            if (it != shelf.lists.end() && !std::is_sorted(it->second.begin(), it->second.end(), inLoadOrder))
                it->second.sort(inLoadOrder);
        }
    };
    sortTests(AstrandTests);
    sortTests(WHOTests);
    sortTests(YMCATests);
    CopiedInto.clear();
    NoteInStep();
    return true;
}

template <class T, class Ctrl>
bool CKadBDataManager::LoadShelf(KadTestShelf<T, Ctrl> &shelf)
{
    typename Ctrl::TestsByPersonId rows;
    if (!shelf.ctrl || !shelf.ctrl->LoadAll(rows))
        return false;
    std::size_t total = 0;
    for (const auto &entry : rows)
        total += entry.second.size();
    shelf.byId.reserve(total);
    shelf.lists.reserve(rows.size());
    for (auto &[personId, tests] : rows) {
        CKadPerson *person = FindPersonById(personId);
        if (!person)
            continue; // a test of a person that is not in any group
        for (T &t : tests) {
            t.SetPerson(person);
            shelf.byId.add(t.GetID(), &t);
        }
        // The controller delivers each person's tests by Name, then ID; the
        // list nodes are taken over, so the pointers just indexed stay.
        std::list<T> &list = shelf.lists[person];
        list.splice(list.end(), tests);
    }
    return true;
}

int CKadBDataManager::TotalTestCount()
{
    int n = 0;
    if (AstrandTests.ctrl)
        n += AstrandTests.ctrl->CountTests();
    if (WHOTests.ctrl)
        n += WHOTests.ctrl->CountTests();
    if (YMCATests.ctrl)
        n += YMCATests.ctrl->CountTests();
    return n;
}

// ---------------------------------------------------------------- one kind

template <class T, class Ctrl>
std::list<T> &CKadBDataManager::TestsOf(KadTestShelf<T, Ctrl> &shelf, const CKadPerson *person)
{
    const CKadPerson *stored = StoredPerson(person);
    if (!stored)
        return noTests<T>();
    return shelf.lists[stored];
}

template <class T, class Ctrl>
CKadBDataManager::AddOutcome CKadBDataManager::AddTest(KadTestShelf<T, Ctrl> &shelf, T &t, bool reverseData,
                                                       KadStore::LockWait wait, const HeartRateCurve &curve)
{
    using R = AddResult;
    if (!shelf.ctrl)
        return {R::Failed, KadStore::Failure(std::string("No database is open."))};
    const CKadPerson *known = t.GetPerson();
    CKadPerson *person = StoredPerson(known);
    // The model itself may already hold another person under the ID.
    if (!known || !person || person->GetCreated() != known->GetCreated())
        return {R::PersonGone, KadProblem{KadStore::ChangedElsewhereText, Notify::Icon::Warning, {}}};
    // A curve table of another layout is told now, not while the
    // transaction holds the file.
    if (!curve.empty())
        CKadHrCurveDataCtrl(Database).Usable();
    KadStore::WriteTransaction tx(Database, wait);
    if (!tx.isOpen()) {
        if (tx.busy() && wait == KadStore::LockWait::NoWait)
            return {R::Busy, {}};
        return {R::Failed, KadStore::Failure(Database)};
    }
    bool gone = false;
    if (KadStatus proven = ProveStored(tx, CPersonKadDataCtrl::TableName, person->GetID(), known->GetCreated(), &gone);
        !proven.ok())
        return {gone ? R::PersonGone : R::Failed, std::move(proven)};
    // The test and its curve are written together or not at all: on a
    // failure the transaction goes without commit and t is as it came.
    const T asGiven = t;
    t.SetPerson(person);
    KadStatus written = shelf.ctrl->AddTest(t, reverseData);
    if (written.ok() && !curve.empty())
        written = CKadHrCurveDataCtrl(Database).Write(shelf.kind, t.GetID(), t.GetCreated(), curve);
    if (written.ok() && !tx.commit())
        written = KadStore::Failure(Database);
    if (!written.ok()) {
        t = asGiven;
        return {R::Failed, std::move(written)};
    }
    T &stored = shelf.lists[person].emplace_back(t);
    shelf.byId.set(stored.GetID(), &stored);
    return {R::Stored, {}};
}

template <class T, class Ctrl>
bool CKadBDataManager::CopyTestsInto(KadTestShelf<T, Ctrl> &shelf, CKadPerson *stored,
                                     const std::vector<const T *> &tests, const CopiedTest &after)
{
    if (tests.empty())
        return true;
    if (!shelf.ctrl) {
        KadStore::ReportError(std::string("No database is open."));
        return false;
    }
    std::list<T> &list = shelf.lists[stored];
    for (const T *source : tests) {
        T copy(*source);
        copy.SetPerson(stored);
        // Stored tests are copied as they are: their minute records are
        // already latest first.
        if (!KadStore::Told(shelf.ctrl->AddTest(copy, false)))
            return false;
        T &kept = list.emplace_back(std::move(copy));
        shelf.byId.set(kept.GetID(), &kept);
        if (after && !after(shelf.kind, kept, *source))
            return false;
    }
    return true;
}

bool CKadBDataManager::AddCopiedTests(const CKadPerson *person, const KadMergeTests &tests, const CopiedTest &after)
{
    if (tests.size() == 0)
        return true;
    CKadPerson *stored = StoredPerson(person);
    if (!person || !stored || stored->GetCreated() != person->GetCreated()) {
        Notify::show(KadStore::ChangedElsewhereText, Notify::Icon::Warning);
        return false;
    }
    KadStore::WriteTransaction tx(Database);
    if (!tx.isOpen()) {
        KadStore::ReportError(Database);
        return false;
    }
    if (!StillStored(tx, CPersonKadDataCtrl::TableName, stored->GetID(), person->GetCreated()))
        return false;
    CopiedInto.push_back(stored);
    if (!CopyTestsInto(AstrandTests, stored, tests.astrand, after) || !CopyTestsInto(WHOTests, stored, tests.who, after)
        || !CopyTestsInto(YMCATests, stored, tests.ymca, after))
        return false;
    if (!tx.commit()) {
        KadStore::ReportError(Database);
        return false;
    }
    return true;
}

template <class T, class Ctrl>
bool CKadBDataManager::RemoveTest(KadTestShelf<T, Ctrl> &shelf, T *t)
{
    if (!t || !shelf.ctrl)
        return false;
    const CKadPerson *person = StoredPerson(t->GetPerson());
    const auto listIt = person ? shelf.lists.find(person) : shelf.lists.end();
    if (listIt == shelf.lists.end())
        return false;
    std::list<T> &list = listIt->second;
    auto it = list.begin();
    while (it != list.end() && &*it != t)
        ++it;
    if (it == list.end()) { // a copy: the stored test of the same ID
        it = list.begin();
        while (it != list.end() && it->GetID() != t->GetID())
            ++it;
    }
    if (it == list.end())
        return false;
    // A curve table of another layout is told now, not while the
    // transaction holds the file.
    CKadHrCurveDataCtrl(Database).Usable();
    // The strap's curve goes with its test, or neither goes (a savepoint
    // when a person's removal holds the transaction).
    KadStore::WriteTransaction tx(Database);
    if (!tx.isOpen()) {
        KadStore::ReportError(Database);
        return false;
    }
    // The row must still be the test the caller knew (its ID and Created),
    // not another one the other program stored under that ID meanwhile.
    if (!StillStored(tx, KadTestKinds::Of(shelf.kind).Table, it->GetID(), t->GetCreated()))
        return false;
    if (!shelf.ctrl->Delete(*it)
        || !KadStore::Told(CKadHrCurveDataCtrl(Database).Remove(shelf.kind, it->GetID(), it->GetCreated())))
        return false;
    if (!tx.commit()) {
        KadStore::ReportError(Database);
        return false;
    }
    shelf.byId.erase(it->GetID());
    list.erase(it); // t is gone if it pointed at the stored test
    return true;
}

template <class T, class Ctrl>
bool CKadBDataManager::FindTest(KadTestShelf<T, Ctrl> &shelf, const T &t)
{
    if (!shelf.ctrl || !t.GetPerson())
        return false;
    return shelf.ctrl->FindTest(t, t.GetPerson()->GetID());
}

template <class T, class Ctrl>
int CKadBDataManager::CountTests(KadTestShelf<T, Ctrl> &shelf, const CKadGroup *g)
{
    if (!g)
        return shelf.ctrl ? shelf.ctrl->CountTests() : 0;
    std::size_t n = 0;
    for (const CKadPerson &p : g->GetMembers()) {
        const CKadPerson *stored = StoredPerson(&p);
        const auto it = stored ? shelf.lists.find(stored) : shelf.lists.end();
        if (it != shelf.lists.end())
            n += it->second.size();
    }
    return static_cast<int>(n);
}

template <class T, class Ctrl>
T *CKadBDataManager::FindTestById(KadTestShelf<T, Ctrl> &shelf, int id)
{
    return shelf.byId.find(id);
}

template <class T, class Ctrl>
bool CKadBDataManager::RemoveAllTestsOf(KadTestShelf<T, Ctrl> &shelf, const CKadPerson *person)
{
    const auto it = shelf.lists.find(person);
    if (it == shelf.lists.end())
        return true;
    std::list<T> &list = it->second;
    while (!list.empty()) {
        if (!RemoveTest(shelf, &list.front()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- persons

bool CKadBDataManager::RemovePersonTests(CKadPerson &person)
{
    CKadPerson *stored = StoredPerson(&person);
    if (OtherSoftwareKeepsTests(stored ? *stored : person))
        return false;
    if (!stored)
        return true; // nothing of it in memory
    return RemoveAllTestsOf(AstrandTests, stored) && RemoveAllTestsOf(WHOTests, stored)
           && RemoveAllTestsOf(YMCATests, stored);
}

bool CKadBDataManager::OtherSoftwareKeepsTests(const CKadPerson &p)
{
    // Asked before a person's removal opens its transaction: a curve table
    // of another layout is told now, not while the write lock is held.
    CKadHrCurveDataCtrl(Database).Usable();

    // Tables that a third program registered may hold tests of the person
    // that this program cannot show; those have to go in that program first.
    // The sibling program keeps its tests in the same three tables as this
    // one, so its registrations (and ours) do not count.
    std::vector<CKadTestref> refs;
    if (TestrefCtrl) {
        TestrefCtrl->LoadRefs(refs);
        TestrefCtrl->PruneRefs(refs);
    }
    for (const CKadTestref &ref : refs) {
        if (ref.GetSoftware() == KadNames::SiblingSoftware || ref.GetSoftware() == KadNames::OwnSoftware)
            continue;
        if (TestrefCtrl->PersonHasTests(ref, p)) {
            Notify::show("Person '" + display(p.GetFirstName()) + " " + display(p.GetLastName())
                         + "'\nhas test(s) in the '" + display(ref.GetSoftware())
                         + "'.\n\nPlease first remove test(s) from the other software.");
            return true;
        }
    }
    return false;
}

void CKadBDataManager::ForgetPerson(const CKadPerson *person)
{
    auto forget = [person](auto &shelf) {
        const auto it = shelf.lists.find(person);
        if (it == shelf.lists.end())
            return;
        for (const auto &t : it->second)
            shelf.byId.erase(t.GetID());
        shelf.lists.erase(it);
    };
    forget(AstrandTests);
    forget(WHOTests);
    forget(YMCATests);
}

// ---------------------------------------------------------------- public, per kind

void CKadBDataManager::StoredTestsOf(const CKadPerson *stored, KadMergeTests &out) const
{
    out.clear();
    auto take = [stored](const auto &shelf, auto &into) {
        const auto it = shelf.lists.find(stored);
        if (it == shelf.lists.end())
            return;
        into.reserve(it->second.size());
        for (const auto &t : it->second)
            into.push_back(&t);
    };
    take(AstrandTests, out.astrand);
    take(WHOTests, out.who);
    take(YMCATests, out.ymca);
}

std::list<CKadAstrand> &CKadBDataManager::AstrandTestsOf(const CKadPerson *p) { return TestsOf(AstrandTests, p); }
std::list<CKadWHO> &CKadBDataManager::WHOTestsOf(const CKadPerson *p) { return TestsOf(WHOTests, p); }
std::list<CKadYMCA> &CKadBDataManager::YMCATestsOf(const CKadPerson *p) { return TestsOf(YMCATests, p); }

bool CKadBDataManager::AddAstrandTest(CKadAstrand &t, bool reverseData)
{
    return KadStore::Told(AddTest(AstrandTests, t, reverseData, KadStore::LockWait::Wait).problem);
}
bool CKadBDataManager::AddWHOTest(CKadWHO &t, bool reverseData)
{
    return KadStore::Told(AddTest(WHOTests, t, reverseData, KadStore::LockWait::Wait).problem);
}
bool CKadBDataManager::AddYMCATest(CKadYMCA &t, bool reverseData)
{
    return KadStore::Told(AddTest(YMCATests, t, reverseData, KadStore::LockWait::Wait).problem);
}

CKadBDataManager::AddOutcome CKadBDataManager::AddNewTest(CKadAstrand &t, const HeartRateCurve &curve)
{
    return AddTest(AstrandTests, t, true, KadStore::LockWait::NoWait, curve);
}
CKadBDataManager::AddOutcome CKadBDataManager::AddNewTest(CKadWHO &t, const HeartRateCurve &curve)
{
    return AddTest(WHOTests, t, true, KadStore::LockWait::NoWait, curve);
}
CKadBDataManager::AddOutcome CKadBDataManager::AddNewTest(CKadYMCA &t, const HeartRateCurve &curve)
{
    return AddTest(YMCATests, t, true, KadStore::LockWait::NoWait, curve);
}

HeartRateCurve CKadBDataManager::StoredCurve(TestKind kind, const CKadBaseTest &test, QString *problem)
{
    return CKadHrCurveDataCtrl(Database).Read(kind, test.GetID(), test.GetCreated(), problem);
}

bool CKadBDataManager::RemoveAstrandTest(CKadAstrand *t) { return RemoveTest(AstrandTests, t); }
bool CKadBDataManager::RemoveWHOTest(CKadWHO *t) { return RemoveTest(WHOTests, t); }
bool CKadBDataManager::RemoveYMCATest(CKadYMCA *t) { return RemoveTest(YMCATests, t); }

bool CKadBDataManager::FindAstrandTest(const CKadAstrand &t) { return FindTest(AstrandTests, t); }
bool CKadBDataManager::FindWHOTest(const CKadWHO &t) { return FindTest(WHOTests, t); }
bool CKadBDataManager::FindYMCATest(const CKadYMCA &t) { return FindTest(YMCATests, t); }

int CKadBDataManager::CountAstrandTests(const CKadGroup *g) { return CountTests(AstrandTests, g); }
int CKadBDataManager::CountWHOTests(const CKadGroup *g) { return CountTests(WHOTests, g); }
int CKadBDataManager::CountYMCATests(const CKadGroup *g) { return CountTests(YMCATests, g); }

CKadAstrand *CKadBDataManager::FindAstrandTestById(int id) { return FindTestById(AstrandTests, id); }
CKadWHO *CKadBDataManager::FindWHOTestById(int id) { return FindTestById(WHOTests, id); }
CKadYMCA *CKadBDataManager::FindYMCATestById(int id) { return FindTestById(YMCATests, id); }

template <class F>
decltype(auto) CKadBDataManager::WithShelf(TestKind kind, F &&f)
{
    switch (kind) {
    case TestKind::Astrand:
        return f(AstrandTests);
    case TestKind::WHO:
        return f(WHOTests);
    case TestKind::YMCA:
        break;
    }
    return f(YMCATests);
}

CKadBaseTest *CKadBDataManager::FindTestOfKind(TestKind kind, int id)
{
    return WithShelf(kind, [&](auto &shelf) -> CKadBaseTest * { return FindTestById(shelf, id); });
}

std::vector<const CKadBaseTest *> CKadBDataManager::TestsOfKind(TestKind kind, const CKadPerson *person)
{
    std::vector<const CKadBaseTest *> out;
    WithShelf(kind, [&](auto &shelf) {
        for (const auto &t : TestsOf(shelf, person))
            out.push_back(&t);
    });
    return out;
}

int CKadBDataManager::CountTestsOfKind(TestKind kind, const CKadGroup *g)
{
    return WithShelf(kind, [&](auto &shelf) { return CountTests(shelf, g); });
}

bool CKadBDataManager::RemoveTestOfKind(TestKind kind, int id, TDateTime created)
{
    return WithShelf(kind, [&](auto &shelf) {
        auto *stored = FindTestById(shelf, id);
        if (!stored)
            return false;
        // The test as the caller showed it: proven by its Created on removal.
        auto shown = *stored;
        shown.SetCreated(created);
        return RemoveTest(shelf, &shown);
    });
}

// ---------------------------------------------------------------- HR factor

bool CKadBDataManager::LookupHrFactor(int &maxHr, int &age, double &factor)
{
    return HrFactorCtrl && HrFactorCtrl->LookupFactor(maxHr, age, factor);
}

std::function<bool(int &, int &, double &)> CKadBDataManager::HrFactorLookup()
{
    return [this](int &maxHr, int &age, double &factor) { return LookupHrFactor(maxHr, age, factor); };
}

// ---------------------------------------------------------------- old database

namespace {

// The old database, read completely, as a source for the merge.
class LegacySource : public CaKadMergeSource {
public:
    std::list<CKadGroup> Groups;
    CKadBDataManager::LegacyTests Tests;

    const std::list<CKadGroup> &MergeGroups() override { return Groups; }
    void MergeTestsOf(const CKadPerson &person, KadMergeTests &out) override
    {
        out.clear();
        collect(Tests.Astrand, person, out.astrand);
        collect(Tests.WHO, person, out.who);
        collect(Tests.YMCA, person, out.ymca);
    }

private:
    template <class Map, class T>
    static void collect(const Map &map, const CKadPerson &person, std::vector<const T *> &out)
    {
        const auto it = map.find(&person);
        if (it == map.end())
            return;
        for (const T &t : it->second)
            out.push_back(&t);
    }
};

std::string convertingError(const CKadGroup *group, const CKadPerson *person)
{
    const std::string name = person ? display(person->GetFirstName()) + " " + display(person->GetLastName())
                                    : (group ? display(group->GetName()) : std::string());
    return "Error converting '" + name + "'-person content";
}

} // namespace

namespace {

// The name of an old table in messages: the path's last part.
std::string tableName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the old tests of one kind for every member of the old groups. A
// table that is not there leaves the kind out without a word (older
// installations lack some); one that is there but cannot be read whole is
// named to the user, and none of its tests is imported.
template <class Ctrl, class Map>
void importKind(Ctrl *ctrl, const std::string &table, const std::list<CKadGroup> &oldGroups,
                CaKadLegacyQuery &query, Map &map)
{
    if (!ctrl || !query.TableExists(table))
        return;
    for (const CKadGroup &g : oldGroups) {
        for (const CKadPerson &p : g.GetMembers()) {
            if (!ctrl->ImportTests(table, &p, map, query)) {
                map.clear();
                Notify::show("The old table \"" + tableName(table)
                                 + "\" cannot be read; none of its tests were imported.\n\n" + query.LastError(),
                             Notify::Icon::Warning);
                return;
            }
        }
    }
}

} // namespace

void CKadBDataManager::ImportLegacyTests(const std::string &prefix, const std::list<CKadGroup> &oldGroups,
                                         CaKadLegacyQuery &query, LegacyTests &tests)
{
    importKind(AstrandTests.ctrl.get(), prefix + "Astra604", oldGroups, query, tests.Astrand);
    importKind(WHOTests.ctrl.get(), prefix + "WHO604", oldGroups, query, tests.WHO);
    importKind(YMCATests.ctrl.get(), prefix + "YMCA604", oldGroups, query, tests.YMCA);
}

bool CKadBDataManager::ImportLegacyDatabase(const std::string &prefix, CaKadLegacyQuery &query,
                                            const ImportStatus &status, const ImportProgress &progress,
                                            bool withTests)
{
    if (!GroupCtrl || !PersonCtrl)
        return false;
    LegacySource old;
    if (!GroupCtrl->ImportGroups(prefix + "GROUPS", old.Groups, query))
        return false;
    for (CKadGroup &g : old.Groups) {
        if (!PersonCtrl->ImportPersons(prefix + "PERSONS", g, query))
            return false;
    }
    if (withTests)
        ImportLegacyTests(prefix, old.Groups, query, old.Tests);
    query.Close();

    const KadMergePlan plan = KadMerge::Plan(old, *this);

    KadMergeCallbacks cb;
    if (status)
        status("Groups");
    cb.group = [&](int g, int G) {
        if (status)
            status("Persons");
        if (progress)
            progress(g - 1, G);
    };
    if (withTests) {
        cb.testsOfGroup = [&](int, int) {
            if (status)
                status("Tests");
        };
        cb.testsOfPerson = [&](int done, int total) {
            if (progress)
                progress(done, total);
        };
    }
    cb.failed = [](const CKadGroup *group, const CKadPerson *person) {
        Notify::show(convertingError(group, person));
    };
    KadMerge::Apply(plan, *this, cb, KadMergeOrder::TestsAfterPersons);
    return true;
}
