/*
 * Shared code of the three test table controllers: reading a table's rows into test records,
 * inserting a new test under the next free ID, deleting, counting, finding an already stored test
 * and reading the old Paradox test tables. Both loads go through ReadRows, which checks the row's
 * IDs, fills the common columns and then hands the row to the kind's ReadKindColumns. ReadTail and
 * BindTail let each kind's overrides read and bind the shared tail in one fixed column order. The
 * templates are instantiated at the end for the three test kinds.
 */
#include "Kadtestdatactrl.h"

#include "Ckadastrand.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "KadBlob.h"
#include "KadDateTime.h"
#include "KadText.h"

#include <algorithm>
#include <utility>

using KadStore::Statement;

template <class T>
CaKadTestDataCtrl<T>::CaKadTestDataCtrl(CKadDatabase_BDE *db, const KadTestTableSql &sql)
    : CaKadDataCtrl<T>(db), Sql(sql)
{
    KadStore::CreateOrWatchTable(db, Sql.table, Sql.create);
}

template <class T>
void CaKadTestDataCtrl<T>::ReadCommonColumns(const Statement &s, int32_t id, T &test)
{
    // The ID comes in already checked by ReadRows; the other columns are read from their fixed
    // KadTestCol positions.
    test.SetID(id);
    test.SetCreated(s.columnDouble(KadTestCol::Created));
    test.SetName(s.columnText(KadTestCol::Name));
    test.SetSupervisor(s.columnText(KadTestCol::Supervisor));
    test.SetAdditionalInfo(s.columnText(KadTestCol::AdditionalInfo));
    test.SetPersonWeight(s.columnDouble(KadTestCol::PersonWeight));
    test.SetMaxHeartRate(s.columnInt(KadTestCol::MaxHeartRate));
}

template <class T>
void CaKadTestDataCtrl<T>::ReadTail(const Statement &s, T &test, int miscCol, bool hasWorkloadInfo,
                                    bool borgScaleOnlyWhenOn)
{
    // col moves past every column read, WorkloadInfo included when present: with miscCol 12 that
    // is Misc 12, BorgOn 13, WorkloadInfo 14, BorgScale 15, Data 16, and without WorkloadInfo
    // BorgScale 14 and Data 15.
    int col = miscCol;
    test.SetMisc(s.columnInt(col++));
    const int32_t borgOn = s.columnInt(col++);
    test.SetBorgOn(borgOn != 0);
    // Each columnBlob call sets size again for its own BLOB.
    std::size_t size = 0;
    if (hasWorkloadInfo) {
        const unsigned char *bytes = s.columnBlob(col++, size);
        test.SetWorkloadInfo(KadBlob::decodeInts(bytes, size));
    }
    // The sibling program may write ratings while BorgOn is 0; those tables
    // only count them when BorgOn is exactly 1.
    const unsigned char *borg = s.columnBlob(col++, size);
    // col has already moved past the BorgScale BLOB even when the ratings are skipped (BorgOn 2,
    // for instance), so Data is still read from its own column.
    if (!borgScaleOnlyWhenOn || borgOn == 1)
        test.SetBorgScale(KadBlob::decodeInts(borg, size));
    const unsigned char *data = s.columnBlob(col++, size);
    test.SetData(KadBlob::decodeTestData(data, size));
}

template <class T>
bool CaKadTestDataCtrl<T>::BindTail(Statement &s, int firstParam, const T &test,
                                    const std::vector<TestParams::TestData> &data, bool withWorkloadInfo)
{
    // The parameter order must match ReadTail's column order (Misc, BorgOn, optional WorkloadInfo,
    // BorgScale, Data); the first bind that fails ends the call.
    int p = firstParam;
    if (!s.bindInt(p++, test.GetMisc()) || !s.bindBool(p++, test.GetBorgOn()))
        return false;
    if (withWorkloadInfo) {
        const KadBlob::Bytes workloads = KadBlob::encodeInts(test.GetWorkloadInfo());
        if (!s.bindBlob(p++, workloads.data(), workloads.size()))
            return false;
    }
    const KadBlob::Bytes borg = KadBlob::encodeInts(test.GetBorgScale());
    const KadBlob::Bytes records = KadBlob::encodeTestData(data);
    return s.bindBlob(p++, borg.data(), borg.size()) && s.bindBlob(p++, records.data(), records.size());
}

