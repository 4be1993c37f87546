#include "KadContainerFile.h"

#include "Ckadbasetest.h"
#include "KadRegularFile.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>

namespace KadContainerFile {
namespace {

const QString kFirstLine = QStringLiteral("kad614 test container 1");
// Far more entries than a container holds; a file beyond it is not ours.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

} // namespace

Loaded Read(const QString &path, CKadBDataManager &dm)
{
    Loaded loaded;
    if (!QFileInfo::exists(path))
        return loaded;
    QByteArray bytes;
    if (!KadRegularFile::readAll(path, kMaxBytes, bytes)) {
        loaded.Damage = QStringLiteral("it is not a readable file");
        return loaded;
    }
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != kFirstLine) {
        loaded.Damage = QStringLiteral("its first line is not \"%1\"").arg(kFirstLine);
        return loaded;
    }
    QStringList badLines;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool idOk = false, createdOk = false;
        const std::optional<TestKind> kind =
            f.size() == 3 ? KadTestKinds::FromWord(f[0].toStdString()) : std::nullopt;
        const int id = f.size() == 3 ? f[1].toInt(&idOk) : 0;
        const double created = f.size() == 3 ? QLocale::c().toDouble(f[2], &createdOk) : 0.0;
        if (!kind || !idOk || !createdOk) {
            badLines << QString::number(n + 1);
            continue;
        }
        const CKadBaseTest *test = dm.FindTestOfKind(*kind, id);
        if (!test || test->GetCreated() != created) {
            ++loaded.Dropped;
            continue;
        }
        loaded.Entries.push_back({*kind, id});
    }
    if (!badLines.isEmpty())
        loaded.Damage = QStringLiteral("line %1 cannot be read").arg(badLines.join(QStringLiteral(", ")));
    return loaded;
}

bool Write(const QString &path, const CKadTestContainer &container, CKadBDataManager &dm, QString &why)
{
    QByteArray text = kFirstLine.toUtf8() + '\n';
    for (const CDataReference &r : container.Entries()) {
        const CKadBaseTest *test = r.Test(dm);
        if (!test)
            continue;
        text += QByteArray(KadTestKinds::Of(r.Kind).Word) + ' ' + QByteArray::number(r.ID) + ' '
                + QByteArray::number(test->GetCreated(), 'g', 17) + '\n';
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

QString KeepDamaged(const QString &path)
{
    const QString copy = path + QStringLiteral(".damaged");
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

} // namespace KadContainerFile
