#include "Kadmerge.h"

#include "CKadHrCurveDataCtrl.h"

#include "KadText.h"

#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddatactrls.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string_view>
#include <string>
#include <unordered_map>
#include <unordered_set>

// ---------------------------------------------------------------- sources

const std::list<CKadGroup> &CKadManagerMergeSource::MergeGroups() { return Manager.GetGroups(); }

void CKadManagerMergeSource::MergeTestsOf(const CKadPerson &person, KadMergeTests &out)
{
    // The person is one of the manager's own members (MergeGroups).
    Manager.StoredTestsOf(&person, out);
}

HeartRateCurve CKadManagerMergeSource::MergeCurveOf(TestKind kind, const CKadBaseTest &test)
{
    const CKadHrCurveDataCtrl curves(Manager.GetDatabase());
    if (!CurvesPresent)
        CurvesPresent = curves.TablePresent();
    if (!*CurvesPresent)
        return {};
    return curves.Read(kind, test.GetID(), test.GetCreated());
}

// ---------------------------------------------------------------- matching keys

namespace {

using KadText::comparable;
using KadText::trimmed;

// Keys are byte strings of length-prefixed parts, so no choice of field
// contents can make two different records collide.
void put(std::string &key, const std::string &part)
{
    const uint32_t n = static_cast<uint32_t>(part.size());
    key.append(reinterpret_cast<const char *>(&n), sizeof n);
    key.append(part);
}

// Texts take part decoded (KadText::comparable), so a name the sibling
// program stored in Windows-1252 and the same name stored as UTF-8 match.
std::string groupKey(const CKadGroup &g)
{
    std::string k;
    put(k, comparable(g.GetName()));
    put(k, comparable(g.GetContactLastName()));
    put(k, comparable(g.GetContactFirstName()));
    put(k, comparable(g.GetContactPhone()));
    put(k, comparable(g.GetContactEmail()));
    put(k, comparable(g.GetAdditionalInfo()));
    return k;
}

// Two birth dates are the same when they give the same short date text,
// that is when they fall on the same calendar day (the day number stands
// for the text; an invalid date gives the same key for every invalid date,
// as the empty text would).
int64_t birthDay(TDateTime t)
{
    const QDate d = KadDateTime::toQDate(t);
    return d.isValid() ? d.toJulianDay() : std::numeric_limits<int64_t>::min();
}

// The texts of the keys below are views: of the record's own bytes where they
// are valid UTF-8 (KadText::comparable leaves those as they are), otherwise of
// their decoding, kept here. Records and kept texts outlive the plan's
// indexes, so no key copies a text.
class KeyTexts {
public:
    std::string_view of(const std::string &bytes)
    {
        if (KadText::isValidUtf8(bytes))
            return bytes;
        return Kept.emplace_back(comparable(bytes));
    }
    // The same for the text without the blanks around it.
    std::string_view trimmedOf(const std::string &bytes)
    {
        std::string inner = trimmed(bytes);
        if (inner.size() == bytes.size())
            return of(bytes);
        return of(Kept.emplace_back(std::move(inner)));
    }

private:
    std::deque<std::string> Kept; // elements never move
};

std::size_t mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// A person's identity inside its (matched) group: first and last name
// without the blanks around them, decoded, the sex as stored and the day of
// birth.
struct PersonKey {
    int group;
    std::string_view last;
    std::string_view first;
    std::string_view sex;
    int64_t born;

    PersonKey(int groupKey, const CKadPerson &p, KeyTexts &texts)
        : group(groupKey), last(texts.trimmedOf(p.GetLastName())), first(texts.trimmedOf(p.GetFirstName())),
          sex(p.GetSex()), born(birthDay(p.GetDateOfBirth()))
    {
    }
    bool operator==(const PersonKey &) const = default;
};

struct PersonKeyHash {
    std::size_t operator()(const PersonKey &k) const noexcept
    {
        std::size_t h = std::hash<int>()(k.group);
        h = mix(h, std::hash<std::string_view>()(k.last));
        h = mix(h, std::hash<std::string_view>()(k.first));
        h = mix(h, std::hash<std::string_view>()(k.sex));
        return mix(h, std::hash<int64_t>()(k.born));
    }
};

// A test's identity: its kind, its person, Created bit for bit (a time that
// differs in the last digit is another test), Supervisor and AdditionalInfo,
// the texts decoded as for the groups. The hash is taken once.
struct TestKey {
    TestKind kind;
    int person;
    uint64_t created;
    std::string_view supervisor;
    std::string_view info;
    std::size_t hash;

