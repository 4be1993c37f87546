/*
 * Reads and writes the Groups and Persons tables for the group and person data controls, using
 * KadStore's statement helpers. Each load reads rows into a local list first. Rows whose ID column
 * cannot be read as an ID, and every row whose ID another row shares, are taken out and reported
 * through LeftOutRows; the rest are spliced onto the caller's list. Inserts get a fresh ID from
 * InsertWithNextId and copy the ID and creation time into the record only on success. Updates and
 * deletes go through ExecChange, and every write's result passes through KadStore::Told.
 * UpdateChanged uses PersonChanges to write only the columns that differ between two person
 * records.
 */
#include "Kaddatactrls.h"

#include "KadDateTime.h"
#include "Notify.h"

#include <functional>
#include <string>
#include <vector>

using KadStore::Statement;

// ---------------------------------------------------------------- groups

namespace {

// SELECT * means LoadGroups reads purely by position 0 to 7, so the column count is checked with
// HasColumns before any row is read.
const char *const kLoadGroups = "Select * FROM GROUPS ORDER BY Name ASC";
const char *const kInsertGroup =
    "INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, ContactEmail, Created, "
    "AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// The placeholders differ from kInsertGroup's order: Created is the 7th and the ID the 8th, and
// Update binds in exactly that order.
const char *const kUpdateGroup =
    "UPDATE Groups SET Name = ?, ContactLastName = ?, ContactFirstName = ?, ContactPhone = ?, ContactEmail = ?, "
    "AdditionalInfo = ?, Created = ? WHERE ID = ?";
const char *const kDeleteGroup = "DELETE FROM Groups WHERE ID = ?";

const char *const kLoadPersons = "SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC";
const char *const kLoadAllPersons = "SELECT * FROM PERSONS";
const char *const kInsertPerson =
    "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, Phone, Email, GroupID, "
    "Sex, DateOfBirth, Height, Weight, AdditionalInfo, Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?)";
// Created is not among the columns set, so an update never changes a person's creation time; the
// ID is placeholder 15.
const char *const kUpdatePerson =
    "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, PostCode = ?, Town = ?, Country = ?, "
    "Phone = ?, Email = ?, GroupID = ?, Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, AdditionalInfo = ? "
    "WHERE ID = ?";
const char *const kDeletePerson = "DELETE FROM Persons WHERE ID = ?";

// Column positions of Persons.
enum PersonCol {
    // These are row positions under SELECT *: Created (14) comes before AdditionalInfo (15),
    // unlike the insert, which names its columns and so needs no matching order. pcCount, 16, is
    // the column count HasColumns expects.
    pcID, pcLastName, pcFirstName, pcStreetAddress, pcPostCode, pcTown, pcCountry, pcPhone, pcEMail,
    pcGroupID, pcSex, pcDateOfBirth, pcHeight, pcWeight, pcCreated, pcAdditionalInfo, pcCount
};
constexpr int kGroupColumns = 8;

// A person without a group is written with group ID 0.
int32_t groupIdOf(const CKadPerson &p) { return p.GetGroup() ? p.GetGroup()->GetID() : 0; }

} // namespace

CGroupKadDataCtrl::CGroupKadDataCtrl(CKadDatabase_BDE *db) : CaKadDataCtrl<CKadGroup>(db)
{
    KadStore::CreateOrWatchTable(db, TableName, CreateSql);
}

bool CGroupKadDataCtrl::LoadGroups(std::list<CKadGroup> &groups)
{
    Statement s(Database, kLoadGroups);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    // Every later read is by position, so a table with the wrong shape is refused before any row
    // is taken.
    if (!KadStore::HasColumns(s, TableName, kGroupColumns))
        return false;
    // Read apart first: rows left out must not reach the caller's list.
    std::list<CKadGroup> loaded;
    KadStore::LeftOutRows leftOut(TableName);
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        int32_t id = 0;
        // A row whose ID columnId rejects is recorded as unusable and skipped without reading its
        // other fields.
        if (!s.columnId(0, id)) {
            leftOut.addUnusable(s, 0);
            continue;
        }
        CKadGroup &g = loaded.emplace_back();
        g.SetID(id);
        g.SetName(s.columnText(1));
        g.SetContactLastName(s.columnText(2));
        g.SetContactFirstName(s.columnText(3));
        g.SetContactPhone(s.columnText(4));
        g.SetContactEmail(s.columnText(5));
        g.SetCreated(s.columnDouble(6));
        g.SetAdditionalInfo(s.columnText(7));
    }
    // The loop ends on Done or Error. On Error nothing from loaded reaches the caller, whose list
    // stays as it was.
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    // Every row with a shared ID goes, not only the later ones: two rows with ID 5 both leave the
    // list.
    const auto shared = leftOut.sharedIds(loaded, [](const CKadGroup &g) { return g.GetID(); });
    loaded.remove_if([&shared](const CKadGroup &g) { return shared.count(g.GetID()) != 0; });
    leftOut.report();
    // The splice moves the nodes without copying them and appends after whatever groups the
    // caller's list already held.
    groups.splice(groups.end(), loaded);
    return true;
}

