#include "Basekaddatamanager.h"

#include "KadDateTime.h"
#include "KadText.h"
#include "Notify.h"

#include <sqlite3.h>

using KadText::comparable;
using KadText::sameText;
using KadText::trimmed;

namespace {

// Whether the write transaction began; when not, the reason is shown.
bool Began(const KadStore::WriteTransaction &tx, CKadDatabase_BDE *db)
{
    if (!tx.isOpen())
        KadStore::ReportError(db);
    return tx.isOpen();
}

} // namespace

CBaseKadDataManager::~CBaseKadDataManager()
{
    GroupCtrl.reset();
    PersonCtrl.reset();
}

bool CBaseKadDataManager::SetDatabase(CKadDatabase_BDE *db)
{
    ++generation_;
    reloadWanted_ = false;
    stepCounter_.reset();
    stepDataVersion_.reset();
    loadedWhole_ = false;
    DropControllers();
    GroupCtrl.reset();
    PersonCtrl.reset();
    Database = db;
    groupsById_.clear();
    personsById_.clear();
    Groups.clear();
    GroupCursor = Groups.end();
    if (!db || !db->Handle()) {
        LoadAllTests(); // clears what the derived manager keeps
        return false;
    }

    GroupCtrl = std::make_unique<CGroupKadDataCtrl>(db);
    PersonCtrl = std::make_unique<CPersonKadDataCtrl>(db);
    const int leftOutBefore = KadStore::LeftOutRows::Reported();
    // One pass over each table: every group, then every person handed to its
    // group, each in the order the per-group query would give.
    const bool groupsRead = GroupCtrl->LoadGroups(Groups);
    loadedWhole_ = PersonCtrl->LoadAllPersons(Groups) && groupsRead;
    for (CKadGroup &g : Groups) {
        groupsById_.add(g.GetID(), &g);
        IndexMembers(g);
    }
    GroupCursor = Groups.end();
    LoadAllTests();
    // A model that left something of the file out is read again whenever
    // asked to, so that what was left out is told again.
    if (loadedWhole_ && KadStore::LeftOutRows::Reported() == leftOutBefore)
        NoteInStep();
    return true;
}

std::optional<int> CBaseKadDataManager::FileChangeCounter() const
{
    if (!Database || !Database->Handle())
        return std::nullopt;
    return Database->ChangeCounterValue();
}

void CBaseKadDataManager::NoteInStep()
{
    stepCounter_ = FileChangeCounter();
    stepChanges_ = Database && Database->Handle() ? sqlite3_total_changes64(Database->Handle()) : 0;
    stepDataVersion_ = Database ? Database->DataVersion() : std::nullopt;
}

bool CBaseKadDataManager::InStepWithFile()
{
    if (reloadWanted_ || !stepCounter_ || !stepDataVersion_ || !Database || !Database->Handle())
        return false;
    // The data version catches what the counter may miss: a program that
    // writes without counting.
    return sqlite3_total_changes64(Database->Handle()) == stepChanges_ && FileChangeCounter() == stepCounter_
           && Database->DataVersion() == stepDataVersion_;
}

bool CBaseKadDataManager::ReadAgain()
{
    if (InStepWithFile()) {
        ++generation_;
        return false;
    }
    SetDatabase(Database);
    return true;
}

void CBaseKadDataManager::IndexMembers(CKadGroup &g)
{
    for (CKadPerson &p : g.GetMembers())
        personsById_.add(p.GetID(), &p);
}

CKadGroup *CBaseKadDataManager::FirstGroup()
{
    GroupCursor = Groups.begin();
    return NextGroup();
}

CKadGroup *CBaseKadDataManager::NextGroup()
{
    if (GroupCursor == Groups.end())
        return nullptr;
    CKadGroup *g = &*GroupCursor;
    ++GroupCursor;
    return g;
}

