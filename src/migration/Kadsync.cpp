#include "Kadsync.h"

#include "Kadbdatamanager.h"
#include "Settings.h"

QString KadSync::InfoText(int g, int G, int p, int P)
{
    return QStringLiteral("Groups %1/%2, Persons %3/%4").arg(g).arg(G).arg(p).arg(P);
}

KadMergeResult KadSync::Copy(CKadBDataManager &from, CKadBDataManager &to, const PersonProgress &progress)
{
    CKadManagerMergeSource source(from);
    KadMergeCallbacks cb;
    cb.person = progress;
    return KadMerge::Copy(source, to, cb, KadMergeOrder::TestsWithPerson);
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