bool CGroupKadDataCtrl::Insert(CKadGroup &group)
{
    // The time is taken once, so the row written and the record afterwards hold the same creation
    // value.
    const TDateTime created = KadDateTime::Now();
    int id = 0;
    const bool ok = KadStore::Told(KadStore::InsertWithNextId(
        Database, "GROUPS", kInsertGroup,
        [&](Statement &s, int newId) {
            return s.bindInt(1, newId) && s.bindText(2, group.GetName()) && s.bindText(3, group.GetContactLastName())
                   && s.bindText(4, group.GetContactFirstName()) && s.bindText(5, group.GetContactPhone())
                   && s.bindText(6, group.GetContactEmail()) && s.bindDouble(7, created)
                   && s.bindText(8, group.GetAdditionalInfo());
        },
        id));
    // On failure the record keeps its previous ID and creation time.
    if (!ok)
        return false;
    group.SetID(id);
    group.SetCreated(created);
    return true;
}

bool CGroupKadDataCtrl::Update(const CKadGroup &group)
{
    return KadStore::Told(KadStore::ExecChange(Database, kUpdateGroup, [&](Statement &s) {
        return s.bindText(1, group.GetName()) && s.bindText(2, group.GetContactLastName())
               && s.bindText(3, group.GetContactFirstName()) && s.bindText(4, group.GetContactPhone())
               && s.bindText(5, group.GetContactEmail()) && s.bindText(6, group.GetAdditionalInfo())
               && s.bindDouble(7, group.GetCreated()) && s.bindInt(8, group.GetID());
    }));
}

bool CGroupKadDataCtrl::Delete(const CKadGroup &group)
{
    return KadStore::Told(
        KadStore::ExecChange(Database, kDeleteGroup, [&](Statement &s) { return s.bindInt(1, group.GetID()); }));
}

// ---------------------------------------------------------------- persons

CPersonKadDataCtrl::CPersonKadDataCtrl(CKadDatabase_BDE *db) : CaKadDataCtrl<CKadPerson>(db)
{
    KadStore::CreateOrWatchTable(db, TableName, CreateSql);
}

void CPersonKadDataCtrl::ReadRow(Statement &s, int32_t id, CKadPerson &p)
{
    p.SetID(id);
    p.SetLastName(s.columnText(pcLastName));
    p.SetFirstName(s.columnText(pcFirstName));
    p.SetStreetAddress(s.columnText(pcStreetAddress));
    p.SetPostCode(s.columnText(pcPostCode));
    p.SetTown(s.columnText(pcTown));
    p.SetCountry(s.columnText(pcCountry));
    p.SetPhone(s.columnText(pcPhone));
    p.SetEmail(s.columnText(pcEMail));
    // GroupID is not read back: the loading group is the owner.
    p.SetSex(s.columnText(pcSex));
    p.SetDateOfBirth(s.columnDouble(pcDateOfBirth));
    p.SetHeight(s.columnInt(pcHeight));
    p.SetWeight(s.columnInt(pcWeight));
    p.SetCreated(s.columnDouble(pcCreated));
    p.SetAdditionalInfo(s.columnText(pcAdditionalInfo));
}

bool CPersonKadDataCtrl::LoadPersons(CKadGroup &group)
{
    Statement s(Database, kLoadPersons);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    if (!KadStore::HasColumns(s, TableName, pcCount))
        return false;
    // The group's ID is bound only after the shape check; a failed bind returns false without
    // ReportError.
    if (!s.bindInt(1, group.GetID()))
        return false;
    // Every field but the group is read from the row; copying one blank
    // record is much cheaper than constructing each (which reads the clock).
    const CKadPerson blank(&group);
    std::list<CKadPerson> loaded;
    KadStore::LeftOutRows leftOut(TableName);
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        int32_t id = 0;
        if (!s.columnId(pcID, id)) {
            leftOut.addUnusable(s, pcID);
            continue;
        }
        // The copy of blank already points at this group, and ReadRow then overwrites every other
        // field it sets.
        ReadRow(s, id, loaded.emplace_back(blank));
    }
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    // Only the group's own rows are seen here: IDs shared among them.
    const auto shared = leftOut.sharedIds(loaded, [](const CKadPerson &p) { return p.GetID(); });
    loaded.remove_if([&shared](const CKadPerson &p) { return shared.count(p.GetID()) != 0; });
    leftOut.report();
    // The persons are appended after the group's existing members.
    group.GetMembers().splice(group.GetMembers().end(), loaded);
    return true;
}