template <class T>
template <class Slot>
bool CaKadTestDataCtrl<T>::ReadRows(Statement &s, KadStore::LeftOutRows &leftOut, Slot &&slot)
{
    // A table that lacks columns fails the whole load before any row is read.
    if (!KadStore::HasColumns(s, Sql.table, Sql.columnCount))
        return false;
    // step is kept after the loop so that the normal end (Done) can be told from an Error.
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        int32_t id = 0, personId = 0;
        // slot is called only after both IDs have passed, so a skipped row never leaves an empty
        // record behind in the caller's container.
        if (!s.columnId(KadTestCol::ID, id)) {
            leftOut.addUnusable(s, KadTestCol::ID);
            continue;
        }
        // A person ID that is no 32-bit integer names no person: cut, it
        // could name another one. NULL names none either way.
        if (!s.columnId(KadTestCol::PersonID, personId)) {
            if (!s.columnIsNull(KadTestCol::PersonID))
                leftOut.addUnusable(s, KadTestCol::PersonID);
            continue;
        }
        // slot decides where the row lands: one vector in LoadTests, the list of that PersonID in
        // LoadAll.
        T &test = slot(personId);
        ReadCommonColumns(s, id, test);
        ReadKindColumns(s, test);
    }
    // Rows read before the error stay in the caller's container; both loads read into local
    // containers, so their outputs stay unchanged.
    if (step == Statement::Step::Error) {
        KadStore::ReportError(this->Database);
        return false;
    }
    return true;
}

template <class T>
bool CaKadTestDataCtrl<T>::LoadTests(const CKadPerson *person, TestMap &map)
{
    // A null person returns false without any message.
    if (!person)
        return false;
    Statement s(this->Database, Sql.loadForPerson);
    if (!s.ok()) {
        KadStore::ReportError(this->Database);
        return false;
    }
    if (!s.bindInt(1, person->GetID()))
        return false;
    std::vector<T> tests;
    KadStore::LeftOutRows leftOut(Sql.table);
    // Every record is built with the given person; the row's PersonID is not compared with it
    // because the query already selects by person.
    if (!ReadRows(s, leftOut, [&](int32_t) -> T & { return tests.emplace_back(person); }))
        return false;
    // Only this person's rows are seen here: IDs shared among them.
    const auto shared = leftOut.sharedIds(tests, [](const T &t) { return t.GetID(); });
    // Every row whose ID is shared goes, all copies of it and not just the later ones.
    tests.erase(std::remove_if(tests.begin(), tests.end(),
                               [&shared](const T &t) { return shared.count(t.GetID()) != 0; }),
                tests.end());
    leftOut.report();
    // An entry the map already holds for this person stays as it was when no tests are left.
    if (tests.empty())
        return true;
    map[person] = std::move(tests);
    return true;
}

