#include "Kadsync.h"

#include "Kadbdatamanager.h"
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

KadMergeResult KadSync::Copy(CKadBDataManager &from, CKadBDataManager &to, const PersonProgress &progress)
{
    CKadManagerMergeSource source(from);
    KadMergeCallbacks cb;
    cb.person = progress;
    return KadMerge::Copy(source, to, cb, KadMergeOrder::TestsWithPerson);
}

bool KadSync::Run(CKadBDataManager &current, CKadBDataManager &target, bool import, bool exportToo,
                  const PersonProgress &progress)
{
    // A file synchronised with itself already holds everything it holds;
    // and a second write transaction on it would only wait for the first.
    std::error_code error;
    if (current.GetDatabase() && target.GetDatabase()
        && std::filesystem::equivalent(current.GetDatabase()->GetPath(), target.GetDatabase()->GetPath(), error))
        return true;
    // A manager that receives nothing needs no transaction.
    CKadWriteBatch currentTx(import ? current.GetDatabase() : nullptr);
    CKadWriteBatch targetTx(exportToo ? target.GetDatabase() : nullptr);
    bool ok = !currentTx.Refused() && !targetTx.Refused();
    // Asked inside the transactions, past which no other program writes: a
    // model in step with its file now receives exactly what the copy writes,
    // so it stays in step instead of being read again afterwards.
    const bool currentInStep = ok && import && current.InStepWithFile();
    const bool targetInStep = ok && exportToo && target.InStepWithFile();
    if (ok && import)
        ok = Copy(target, current, progress).Ok;
    if (ok && exportToo)
        ok = Copy(current, target, progress).Ok;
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
    }
    return ok;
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
