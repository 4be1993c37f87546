#pragma once

// The test container kept between runs, in a small text file of the
// program's own (AppPaths::testContainerFile()): a first line naming the
// format, then one entry per line, in the container's order:
//
//     kad614 test container 1
//     Astrand 12 45412.437511574
//
// the kind's word, the test's ID and its Created. An ID alone could name
// another test after the other program reused it, or a test of another
// database; an entry counts only while a test of that kind, ID and Created
// is stored.

#include "Testcontainer.h"

#include <QString>

#include <vector>

class CKadBDataManager;

namespace KadContainerFile {

struct Loaded {
    // The entries whose tests the manager holds, in the file's order.
    std::vector<CDataReference> Entries;
    // Entries whose tests no longer exist.
    int Dropped = 0;
    // Empty, or why (part of) the file could not be read; the lines that
    // could be read are in Entries all the same.
    QString Damage;
    // Empty, or what stands under the name instead of a regular file (a
    // link, FIFO, device, directory): nothing was read from it, nothing may
    // be written there.
    QString Unusable;
    // The file as read, for the damaged copy.
    QByteArray Bytes;
};

// Reads the file: only a regular file under the name itself (KadOwnFile),
// of at most 100,000 entries. A missing file is an empty container and no
// damage.
Loaded Read(const QString &path, CKadBDataManager &dm);

// Writes the entries whose tests the manager holds, replacing the file in
// one step where a regular file or nothing stands (KadOwnFile::write).
// False, with why, when it cannot be written; the old file then
// stays as it was.
bool Write(const QString &path, const CKadTestContainer &container, CKadBDataManager &dm, QString &why);

// Keeps a damaged file's bytes (as read) beside it as <file>.damaged before
// the file is written again; a file too large to read is moved there whole.
// Returns the copy's name, or an empty string.
QString KeepDamaged(const QString &path, const QByteArray &bytes);

} // namespace KadContainerFile
