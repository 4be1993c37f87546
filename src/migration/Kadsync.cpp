#include "Kadsync.h"

#include "CKadHrCurveDataCtrl.h"

#include "Kadbdatamanager.h"
#include "KadStore.h"
#include "Settings.h"

#include <filesystem>
#include <system_error>

QString KadSync::InfoText(int g, int G, int p, int P)
{
    return QStringLiteral("Groups %1/%2, Persons %3/%4").arg(g).arg(G).arg(p).arg(P);
}

KadSync::TableCounts KadSync::TableCounts::Of(CKadBDataManager &manager)
{
    TableCounts c;
    c.Groups = static_cast<int>(manager.GetGroups().size());
    c.Persons = manager.PersonCount();
    c.Astrand = manager.CountAstrandTests(nullptr);
    c.WHO = manager.CountWHOTests(nullptr);
    c.YMCA = manager.CountYMCATests(nullptr);
    return c;
}

KadSync::TableCounts KadSync::TableCounts::operator-(const TableCounts &before) const
{
    return {Groups - before.Groups, Persons - before.Persons, Astrand - before.Astrand, WHO - before.WHO,
            YMCA - before.YMCA};
}

QString KadSync::SummaryText(const QString &heading, const std::vector<SyncSummaryPart> &parts)
{
    QString text = heading;
    for (const SyncSummaryPart &part : parts) {
        const TableCounts &a = part.Added;
        text += QStringLiteral("\n\nAdded to %1:\nGroups: %2\nPersons: %3\nAstrand tests: %4\nWHO tests: %5\n"
                               "YMCA tests: %6")
                    .arg(part.Database)
                    .arg(a.Groups)
                    .arg(a.Persons)
                    .arg(a.Astrand)
                    .arg(a.WHO)
                    .arg(a.YMCA);
    }
    return text;
}

KadMergeResult KadSync::Copy(CKadBDataManager &from, CKadBDataManager &to, const PersonProgress &progress,
                             TableCounts *added)
{
    CKadManagerMergeSource source(from);
    KadMergeCallbacks cb;
    cb.person = progress;
    const KadMergePlan plan = KadMerge::Plan(source, to);
    const KadMergeResult result = KadMerge::Apply(plan, to, cb, KadMergeOrder::TestsWithPerson);
    if (added && result.Ok)
        *added = TableCounts::Of(plan);
    return result;
}

KadSync::TableCounts KadSync::TableCounts::Of(const KadMergePlan &plan)
{
    TableCounts c;
    c.Groups = plan.NewGroups;
    c.Persons = plan.NewPersons;
    for (const KadMergePlan::GroupStep &g : plan.Groups)
        for (const KadMergePlan::PersonStep &p : g.Persons) {
            c.Astrand += static_cast<int>(p.Tests.astrand.size());
            c.WHO += static_cast<int>(p.Tests.who.size());
            c.YMCA += static_cast<int>(p.Tests.ymca.size());
        }
    return c;
}

namespace {

// A model whose file has changed since it was read (another program wrote
// between the read and the lock) is read again here, inside the transaction
// or the snapshot held on that file, so that the plan is made from what the
// file holds now and nothing the other program wrote is copied twice or
// missed.
bool BringInStep(CKadBDataManager &manager, CKadWriteBatch &tx)
{
    return manager.InStepWithFile() || tx.ReadModelAgain(manager);
}

} // namespace

bool KadSync::Run(CKadBDataManager &current, CKadBDataManager &target, bool import, bool exportToo,
                  const PersonProgress &progress, Added *added)
{
    if (added)
        *added = {};
    // A file synchronised with itself already holds everything it holds;
    // and a second write transaction on it would only wait for the first.
    std::error_code error;
    if (current.GetDatabase() && target.GetDatabase()
        && std::filesystem::equivalent(current.GetDatabase()->GetPath(), target.GetDatabase()->GetPath(), error))
        return true;
    // A curve table of another layout is told now, not while the copy holds
    // the files.
    for (CKadBDataManager *m : {&current, &target})
        if (m->GetDatabase())
            CKadHrCurveDataCtrl(m->GetDatabase()).Usable();
    // A manager that receives nothing needs no transaction; it is read as
    // one snapshot instead, held until the copy is done.
    CKadWriteBatch currentTx(import ? current.GetDatabase() : nullptr);
    CKadWriteBatch targetTx(exportToo ? target.GetDatabase() : nullptr);
    const KadStore::ReadSnapshot currentRead(import ? nullptr : current.GetDatabase());
    const KadStore::ReadSnapshot targetRead(exportToo ? nullptr : target.GetDatabase());
    bool ok = !currentTx.Refused() && !targetTx.Refused();
    if (ok && (!currentRead.ok() || !targetRead.ok())) {
        KadStore::ReportError(currentRead.ok() ? target.GetDatabase() : current.GetDatabase());
        ok = false;
    }
    // Past the locks nobody else writes the receiving files, and nothing
    // reaches the snapshots: what the models hold now stays true until the
    // copy is done.
    ok = ok && BringInStep(current, currentTx) && BringInStep(target, targetTx);
    // A model in step with its file now receives exactly what the copy
    // writes, so it stays in step instead of being read again afterwards.
    const bool currentInStep = ok && import && current.InStepWithFile();
    const bool targetInStep = ok && exportToo && target.InStepWithFile();
    Added counts;
    if (ok && import)
        ok = Copy(target, current, progress, &counts.ToCurrent).Ok;
    if (ok && exportToo)
        ok = Copy(current, target, progress, &counts.ToTarget).Ok;
    // The change counter has its final count before the models note it.
    if (ok)
        ok = currentTx.CountChanges() && targetTx.CountChanges();
    if (ok) {
        if (currentInStep)
            current.KeepInStepAfterCopy();
        if (targetInStep)
            target.KeepInStepAfterCopy();
        ok = currentTx.Finish() && targetTx.Finish();
    }
    if (!ok) {
        // The copies wrote into the transactions held here; their models
        // keep what went in before the failure.
        currentTx.Rollback();
        targetTx.Rollback();
        if (import)
            current.WantReload();
        if (exportToo)
            target.WantReload();
        return false;
    }
    if (added)
        *added = counts;
    return true;
}

CKadRecentTargets CKadRecentTargets::FromSettings()
{
    const Settings &settings = Settings::Instance();
    CKadRecentTargets t;
    for (const std::string &path : settings.GetSyncDBs())
        if (!path.empty())
            t.Entries.push_back(path);
    t.Selected = settings.GetSyncSelection();
    if (t.Selected >= static_cast<int>(t.Entries.size()))
        t.Selected = t.Entries.empty() ? -1 : static_cast<int>(t.Entries.size()) - 1;
    return t;
}

void CKadRecentTargets::ToSettings() const
{
    Settings &settings = Settings::Instance();
    Settings::SyncTargets stored;
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = i < Entries.size() ? Entries[i] : std::string();
    settings.SetSyncDBs(stored);
    settings.SetSyncSelection(Selected);
    settings.Save();
}

void CKadRecentTargets::Add(const std::string &path)
{
    if (static_cast<int>(Entries.size()) >= Capacity)
        Entries.erase(Entries.begin());
    Entries.push_back(path);
    Selected = static_cast<int>(Entries.size()) - 1;
}