template <class T>
bool CaKadTestDataCtrl<T>::LoadAll(TestsByPersonId &byPersonId)
{
    Statement s(this->Database, Sql.loadAll);
    if (!s.ok()) {
        KadStore::ReportError(this->Database);
        return false;
    }
    // Each row is read straight into its person's list.
    TestsByPersonId loaded;
    KadStore::LeftOutRows leftOut(Sql.table);
    if (!ReadRows(s, leftOut, [&](int32_t personId) -> T & { return loaded[personId].emplace_back(); }))
        return false;
    // The IDs are gathered across all persons, so two rows of different persons with the same ID
    // are both removed.
    std::vector<int32_t> ids;
    for (const auto &entry : loaded)
        for (const T &t : entry.second)
            ids.push_back(t.GetID());
    const auto shared = leftOut.sharedIds(ids, [](int32_t id) { return id; });
    if (!shared.empty())
        for (auto it = loaded.begin(); it != loaded.end();) {
            it->second.remove_if([&shared](const T &t) { return shared.count(t.GetID()) != 0; });
            // erase hands back the next entry; a person whose list is now empty is removed rather
            // than kept with no tests.
            it = it->second.empty() ? loaded.erase(it) : std::next(it);
        }
    leftOut.report();
    // The table pass comes unsorted: letting SQLite sort would copy every
    // row, BLOBs included, into its sorter. Each person's tests are put in
    // the order of the per-person query here, by Name (bytes, as SQLite
    // compares text) and equal names by ID.
    for (auto &entry : loaded)
        entry.second.sort([](const T &a, const T &b) {
            // For example, Name "A" with ID 7, "A" with ID 3 and "B" with ID 1 end up as A/3, A/7,
            // B/1.
            return a.GetName() < b.GetName() || (a.GetName() == b.GetName() && a.GetID() < b.GetID());
        });
    byPersonId = std::move(loaded);
    return true;
}

template <class T>
bool CaKadTestDataCtrl<T>::LoadAll(const PersonsById &persons, TestMap &map)
{
    TestsByPersonId byPersonId;
    if (!LoadAll(byPersonId))
        return false;
    // Each person's entry is cleared and then filled with the moved tests, so it is replaced
    // rather than added to.
    for (auto &[personId, tests] : byPersonId) {
        const auto it = persons.find(personId);
        // A person held in the map as a null pointer is skipped as well.
        if (it == persons.end() || !it->second)
            continue; // a row of a person this model does not hold
        std::vector<T> &list = map[it->second];
        list.clear();
        list.reserve(tests.size());
        for (T &t : tests) {
            t.SetPerson(it->second);
            list.push_back(std::move(t));
        }
    }
    return true;
}

template <class T>
KadStatus CaKadTestDataCtrl<T>::AddTest(T &test, bool reverseData)
{
    // Nothing is written and the record is not touched.
    if (!test.GetPerson())
        return KadStore::Failure(std::string("A test without a person cannot be stored."));
    // A reversed copy of the minute records, so that a failed write leaves
    // the caller's record as it was; records stored as they are need none.
    std::vector<TestParams::TestData> reversed;
    if (reverseData)
        reversed.assign(test.GetData().rbegin(), test.GetData().rend());
    const std::vector<TestParams::TestData> &data = reverseData ? reversed : test.GetData();
    // Worked out once, so the value stored and the one set back on the record after success are
    // the same.
    const TDateTime created = test.GetCreated() == 0.0 ? KadDateTime::Now() : test.GetCreated();
    const int32_t personId = test.GetPerson()->GetID();

    int id = 0;
    // Parameters 1 to 8 follow the shared columns in KadTestCol order; BindKindColumns binds from
    // 9 on.
    const KadStatus stored = KadStore::InsertWithNextId(
        this->Database, Sql.table, Sql.insert,
        [&](Statement &s, int newId) {
            // The texts are the record's own, which stays as it is until the
            // row is written.
            return s.bindInt(1, newId) && s.bindInt(2, personId) && s.bindDouble(3, created)
                   && s.bindTextKept(4, test.GetName()) && s.bindTextKept(5, test.GetSupervisor())
                   && s.bindTextKept(6, test.GetAdditionalInfo()) && s.bindDouble(7, test.GetPersonWeight())
                   && s.bindInt(8, test.GetMaxHeartRate()) && BindKindColumns(s, test, data);
        },
        id);
    if (!stored.ok())
        return stored;
    // ID, Created and the reversed Data reach the caller's record only after the insert has
    // succeeded.
    test.SetID(id);
    test.SetCreated(created);
    if (reverseData)
        test.SetData(std::move(reversed));
    return {};
}

