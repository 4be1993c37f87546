/*
 * Hands out the window-state file's path only when KadOwnFile::inspect, given MaxBytes, finds it
 * absent or regular; any other state is told once and yields an empty path.
 */
#include "WindowIni.h"

#include "AppPaths.h"
#include "KadOwnFile.h"

namespace WindowIni {

QString usable()
{
    const QString path = AppPaths::windowStateFile();
    const KadOwnFile::Read seen = KadOwnFile::inspect(path, MaxBytes);
    if (seen.state == KadOwnFile::State::Absent || seen.state == KadOwnFile::State::Regular)
        return path;
    KadOwnFile::tellOnce(path, seen.why);
    return {};
}

void written(const QString &path) { KadOwnFile::keepPrivate(path); }

} // namespace WindowIni