CKadGroup *CBaseKadDataManager::AddGroup(CKadGroup &g)
{
    if (!GroupCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return nullptr;
    }
    if (!GroupCtrl->Insert(g))
        return nullptr;
    CKadGroup &stored = Groups.emplace_back(g);
    // Members of the copy still point at the caller's record.
    for (CKadPerson &p : stored.GetMembers())
        p.SetGroup(&stored);
    groupsById_.set(stored.GetID(), &stored);
    IndexMembers(stored);
    return &stored;
}

bool CBaseKadDataManager::UpdateGroup(const CKadGroup &g)
{
    if (!GroupCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return false;
    }
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    return StillStored(tx, CGroupKadDataCtrl::TableName, g.GetID(), g.GetCreated()) && GroupCtrl->Update(g)
           && tx.commit();
}

bool CBaseKadDataManager::RemoveGroup(CKadGroup &g)
{
    if (!GroupCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return false;
    }
    const int id = g.GetID();
    CKadGroup *stored = FindGroupById(id);
    CKadGroup &target = stored ? *stored : g;
    // Each member and the group's own row are proven again as they go.
    if (!GroupStillStored(id, g.GetCreated()))
        return false;
    while (CKadPerson *member = target.FirstPerson()) {
        const int memberId = member->GetID();
        if (!RemovePerson(*member))
            return false;
        // Normally gone already; a group record that is not the stored one
        // still holds its copy.
        CKadPerson gone;
        gone.SetID(memberId);
        target.RemovePerson(gone);
    }
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    if (!StillStored(tx, CGroupKadDataCtrl::TableName, id, g.GetCreated()) || !GroupCtrl->Delete(target)
        || !tx.commit())
        return false;
    EraseGroup(id); // target (and g, if it was the stored record) is gone now
    return true;
}

void CBaseKadDataManager::EraseGroup(int id)
{
    groupsById_.erase(id);
    for (auto it = Groups.begin(); it != Groups.end();) {
        if (it->GetID() == id) {
            for (CKadPerson &p : it->GetMembers()) {
                ForgetPerson(&p);
                personsById_.erase(p.GetID());
            }
            if (GroupCursor == it)
                ++GroupCursor;
            it = Groups.erase(it);
        } else {
            ++it;
        }
    }
}

CKadGroup CBaseKadDataManager::GroupFields(const CKadGroup &g)
{
    CKadGroup fields;
    fields.SetID(g.GetID());
    fields.SetName(g.GetName());
    fields.SetContactLastName(g.GetContactLastName());
    fields.SetContactFirstName(g.GetContactFirstName());
    fields.SetContactPhone(g.GetContactPhone());
    fields.SetContactEmail(g.GetContactEmail());
    fields.SetAdditionalInfo(g.GetAdditionalInfo());
    fields.SetCreated(g.GetCreated());
    fields.SetLegacyId(g.GetLegacyId());
    return fields;
}

bool CBaseKadDataManager::AssignGroupFields(int id, const CKadGroup &fields)
{
    CKadGroup *stored = FindGroupById(id);
    if (!stored)
        return false;
    CKadGroup row = GroupFields(fields);
    row.SetID(id);
    if (!UpdateGroup(row))
        return false;
    stored->SetName(row.GetName());
    stored->SetContactLastName(row.GetContactLastName());
    stored->SetContactFirstName(row.GetContactFirstName());
    stored->SetContactPhone(row.GetContactPhone());
    stored->SetContactEmail(row.GetContactEmail());
    stored->SetAdditionalInfo(row.GetAdditionalInfo());
    stored->SetCreated(row.GetCreated());
    return true;
}