template <class T>
bool CaKadTestDataCtrl<T>::Delete(const T &test)
{
    return KadStore::Told(KadStore::ExecChange(this->Database, Sql.deleteById,
                                [&](Statement &s) { return s.bindInt(1, test.GetID()); }));
}

template <class T>
int CaKadTestDataCtrl<T>::CountTests()
{
    Statement s(this->Database, Sql.count);
    if (!s.ok()) {
        KadStore::ReportError(this->Database);
        return 0;
    }
    int count = 0;
    Statement::Step step;
    // The value of the last row read is kept; a query that gives no row leaves the count at 0.
    while ((step = s.step()) == Statement::Step::Row)
        count = s.columnInt(0);
    if (step == Statement::Step::Error) {
        KadStore::ReportError(this->Database);
        return 0;
    }
    return count;
}

template <class T>
bool CaKadTestDataCtrl<T>::FindTest(const T &test, int personId)
{
    // The texts may be stored in Windows-1252 or UTF-8; either is the test.
    for (const std::string &supervisor : KadText::storedForms(test.GetSupervisor())) {
        for (const std::string &info : KadText::storedForms(test.GetAdditionalInfo())) {
            Statement s(this->Database, Sql.find);
            if (!s.ok()) {
                KadStore::ReportError(this->Database);
                return false;
            }
            if (!s.bindInt(1, personId) || !s.bindDouble(2, test.GetCreated()) || !s.bindText(3, supervisor)
                || !s.bindText(4, info))
                return false;
            // Done means this pair is not stored, and the next one is tried; Error leaves the
            // switch for the report below.
            switch (s.step()) {
            case Statement::Step::Row:
                return true;
            case Statement::Step::Done:
                continue;
            case Statement::Step::Error:
                break;
            }
            KadStore::ReportError(this->Database);
            return false;
        }
    }
    // No pair matched; the same false as after an error, which differs only by the message shown.
    return false;
}

template <class T>
bool CaKadTestDataCtrl<T>::ImportTests(const std::string &tableName, const CKadPerson *person, TestMap &map,
                                       CaKadLegacyQuery &query)
{
    if (!person)
        return false;
    // Closed first so that an earlier selection on the shared query does not carry over, and
    // closed again once the rows are read.
    query.Close();
    // The old test tables name the tested person's key "ID".
    if (!query.SelectWhere(tableName, "Id", person->GetLegacyId()))
        return false;
    std::vector<T> tests;
    tests.reserve(query.RowCount());
    for (std::size_t r = 0; r < query.RowCount(); ++r) {
        // The records are collected locally, so a field that cannot be read leaves the map
        // unchanged.
        T &t = tests.emplace_back(person);
        t.SetLegacyId(query.AsText(r, "ID"));
        t.SetCreated(query.AsDateTime(r, "Created"));
        // The old program had no test names; its creation time as text
        // serves as one.
        t.SetName(query.AsText(r, "Created"));
        t.SetSupervisor(query.AsText(r, "Supervisor"));
        t.SetAdditionalInfo(query.AsText(r, "AdditionalInfo"));
        t.SetPersonWeight(query.AsInteger(r, "PersonWeight"));
        t.SetMaxHeartRate(query.AsInteger(r, "MaxHeartRate"));
        t.SetBorgOn(false);
        if (!ReadLegacyKindFields(query, r, t))
            return false;
    }
    query.Close();
    if (!tests.empty())
        map[person] = std::move(tests);
    return true;
}

// The member definitions live in this file, so the three kinds the program uses are instantiated
// here.
template class CaKadTestDataCtrl<CKadAstrand>;
template class CaKadTestDataCtrl<CKadWHO>;
template class CaKadTestDataCtrl<CKadYMCA>;