    TestKey(TestKind k, int personKey, const CKadBaseTest &t, KeyTexts &texts)
        : kind(k), person(personKey), created(std::bit_cast<uint64_t>(t.GetCreated())),
          supervisor(texts.of(t.GetSupervisor())), info(texts.of(t.GetAdditionalInfo()))
    {
        std::size_t h = std::hash<uint64_t>()(created);
        h = mix(h, static_cast<std::size_t>(kind));
        h = mix(h, std::hash<int>()(person));
        h = mix(h, std::hash<std::string_view>()(supervisor));
        hash = mix(h, std::hash<std::string_view>()(info));
    }
    bool operator==(const TestKey &o) const
    {
        return hash == o.hash && created == o.created && kind == o.kind && person == o.person
               && supervisor == o.supervisor && info == o.info;
    }
};

struct TestKeyHash {
    std::size_t operator()(const TestKey &k) const noexcept { return k.hash; }
};

// The tests one destination person has, of every kind, and those the plan
// adds to it. Made only for the persons a source person is matched with;
// most persons have a handful of tests, so a list is searched until it
// grows long, then a hash set takes over. In the list a test is compared by
// kind and Created first and its texts only when those are equal, so most
// texts are never looked at (decoded, a text stored in Windows-1252 equals
// the same text stored as UTF-8, as in the keys).
class PersonTests {
public:
    void Reserve(std::size_t n) { Small.reserve(n); }
    template <class T>
    void Load(TestKind kind, const std::vector<const T *> &tests, int personKey, KeyTexts &texts)
    {
        for (const T *t : tests)
            Insert(kind, personKey, *t, texts);
    }
    // True when the test was not there (and is now). The test outlives the
    // plan.
    bool Insert(TestKind kind, int personKey, const CKadBaseTest &t, KeyTexts &texts)
    {
        if (!Large.empty())
            return Large.insert(TestKey(kind, personKey, t, texts)).second;
        const uint64_t created = std::bit_cast<uint64_t>(t.GetCreated());
        for (const Known &k : Small)
            if (k.created == created && k.kind == kind && KadText::sameText(k.test->GetSupervisor(), t.GetSupervisor())
                && KadText::sameText(k.test->GetAdditionalInfo(), t.GetAdditionalInfo()))
                return false;
        Small.push_back({kind, created, &t});
        if (Small.size() > 32) {
            for (const Known &k : Small)
                Large.insert(TestKey(k.kind, personKey, *k.test, texts));
            Small.clear();
            Small.shrink_to_fit();
        }
        return true;
    }

private:
    struct Known {
        TestKind kind;
        uint64_t created;
        const CKadBaseTest *test;
    };
    std::vector<Known> Small;
    std::unordered_set<TestKey, TestKeyHash> Large;
};

// Moves the tests of one kind that the person lacks into the plan step.
template <class T>
int planTests(PersonTests &known, TestKind kind, int personKey, const std::vector<const T *> &source,
              std::vector<const T *> &toAdd, KeyTexts &texts)
{
    int n = 0;
    for (const T *t : source) {
        if (known.Insert(kind, personKey, *t, texts)) {
            if (toAdd.empty())
                toAdd.reserve(source.size());
            toAdd.push_back(t);
            ++n;
        }
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------- plan

KadMergePlan KadMerge::Plan(CaKadMergeSource &source, CKadBDataManager &dest)
{
    KadMergePlan plan;
    plan.Source = &source;
    KeyTexts texts;

    // The destination's model, indexed once. The first equal group wins, as
    // a search front to back would find it; inside a group the first equal
    // member wins.
    std::unordered_map<std::string, int> groups;
    // A destination person (key > 0) or one the plan adds (key < 0), and
    // the slot of its known tests, made when a source person is first
    // matched with it.
    struct PersonMatch {
        int key;
        int tests = -1;
    };
    std::unordered_map<PersonKey, PersonMatch, PersonKeyHash> persons;
    persons.reserve(static_cast<std::size_t>(dest.PersonCount()) * 2 + 64);
    for (CKadGroup &g : dest.GetGroups()) {
        groups.emplace(groupKey(g), g.GetID());
        for (const CKadPerson &p : g.GetMembers())
            persons.emplace(PersonKey(g.GetID(), p, texts), PersonMatch{p.GetID()});
    }
    // The tests of a destination person, read when a source person is first
    // matched with it (a person the plan adds starts without tests).
    std::deque<PersonTests> testSets; // elements never move
    KadMergeTests destTests;
    auto knownTestsOf = [&](PersonMatch &match, std::size_t incoming) -> PersonTests & {
        if (match.tests >= 0)
            return testSets[static_cast<std::size_t>(match.tests)];
        match.tests = static_cast<int>(testSets.size());
        PersonTests &known = testSets.emplace_back();
        if (match.key > 0) {
            if (const CKadPerson *p = dest.FindPersonById(match.key)) {
                dest.StoredTestsOf(p, destTests);
                known.Reserve(destTests.size() + incoming);
                known.Load(TestKind::Astrand, destTests.astrand, match.key, texts);
                known.Load(TestKind::WHO, destTests.who, match.key, texts);
                known.Load(TestKind::YMCA, destTests.ymca, match.key, texts);
            }
        } else {
            known.Reserve(incoming);
        }
        return known;
    };

    KadMergeTests tests;
    for (const CKadGroup &g : source.MergeGroups()) {
        KadMergePlan::GroupStep &gs = plan.Groups.emplace_back();
        gs.Source = &g;
        const auto [git, groupIsNew] = groups.emplace(groupKey(g), -1 - plan.NewGroups);
        gs.DestKey = git->second;
        gs.AddsGroup = groupIsNew;
        if (groupIsNew)
            ++plan.NewGroups;

        gs.Persons.reserve(g.GetPersonCount());
        for (const CKadPerson &p : g.GetMembers()) {
            KadMergePlan::PersonStep &ps = gs.Persons.emplace_back();
            ps.Source = &p;
            const auto [pit, personIsNew] =
                persons.emplace(PersonKey(gs.DestKey, p, texts), PersonMatch{-1 - plan.NewPersons});
            ps.DestKey = pit->second.key;
            ps.AddsPerson = personIsNew;
            if (personIsNew)
                ++plan.NewPersons;

            source.MergeTestsOf(p, tests);
            if (tests.size() == 0)
                continue;
            PersonTests &k = knownTestsOf(pit->second, tests.size());
            plan.NewTests += planTests(k, TestKind::Astrand, ps.DestKey, tests.astrand, ps.Tests.astrand, texts);
            plan.NewTests += planTests(k, TestKind::WHO, ps.DestKey, tests.who, ps.Tests.who, texts);
            plan.NewTests += planTests(k, TestKind::YMCA, ps.DestKey, tests.ymca, ps.Tests.ymca, texts);
        }
    }
    return plan;
}

// ---------------------------------------------------------------- apply

namespace {

// A group record without members and without the source's key.
CKadGroup groupCopy(const CKadGroup &g)
{
    CKadGroup c = CBaseKadDataManager::GroupFields(g);
    c.SetID(CKadGroup().GetID());
    c.SetLegacyId(std::string());
    return c;
}

class Applier {
public:
    Applier(const KadMergePlan &plan, CKadBDataManager &dest, const KadMergeCallbacks &cb)
        : Plan(plan), Dest(dest), Cb(cb), Batch(plan.Empty() ? nullptr : dest.GetDatabase()),
          AddedGroups(static_cast<std::size_t>(plan.NewGroups), 0),
          AddedPersons(static_cast<std::size_t>(plan.NewPersons), 0)
    {
    }

    KadMergeResult Run(KadMergeOrder order)
    {
        // Rows written one by one could not be taken back.
        if (Batch.Refused()) {
            Result.Ok = false;
            return Result;
        }
        const int G = static_cast<int>(Plan.Groups.size());
        for (int gi = 0; gi < G && !Stopped; ++gi) {
            const KadMergePlan::GroupStep &gs = Plan.Groups[static_cast<std::size_t>(gi)];
            if (Cb.group)
                Cb.group(gi + 1, G);
            GroupStep(gs, gi, G, order == KadMergeOrder::TestsWithPerson);
        }
        if (order == KadMergeOrder::TestsAfterPersons) {
            int total = 0;
            for (const auto &gs : Plan.Groups)
                total += static_cast<int>(gs.Persons.size());
            int done = 0;
            for (int gi = 0; gi < G && !Stopped; ++gi) {
                const KadMergePlan::GroupStep &gs = Plan.Groups[static_cast<std::size_t>(gi)];
                if (Cb.testsOfGroup)
                    Cb.testsOfGroup(gi + 1, G);
                for (const auto &ps : gs.Persons) {
                    if (Cb.testsOfPerson)
                        Cb.testsOfPerson(done, total);
                    ++done;
                    if (!TestsOf(ps)) {
                        Failed(gs, ps.Source);
                        break;
                    }
                }
            }
        }
        if (Result.Ok && !Batch.Finish())
            Result.Ok = false;
        if (!Result.Ok) {
            // Nothing of the plan stays: the file goes back to what it was
            // (or the caller's transaction does, when it holds one), and the
            // model, which kept the records added before the failure, is to
            // be read again.
            Batch.Rollback();
            Dest.WantReload();
            Result.GroupsAdded = Result.PersonsAdded = Result.TestsAdded = 0;
        }
        return Result;
    }

private:
    void GroupStep(const KadMergePlan::GroupStep &gs, int gi, int G, bool withTests)
    {
        CKadGroup *group = nullptr;
        if (gs.AddsGroup) {
            CKadGroup copy = groupCopy(*gs.Source);
            group = Dest.AddGroup(copy);
            if (group) {
                AddedGroups[static_cast<std::size_t>(-1 - gs.DestKey)] = group->GetID();
                ++Result.GroupsAdded;
            }
        } else {
            group = Dest.FindGroupById(GroupId(gs.DestKey));
        }
        if (!group) {
            Failed(gs, nullptr);
            return;
        }
        const int P = static_cast<int>(gs.Persons.size());
        for (int pi = 0; pi < P && !Stopped; ++pi) {
            const KadMergePlan::PersonStep &ps = gs.Persons[static_cast<std::size_t>(pi)];
            if (Cb.person)
                Cb.person(gi + 1, G, pi + 1, P);
            if (!PersonStep(ps, *group) || (withTests && !TestsOf(ps))) {
                Failed(gs, ps.Source);
                return;
            }
        }
    }

    bool PersonStep(const KadMergePlan::PersonStep &ps, CKadGroup &group)
    {
        if (!ps.AddsPerson)
            return Dest.FindPersonById(PersonId(ps.DestKey)) != nullptr;
        CKadPerson copy(*ps.Source);
        copy.SetGroup(&group);
        const CKadPerson *stored = Dest.AddPerson(copy);
        if (!stored)
            return false;
        AddedPersons[static_cast<std::size_t>(-1 - ps.DestKey)] = stored->GetID();
        ++Result.PersonsAdded;
        return true;
    }

    bool TestsOf(const KadMergePlan::PersonStep &ps)
    {
        if (ps.Tests.size() == 0)
            return true;
        const CKadPerson *person = Dest.FindPersonById(PersonId(ps.DestKey));
        if (!person)
            return false;
        // The person's row is proven once for all its tests.
        return Dest.AddCopiedTests(person, ps.Tests,
                                   [&](TestKind kind, const CKadBaseTest &stored, const CKadBaseTest &source) {
                                       // The curve goes with its test, under the test's new ID.
                                       const HeartRateCurve curve =
                                           Plan.Source ? Plan.Source->MergeCurveOf(kind, source) : HeartRateCurve();
                                       if (!curve.empty()
                                           && !KadStore::Told(CKadHrCurveDataCtrl(Dest.GetDatabase())
                                                                  .Write(kind, stored.GetID(), stored.GetCreated(),
                                                                         curve)))
                                           return false;
                                       ++Result.TestsAdded;
                                       return true;
                                   });
    }

    // Reports a failure and stops the whole copy.
    void Failed(const KadMergePlan::GroupStep &gs, const CKadPerson *person)
    {
        Result.Ok = false;
        Stopped = true;
        if (Cb.failed)
            Cb.failed(gs.Source, person);
    }

    int GroupId(int key) const { return key > 0 ? key : AddedGroups[static_cast<std::size_t>(-1 - key)]; }
    int PersonId(int key) const { return key > 0 ? key : AddedPersons[static_cast<std::size_t>(-1 - key)]; }

    const KadMergePlan &Plan;
    CKadBDataManager &Dest;
    const KadMergeCallbacks &Cb;
    CKadWriteBatch Batch;
    std::vector<int> AddedGroups;
    std::vector<int> AddedPersons;
    KadMergeResult Result;
    bool Stopped = false;
};

} // namespace

KadMergeResult KadMerge::Apply(const KadMergePlan &plan, CKadBDataManager &dest, const KadMergeCallbacks &callbacks,
                               KadMergeOrder order)
{
    Applier applier(plan, dest, callbacks);
    return applier.Run(order);
}

KadMergeResult KadMerge::Copy(CaKadMergeSource &source, CKadBDataManager &dest, const KadMergeCallbacks &callbacks,
                              KadMergeOrder order)
{
    const KadMergePlan plan = Plan(source, dest);
    return Apply(plan, dest, callbacks, order);
}

// ---------------------------------------------------------------- batch

CKadWriteBatch::CKadWriteBatch(CKadDatabase_BDE *db) : Db(db), Cache(db)
{
    // A caller that holds a transaction already decides when to commit.
    if (!Db || !Db->Handle() || sqlite3_get_autocommit(Db->Handle()) == 0)
        return;
    ChangeCountAtStart = Db->ChangeCount();
    Open = Db->Exec("BEGIN IMMEDIATE;");
    Refused_ = !Open;
    if (Refused_) {
        KadStore::ReportError(Db);
        return;
    }
    // The change counter takes the rows all at once before the commit; when
    // its triggers cannot be taken out, they count row by row as usual.
    Db->SuspendChangeCounter();
}

CKadWriteBatch::~CKadWriteBatch() { Rollback(); }

bool CKadWriteBatch::CountChanges()
{
    if (!Open || Db->ResumeChangeCounter())
        return true;
    KadStore::ReportError(Db);
    return false;
}

bool CKadWriteBatch::Finish()
{
    if (!Open)
        return true;
    if (!CountChanges()) {
        Rollback();
        return false;
    }
    if (Db->Exec("COMMIT;")) {
        Open = false;
        return true;
    }
    const std::string why = Db->LastError();
    Rollback();
    KadStore::ReportError(why);
    return false;
}

bool CKadWriteBatch::ReadModelAgain(CBaseKadDataManager &model)
{
    // The load makes the change counter's triggers as it makes the table
    // controllers; while they are taken out they go back in for it and come
    // out again after.
    const bool suspended = Open && Db->ChangeCounterSuspended();
    if (suspended && !Db->ResumeChangeCounter()) {
        KadStore::ReportError(Db);
        return false;
    }
    const bool read = model.SetDatabase(model.GetDatabase());
    if (suspended)
        Db->SuspendChangeCounter();
    return read;
}

void CKadWriteBatch::Rollback()
{
    Cache.ForgetNextIds();
    if (!Open)
        return;
    Open = false;
    // A failed COMMIT or an I/O error may already have ended it. Either way
    // the change counter's triggers are back as they were.
    if (sqlite3_get_autocommit(Db->Handle()) == 0)
        Db->Exec("ROLLBACK;");
    Db->ForgetSuspendedCounter();
    // The rows counted while the transaction ran are gone from the file, and
    // so is the change counter's count of them.
    Db->SetChangeCount(ChangeCountAtStart);
}