bool CBaseKadDataManager::MovePerson(int personId, int targetGroupId, std::optional<double> targetCreated)
{
    CKadPerson *stored = FindPersonById(personId);
    CKadGroup *to = FindGroupById(targetGroupId);
    if (!stored || !to || !stored->GetGroup())
        return false;
    CKadGroup *from = stored->GetGroup();
    CKadPerson row(*stored);
    row.SetGroup(to);
    // The person's row is proven by UpdatePerson inside this transaction.
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    if (!StillStored(tx, CGroupKadDataCtrl::TableName, targetGroupId, targetCreated.value_or(to->GetCreated()))
        || !UpdatePerson(row) || !tx.commit())
        return false;
    auto &members = from->GetMembers();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (&*it == stored) {
            to->GetMembers().splice(to->GetMembers().end(), members, it);
            break;
        }
    }
    stored->SetGroup(to);
    // Neither group's member cursor may point across lists.
    from->FirstPerson();
    to->FirstPerson();
    return true;
}

bool CBaseKadDataManager::RemoveMembers(int groupId, std::vector<int> &removedIds)
{
    const CKadGroup *group = FindGroupById(groupId);
    if (!group)
        return false;
    // The group shown may have been replaced by another under its ID.
    if (!GroupStillStored(groupId, group->GetCreated()))
        return false;
    std::vector<int> memberIds;
    for (const CKadPerson &p : group->GetMembers())
        memberIds.push_back(p.GetID());
    bool all = true;
    for (int id : memberIds) {
        CKadPerson *p = FindPersonById(id);
        if (!p)
            continue;
        if (RemovePerson(*p))
            removedIds.push_back(id);
        else
            all = false;
    }
    return all;
}

CKadPerson *CBaseKadDataManager::AddPerson(CKadPerson &p)
{
    if (!PersonCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return nullptr;
    }
    CKadGroup *group = p.GetGroup() ? FindGroupById(p.GetGroup()->GetID()) : nullptr;
    if (!group) {
        KadStore::ReportError(std::string("The person's group is not in the database."));
        return nullptr;
    }
    p.SetGroup(group);
    // The group must still be in the file when the person's row is written,
    // or the person would be stored under a group that no longer exists.
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return nullptr;
    if (!StillStored(tx, CGroupKadDataCtrl::TableName, group->GetID(), group->GetCreated()))
        return nullptr;
    if (!PersonCtrl->Insert(p) || !tx.commit())
        return nullptr;
    CKadPerson *stored = group->AddPerson(p);
    personsById_.set(stored->GetID(), stored);
    return stored;
}

bool CBaseKadDataManager::UpdatePerson(const CKadPerson &p)
{
    if (!PersonCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return false;
    }
    // The stored record is the row as it was read: only what differs from it
    // is written, so that a field nobody changed keeps its bytes (a NULL the
    // other program left stays NULL) and OK without a change writes nothing.
    const CKadPerson *stored = FindPersonById(p.GetID());
    const bool known = stored && stored->GetCreated() == p.GetCreated();
    if (known && !PersonCtrl->Differs(*stored, p))
        return true;
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    if (!StillStored(tx, CPersonKadDataCtrl::TableName, p.GetID(), p.GetCreated()))
        return false;
    return (known ? PersonCtrl->UpdateChanged(*stored, p) : PersonCtrl->Update(p)) && tx.commit();
}

bool CBaseKadDataManager::RemovePerson(CKadPerson &p)
{
    if (!PersonCtrl) {
        KadStore::ReportError(std::string("No database is open."));
        return false;
    }
    CKadPerson *stored = StoredPerson(&p);
    CKadPerson &target = stored ? *stored : p;
    // Asked before the transaction, whose write lock no message box may hold.
    if (OtherSoftwareKeepsTests(target)) {
        Notify::show("ERROR_REMOVING_PERSON_ABORTED");
        return false;
    }
    // Proven first, in the transaction that removes: the tests removed below
    // are those of the person of p's ID and Created, not of another person
    // the other program stored under the same ID.
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    if (!StillStored(tx, CPersonKadDataCtrl::TableName, p.GetID(), p.GetCreated()))
        return false;
    if (!RemovePersonTests(target)) {
        tx.commit(); // tests removed before the failure stay removed
        Notify::show("ERROR_REMOVING_PERSON_ABORTED");
        return false;
    }
    if (!PersonCtrl->Delete(target)) {
        tx.commit();
        Notify::show("ERROR_UNABLE_TO_REMOVE_PERSON");
        return false;
    }
    if (!tx.commit()) {
        KadStore::ReportError(Database);
        return false;
    }
    if (stored) {
        const int id = stored->GetID();
        CKadGroup *group = stored->GetGroup();
        ForgetPerson(stored);
        personsById_.erase(id);
        // Erases stored (and p, if it was the stored member).
        if (group)
            group->RemovePerson(*stored);
    }
    return true;
}