bool CPersonKadDataCtrl::LoadAllPersons(std::list<CKadGroup> &groups)
{
    Statement s(Database, kLoadAllPersons);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    if (!KadStore::HasColumns(s, TableName, pcCount))
        return false;
    // The persons read for each group, appended to its members at the end.
    struct Incoming {
        CKadGroup *group;
        std::list<CKadPerson> persons;
    };
    // Keyed by group ID. try_emplace keeps the first group when two groups in the list share an
    // ID, so their persons go to that one.
    std::unordered_map<int32_t, Incoming> byId;
    byId.reserve(groups.size());
    for (CKadGroup &g : groups)
        byId.try_emplace(g.GetID(), Incoming{&g, {}});
    // Every field but the group is read from the row; copying one blank
    // record is much cheaper than constructing each (which reads the clock).
    const CKadPerson blank;
    KadStore::LeftOutRows leftOut(TableName);
    // The IDs of every row, those of groups not loaded too: an ID two rows
    // share leaves both out wherever they are.
    std::vector<int32_t> allIds;
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        int32_t id = 0, groupId = 0;
        if (!s.columnId(pcID, id)) {
            leftOut.addUnusable(s, pcID);
            continue;
        }
        // A group ID that is no 32-bit integer names no group: cut, it
        // could name another one.
        if (!s.columnId(pcGroupID, groupId)) {
            // A NULL group ID skips the row without a report; any other unreadable value is
            // reported as unusable.
            if (!s.columnIsNull(pcGroupID))
                leftOut.addUnusable(s, pcGroupID);
            continue;
        }
        // The ID is recorded before the group lookup, so a row of a group that is not loaded can
        // still take its ID partner out here.
        allIds.push_back(id);
        const auto it = byId.find(groupId);
        // Rows of groups that are not in the list are read no further.
        if (it == byId.end())
            continue;
        CKadPerson &p = it->second.persons.emplace_back(blank);
        p.SetGroup(it->second.group);
        ReadRow(s, id, p);
    }
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    const auto shared = leftOut.sharedIds(allIds, [](int32_t id) { return id; });
    // Walking every group's list is skipped when no ID is shared.
    if (!shared.empty())
        for (auto &[groupId, in] : byId)
            in.persons.remove_if([&shared](const CKadPerson &p) { return shared.count(p.GetID()) != 0; });
    leftOut.report();
    // Sorting here rather than in the statement spares SQLite copying every
    // whole row into its sorter. Rows come in ID order, so the stable sort
    // leaves persons of the same last name in ID order, as the per-group
    // query does. Text compares byte by byte, like SQLite's default.
    for (auto &[id, in] : byId) {
        in.persons.sort([](const CKadPerson &a, const CKadPerson &b) { return a.GetLastName() < b.GetLastName(); });
        // The sorted persons are appended after the group's existing members.
        in.group->GetMembers().splice(in.group->GetMembers().end(), in.persons);
    }
    return true;
}

bool CPersonKadDataCtrl::Insert(CKadPerson &person)
{
    // As for groups, one time value serves both the row and the record.
    const TDateTime created = KadDateTime::Now();
    int id = 0;
    const bool ok = KadStore::Told(KadStore::InsertWithNextId(
        Database, "PERSONS", kInsertPerson,
        [&](Statement &s, int newId) {
            // The texts are the record's own, which stays as it is until the
            // row is written.
            return s.bindInt(1, newId) && s.bindTextKept(2, person.GetLastName())
                   && s.bindTextKept(3, person.GetFirstName()) && s.bindTextKept(4, person.GetStreetAddress())
                   && s.bindTextKept(5, person.GetPostCode()) && s.bindTextKept(6, person.GetTown())
                   && s.bindTextKept(7, person.GetCountry()) && s.bindTextKept(8, person.GetPhone())
                   && s.bindTextKept(9, person.GetEmail()) && s.bindInt(10, groupIdOf(person))
                   && s.bindTextKept(11, person.GetSex()) && s.bindDouble(12, person.GetDateOfBirth())
                   && s.bindInt(13, person.GetHeight()) && s.bindInt(14, person.GetWeight())
                   && s.bindTextKept(15, person.GetAdditionalInfo()) && s.bindDouble(16, created);
        },
        id));
    // On failure the record's ID and creation time are left untouched.
    if (!ok)
        return false;
    person.SetCreated(created);
    person.SetID(id);
    return true;
}

