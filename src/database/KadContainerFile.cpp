/*
 * Reads, writes and keeps aside the test container file. Read gets the bytes through KadOwnFile
 * under a size cap, refuses a file with too many lines or a wrong first line, then splits each
 * later line into kind word, ID and Created. It keeps only entries for which the data manager
 * holds a test of that kind and ID with exactly that Created. Unreadable lines are counted, and up
 * to five are named in Damage. Write rebuilds the whole text from the container, and KeepDamaged
 * saves read bytes, or moves an oversized file, to a name with a .damaged suffix.
 */
#include "KadContainerFile.h"

#include "Ckadbasetest.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"

#include "KadOwnFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace KadContainerFile {
namespace {

const QString kFirstLine = QStringLiteral("kad614 test container 1");
// Far more entries than a comparison takes; a file beyond it is not ours.
constexpr qsizetype kMaxEntries = 100000;
// The longest line is some 40 bytes ("Astrand 2147483647 45412.437511574").
constexpr qint64 kMaxBytes = 64 * (kMaxEntries + 1);
// Line numbers named in the message; the rest are counted.
constexpr qsizetype kLinesNamed = 5;

QString tr(const char *text, int n = -1) { return QCoreApplication::translate("KadContainerFile", text, nullptr, n); }

QString badLinesText(const QStringList &lines, qsizetype total)
{
    const QString named = lines.join(QStringLiteral(", "));
    if (total == 1)
        return tr("line %1 cannot be read").arg(named);
    if (total <= kLinesNamed)
        return tr("lines %1 cannot be read").arg(named);
    return tr("%n lines cannot be read, the first at lines %1", int(std::min<qsizetype>(total, INT_MAX))).arg(named);
}

} // namespace

Loaded Read(const QString &path, CKadBDataManager &dm)
{
    Loaded loaded;
    const KadOwnFile::Read file = KadOwnFile::read(path, kMaxBytes);
    switch (file.state) {
    case KadOwnFile::State::Absent:
        return loaded;
    case KadOwnFile::State::Regular:
        break;
    case KadOwnFile::State::TooLarge:
        loaded.Damage = file.why;
        return loaded;
    case KadOwnFile::State::NotRegular:
    case KadOwnFile::State::Unreadable:
        loaded.Unusable = file.why;
        return loaded;
    }
    loaded.Bytes = file.bytes;
    // Counted before anything is parsed, so a file of junk is refused at once.
    if (file.bytes.count('\n') > kMaxEntries + 1) {
        loaded.Damage = tr("it holds more than %1 entries").arg(kMaxEntries);
        return loaded;
    }
    const QStringList lines = QString::fromUtf8(file.bytes).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != kFirstLine) {
        loaded.Damage = tr("its first line is not \"%1\"").arg(kFirstLine);
        return loaded;
    }
    QStringList badLines;
    qsizetype bad = 0;
    // Index 0 is the header, so n + 1 is the one-based line number shown in messages.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        // Runs of spaces are skipped, and exactly three fields are required. Created is read in
        // the C locale, so '.' is the decimal point whatever the user's locale.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool idOk = false, createdOk = false;
        const std::optional<TestKind> kind =
            f.size() == 3 ? KadTestKinds::FromWord(f[0].toStdString()) : std::nullopt;
        const int id = f.size() == 3 ? f[1].toInt(&idOk) : 0;
        const double created = f.size() == 3 ? QLocale::c().toDouble(f[2], &createdOk) : 0.0;
        if (!kind || !idOk || !createdOk) {
            if (++bad <= kLinesNamed)
                badLines << QString::number(n + 1);
            continue;
        }
        const CKadBaseTest *test = dm.FindTestOfKind(*kind, id);
        // The exact comparison relies on Write printing Created with 17 significant digits, which
        // gives back the same double.
        if (!test || test->GetCreated() != created) {
            // Lines that are well formed but no longer match a stored test are counted here, not
            // reported as damage.
            ++loaded.Dropped;
            continue;
        }
        loaded.Entries.push_back({*kind, id});
    }
    if (bad > 0)
        loaded.Damage = badLinesText(badLines, bad);
    return loaded;
}

bool Write(const QString &path, const CKadTestContainer &container, CKadBDataManager &dm, QString &why)
{
    QByteArray text = kFirstLine.toUtf8() + '\n';
    for (const CDataReference &r : container.Entries()) {
        const CKadBaseTest *test = r.Test(dm);
        // Entries whose test the manager no longer holds are left out of the file without a word.
        if (!test)
            continue;
        text += QByteArray(KadTestKinds::Of(r.Kind).Word) + ' ' + QByteArray::number(r.ID) + ' '
                + QByteArray::number(test->GetCreated(), 'g', 17) + '\n';
    }
    return KadOwnFile::write(path, text, &why);
}

QString KeepDamaged(const QString &path, const QByteArray &bytes)
{
    const QString copy = path + QStringLiteral(".damaged");
    // With bytes, only a copy is written, and a failed write yields an empty name.
    if (!bytes.isEmpty())
        return KadOwnFile::write(copy, bytes, nullptr) ? copy : QString();
    // A file too large to read is moved aside whole, onto nothing but a
    // regular file or no file.
    const KadOwnFile::State there = KadOwnFile::inspect(copy, 0).state;
    // Empty bytes lead to a rename only when the file itself is still too large to read. Any other
    // state of the file, or an odd file under the copy's name, returns an empty string.
    if (KadOwnFile::inspect(path, 0).state != KadOwnFile::State::TooLarge
        || (there != KadOwnFile::State::Absent && there != KadOwnFile::State::TooLarge
            && there != KadOwnFile::State::Regular))
        return {};
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0 ? copy : QString();
}

} // namespace KadContainerFile