int CBaseKadDataManager::PersonCount() const
{
    std::size_t n = 0;
    for (const CKadGroup &g : Groups)
        n += g.GetPersonCount();
    return static_cast<int>(n);
}

bool CBaseKadDataManager::FindGroupLike(CKadGroup &g)
{
    for (const CKadGroup &s : Groups) {
        // Texts compare decoded: one name in either stored encoding is one name.
        if (sameText(s.GetName(), g.GetName()) && sameText(s.GetContactLastName(), g.GetContactLastName())
            && sameText(s.GetContactFirstName(), g.GetContactFirstName())
            && sameText(s.GetContactPhone(), g.GetContactPhone())
            && sameText(s.GetContactEmail(), g.GetContactEmail())
            && sameText(s.GetAdditionalInfo(), g.GetAdditionalInfo())) {
            g.SetID(s.GetID());
            return true;
        }
    }
    return false;
}

bool CBaseKadDataManager::FindPersonLike(CKadPerson &p)
{
    if (!p.GetGroup())
        return false;
    const int groupId = p.GetGroup()->GetID();
    const std::string last = comparable(trimmed(p.GetLastName()));
    const std::string first = comparable(trimmed(p.GetFirstName()));
    const QString born = KadDateTime::shortDate(p.GetDateOfBirth());
    bool found = false;
    for (const CKadGroup &g : Groups) {
        if (g.GetID() != groupId)
            continue;
        for (const CKadPerson &m : g.GetMembers()) {
            if (comparable(trimmed(m.GetLastName())) == last && comparable(trimmed(m.GetFirstName())) == first
                && m.GetSex() == p.GetSex()
                && KadDateTime::shortDate(m.GetDateOfBirth()) == born) {
                p.SetID(m.GetID());
                found = true;
                break;
            }
        }
    }
    return found;
}

CKadGroup *CBaseKadDataManager::FindGroupById(int id)
{
    return groupsById_.find(id);
}

CKadPerson *CBaseKadDataManager::FindPersonById(int id)
{
    return personsById_.find(id);
}

bool CBaseKadDataManager::StillStored(KadStore::WriteTransaction &tx, const char *table, int id, double created,
                                      bool *gone)
{
    return KadStore::Told(ProveStored(tx, table, id, created, gone));
}

KadStatus CBaseKadDataManager::ProveStored(KadStore::WriteTransaction &tx, const char *table, int id,
                                           double created, bool *gone)
{
    const KadStore::Change present = KadStore::RowPresent(Database, table, id, created);
    if (gone)
        *gone = present == KadStore::Change::NoRow;
    if (present == KadStore::Change::Done)
        return {};
    const std::string why = Database->LastError();
    tx.rollback();
    if (present == KadStore::Change::NoRow) {
        reloadWanted_ = true;
        return KadProblem{KadStore::ChangedElsewhereText, Notify::Icon::Warning, {}};
    }
    return KadStore::Failure(why);
}

bool CBaseKadDataManager::GroupStillStored(int id, double created)
{
    KadStore::WriteTransaction tx(Database);
    if (!Began(tx, Database))
        return false;
    return StillStored(tx, CGroupKadDataCtrl::TableName, id, created);
}

CKadPerson *CBaseKadDataManager::StoredPerson(const CKadPerson *person)
{
    if (!person)
        return nullptr;
    return FindPersonById(person->GetID());
}