bool CPersonKadDataCtrl::Update(const CKadPerson &person)
{
    // Every column except Created is written, changed or not; UpdateChanged writes only the
    // differing ones.
    return KadStore::Told(KadStore::ExecChange(Database, kUpdatePerson, [&](Statement &s) {
        return s.bindText(1, person.GetLastName()) && s.bindText(2, person.GetFirstName())
               && s.bindText(3, person.GetStreetAddress()) && s.bindText(4, person.GetPostCode())
               && s.bindText(5, person.GetTown()) && s.bindText(6, person.GetCountry())
               && s.bindText(7, person.GetPhone()) && s.bindText(8, person.GetEmail())
               && s.bindInt(9, groupIdOf(person)) && s.bindText(10, person.GetSex())
               && s.bindDouble(11, person.GetDateOfBirth()) && s.bindInt(12, person.GetHeight())
               && s.bindInt(13, person.GetWeight()) && s.bindText(14, person.GetAdditionalInfo())
               && s.bindInt(15, person.GetID());
    }));
}

namespace {

// The columns of a person's row whose values differ between two records,
// with the binding of each new value.
struct PersonChanges {
    using Bind = std::function<bool(Statement &, int)>;
    // These are comma-separated "column = ?" pieces in the order add is called, and binds holds
    // the binder for each piece at the same index.
    std::string sets;
    std::vector<Bind> binds;

    void add(const char *column, Bind bind)
    {
        // For example, after Town and then Phone, sets reads "Town = ?, Phone = ?".
        sets += std::string(sets.empty() ? "" : ", ") + column + " = ?";
        binds.push_back(std::move(bind));
    }
    void text(const char *column, const std::string &was, const std::string &now)
    {
        // The lambda captures now by value, so the binder holds its own copy of the text and does
        // not depend on the record outliving it.
        if (was != now)
            add(column, [now](Statement &st, int i) { return st.bindText(i, now); });
    }
    void integer(const char *column, int32_t was, int32_t now)
    {
        if (was != now)
            add(column, [now](Statement &st, int i) { return st.bindInt(i, now); });
    }
    void real(const char *column, double was, double now)
    {
        if (was != now)
            add(column, [now](Statement &st, int i) { return st.bindDouble(i, now); });
    }

    // Creation time and ID are not compared. This matches kUpdatePerson, and the WHERE clause
    // takes p's ID.
    PersonChanges(const CKadPerson &before, const CKadPerson &p)
    {
        text("LastName", before.GetLastName(), p.GetLastName());
        text("FirstName", before.GetFirstName(), p.GetFirstName());
        text("StreetAddress", before.GetStreetAddress(), p.GetStreetAddress());
        text("PostCode", before.GetPostCode(), p.GetPostCode());
        text("Town", before.GetTown(), p.GetTown());
        text("Country", before.GetCountry(), p.GetCountry());
        text("Phone", before.GetPhone(), p.GetPhone());
        text("Email", before.GetEmail(), p.GetEmail());
        integer("GroupID", groupIdOf(before), groupIdOf(p));
        text("Sex", before.GetSex(), p.GetSex());
        real("DateOfBirth", before.GetDateOfBirth(), p.GetDateOfBirth());
        integer("Height", before.GetHeight(), p.GetHeight());
        integer("Weight", before.GetWeight(), p.GetWeight());
        text("AdditionalInfo", before.GetAdditionalInfo(), p.GetAdditionalInfo());
    }
};

} // namespace

bool CPersonKadDataCtrl::Differs(const CKadPerson &before, const CKadPerson &person)
{
    // The full change list is built only to see whether it is empty.
    return !PersonChanges(before, person).binds.empty();
}

bool CPersonKadDataCtrl::UpdateChanged(const CKadPerson &before, const CKadPerson &person)
{
    const PersonChanges changes(before, person);
    // When no column differs, no statement is executed and the result is true.
    if (changes.binds.empty())
        return true;
    // If only Town and Weight changed, this yields "UPDATE Persons SET Town = ?, Weight = ? WHERE
    // ID = ?".
    const std::string sql = "UPDATE Persons SET " + changes.sets + " WHERE ID = ?";
    return KadStore::Told(KadStore::ExecChange(Database, sql.c_str(), [&](Statement &st) {
        // Placeholders are numbered from 1 in the same order the pieces were added to sets.
        int i = 1;
        for (const PersonChanges::Bind &bind : changes.binds)
            if (!bind(st, i++))
                return false;
        // After the loop, i is the number of changed columns plus one, the WHERE placeholder; in
        // the example above that is 3.
        return st.bindInt(i, person.GetID());
    }));
}

bool CPersonKadDataCtrl::Delete(const CKadPerson &person)
{
    return KadStore::Told(
        KadStore::ExecChange(Database, kDeletePerson, [&](Statement &s) { return s.bindInt(1, person.GetID()); }));
}
