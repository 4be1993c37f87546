/*
 * Keeps the test container's entries in step with the data manager and tells listeners through
 * KadChanges. The add paths compare the container's size before and after, so they signal only
 * when entries were added. A direct add first checks that the test is stored. Removal, clearing
 * and loading always signal. Loading replaces every entry with those read from the file. Saving
 * refuses a path that is not a regular file.
 */
#include "ContainerCommands.h"

#include "KadChanges.h"
#include "KadContainerFile.h"
#include "KadOwnFile.h"
#include "Kadbdatamanager.h"

ContainerCommands::ContainerCommands(CKadBDataManager &dm, KadChanges &changes) : dm_(dm), changes_(changes) {}

bool ContainerCommands::Announce(std::size_t sizeBefore)
{
    // If a group or person has no stored tests, the size stays the same (for example 3 before and
    // 3 after), so nothing is announced and false is returned.
    if (container_.Size() == sizeBefore)
        return false;
    emit changes_.containerChanged();
    return true;
}

void ContainerCommands::AddTestsOfGroup(int groupId)
{
    const std::size_t before = container_.Size();
    container_.AddTestsOfGroup(dm_, dm_.FindGroupById(groupId));
    Announce(before);
}

void ContainerCommands::AddTestsOfPerson(int personId)
{
    const std::size_t before = container_.Size();
    container_.AddTestsOf(dm_, dm_.FindPersonById(personId));
    Announce(before);
}

bool ContainerCommands::AddTest(TestKind kind, int testId)
{
    // Resolving the reference against dm_ keeps tests that are not stored out of the container.
    if (!CDataReference{kind, testId}.Test(dm_))
        return false;
    container_.Add(kind, testId);
    emit changes_.containerChanged();
    return true;
}

void ContainerCommands::RemoveTest(TestKind kind, int testId)
{
    container_.RemoveAllOf(kind, testId);
    emit changes_.containerChanged();
}

void ContainerCommands::Clear()
{
    container_.Clear();
    emit changes_.containerChanged();
}

int ContainerCommands::Prune()
{
    const int gone = container_.Prune(dm_);
    // A prune that removed nothing stays silent, so views are not rebuilt for no change.
    if (gone > 0)
        emit changes_.containerChanged();
    return gone;
}

ContainerCommands::Loaded ContainerCommands::Load(const QString &path)
{
    Loaded out;
    const KadContainerFile::Loaded loaded = KadContainerFile::Read(path, dm_);
    // Clearing first makes the file's entries replace the current ones instead of being added to
    // them.
    container_.Clear();
    for (const CDataReference &r : loaded.Entries)
        container_.Add(r.Kind, r.ID);
    out.Unusable = loaded.Unusable;
    out.Dropped = loaded.Dropped;
    if (!loaded.Damage.isEmpty()) {
        const QString copy = KadContainerFile::KeepDamaged(path, loaded.Bytes);
        QString text = QStringLiteral("The test container's file %1 is damaged: %2.").arg(path, loaded.Damage);
        text += loaded.Entries.empty() ? QStringLiteral("\n\nThe test container starts empty.")
                                       : QStringLiteral("\n\nThe entries that could be read are in the test container.");
        // An empty copy path means no kept copy is mentioned, so the note is left out.
        if (!copy.isEmpty())
            text += QStringLiteral(" The file is kept as %1.").arg(copy);
        out.Problems.add(KadProblem{text.toStdString(), Notify::Icon::Warning, {}});
    }
    // Announced even when the file gave no entries, because the previous entries are gone.
    emit changes_.containerChanged();
    return out;
}

ContainerCommands::Saved ContainerCommands::Save(const QString &path) const
{
    Saved out;
    // What stands there instead of a file was told when the container was
    // read; it is neither written through nor told again.
    if (const KadOwnFile::Read seen = KadOwnFile::inspect(path, 0); seen.state == KadOwnFile::State::NotRegular) {
        out.Unusable = seen.why;
        return out;
    }
    QString why;
    if (!KadContainerFile::Write(path, container_, dm_, why))
        out.Status = KadStatus::Warning(
            QStringLiteral("The test container could not be kept in %1: %2").arg(path, why).toStdString());
    return out;
}
