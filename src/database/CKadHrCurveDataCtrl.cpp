/*
 * Keeps each test's heart-rate curve as one BLOB row in KadHeartRateCurve, keyed by the test
 * kind's code, the test ID and its Created. Encode and Decode turn a curve into six-byte points
 * and back. Read, Remove and Write first ask Holding whether the table exists with the needed
 * columns, and skip a table of another layout after warning once per file. Write replaces a curve
 * by deleting the old row and inserting the new one in one write transaction; an empty curve is
 * only removed.
 */
#include "CKadHrCurveDataCtrl.h"

#include "KadStore.h"
#include "Kaddatabase.h"

#include "Notify.h"

#include <QCoreApplication>

#include <cstdint>
#include <set>

// The three-column primary key allows one curve per test; IF NOT EXISTS lets Write run it before
// every store.
const char *const CKadHrCurveDataCtrl::CreateSql =
    "CREATE TABLE IF NOT EXISTS KadHeartRateCurve (TestKind INTEGER NOT NULL, TestID INTEGER NOT NULL, "
    "TestCreated REAL NOT NULL, Curve BLOB, PRIMARY KEY (TestKind, TestID, TestCreated))";

namespace {

// The curve only when it is not longer than any run; its length either way
// (SQLite tells a BLOB's length without reading it).
const char *const kRead = "SELECT CASE WHEN length(Curve) <= ?1 THEN Curve END, length(Curve) FROM KadHeartRateCurve "
                          "WHERE TestKind = ?2 AND TestID = ?3 AND TestCreated = ?4";
const char *const kDelete = "DELETE FROM KadHeartRateCurve WHERE TestKind = ? AND TestID = ? AND TestCreated = ?";
const char *const kInsert = "INSERT INTO KadHeartRateCurve (TestKind, TestID, TestCreated, Curve) VALUES (?, ?, ?, ?)";
// Four bytes of second, then two of bpm, both little-endian.
constexpr std::size_t PointBytes = 6;

// Binds the kind's code, the ID and Created at three positions starting at first; Read starts at 2
// because ?1 there is the byte limit.
bool bindKey(KadStore::Statement &s, TestKind kind, int testId, double created, int first = 1)
{
    return s.bindInt(first, KadTestKinds::Of(kind).Code) && s.bindInt(first + 1, testId)
           && s.bindDouble(first + 2, created);
}

QString tr(const char *text) { return QCoreApplication::translate("CKadHrCurveDataCtrl", text); }

QString fileOf(CKadDatabase_BDE *db) { return QString::fromStdString(db ? db->GetPath() : std::string()); }

} // namespace

CKadHrCurveDataCtrl::Layout CKadHrCurveDataCtrl::TableLayout() const
{
    // Any TableStatus other than 0 is treated as no table.
    if (!Database || Database->TableStatus(TableName) != 0)
        return Layout::Absent;
    // The columns this program reads and writes, by name: a table of that
    // name made by someone else is left alone.
    KadStore::Statement s(Database, "SELECT name FROM pragma_table_info('KadHeartRateCurve')");
    std::set<std::string> columns;
    while (s.ok() && s.step() == KadStore::Statement::Step::Row)
        columns.insert(s.columnText(0));
    // Extra columns are allowed; only a missing one of these four makes the table Foreign.
    for (const char *needed : {"TestKind", "TestID", "TestCreated", "Curve"})
        if (!columns.count(needed))
            return Layout::Foreign;
    return Layout::Ours;
}

bool CKadHrCurveDataCtrl::TablePresent() const { return TableLayout() == Layout::Ours; }

// An absent table still counts as usable because Write creates it.
bool CKadHrCurveDataCtrl::Usable() const { return Holding() != Layout::Foreign; }

CKadHrCurveDataCtrl::Layout CKadHrCurveDataCtrl::Holding() const
{
    const Layout layout = TableLayout();
    if (layout != Layout::Foreign)
        return layout;
    // Once per file in this process: every removal and copy would tell it again.
    static std::set<std::string> told;
    const std::string path = Database->GetPath();
    // The insert's second is true only the first time this path is seen, so the warning appears
    // once per path in the process.
    if (told.insert(path).second)
        Notify::show(tr("The table KadHeartRateCurve in %1 was not made by this program and lacks its columns. "
                        "Heart-rate curves are neither read from it nor stored in it; the tests themselves "
                        "are stored and removed as always.")
                         .arg(fileOf(Database))
                         .toStdString(),
                     Notify::Icon::Warning);
    return layout;
}

std::string CKadHrCurveDataCtrl::Encode(const HeartRateCurve &curve)
{
    std::string out;
    out.reserve(curve.size() * PointBytes);
    for (const HeartRateCurvePoint &p : curve) {
        // Example: second 300 and bpm 150 encode as 2C 01 00 00 96 00.
        const auto s = static_cast<uint32_t>(p.Second);
        const auto b = static_cast<uint16_t>(p.Bpm);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((s >> (8 * i)) & 0xff));
        out.push_back(static_cast<char>(b & 0xff));
        out.push_back(static_cast<char>(b >> 8));
    }
    return out;
}

bool CKadHrCurveDataCtrl::Decode(const unsigned char *bytes, std::size_t size, HeartRateCurve &out)
{
    out.clear();
    // A length that is not a whole number of points, such as 13 bytes, or one over MaxBytes is
    // rejected with an empty curve.
    if (size % PointBytes != 0 || size > std::size_t(MaxBytes))
        return false;
    for (std::size_t at = 0; at < size; at += PointBytes) {
        // The top byte is widened to uint32 before the shift, so a set high bit does not shift
        // into a signed int.
        const uint32_t s = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
        const int bpm = bytes[at + 4] | (bytes[at + 5] << 8);
        // Read as signed: a stored value with the high bit set becomes negative and is rejected.
        const int second = static_cast<int>(static_cast<int32_t>(s));
        if (second < 0 || second > MaxSeconds) {
            out.clear();
            return false;
        }
        out.push_back({second, bpm});
    }
    return true;
}

HeartRateCurve CKadHrCurveDataCtrl::Read(TestKind kind, int testId, double created, QString *problem) const
{
    HeartRateCurve curve;
    if (Holding() != Layout::Ours)
        return curve;
    KadStore::Statement s(Database, kRead);
    if (!s.ok() || !s.bindInt(1, MaxBytes) || !bindKey(s, kind, testId, created, 2))
        return curve;
    // No row means no curve; problem is left untouched.
    if (s.step() != KadStore::Statement::Step::Row)
        return curve;
    std::size_t size = 0;
    const unsigned char *bytes = s.columnBlob(0, size);
    // When the BLOB is over MaxBytes, the query's CASE yields NULL, so the length column tells a
    // too-long curve from a damaged one.
    const bool tooLong = s.columnDouble(1) > MaxBytes;
    if (tooLong || !bytes || !Decode(bytes, size, curve)) {
        curve.clear();
        if (problem)
            *problem = tr("The heart-rate curve stored with the %1 test with ID %2 in %3 %4; it is left out.")
                           .arg(QLatin1String(KadTestKinds::Of(kind).Word))
                           .arg(testId)
                           .arg(fileOf(Database),
                                tooLong ? tr("is longer than the four hours of any test") : tr("is damaged"));
    }
    return curve;
}

KadStatus CKadHrCurveDataCtrl::Remove(TestKind kind, int testId, double created)
{
    // Without this program's table there is nothing to delete, which counts as success.
    if (Holding() != Layout::Ours)
        return {};
    return KadStore::ExecChange(Database, kDelete,
                                [&](KadStore::Statement &s) { return bindKey(s, kind, testId, created); });
}

KadStatus CKadHrCurveDataCtrl::Write(TestKind kind, int testId, double created, const HeartRateCurve &curve)
{
    if (curve.empty())
        return Remove(kind, testId, created);
    if (!Database)
        return KadStore::Failure(Database);
    // A table of another layout is not written to; the test goes on without
    // its curve (told once).
    if (!Usable())
        return {};
    // The table, the old curve's removal and the new one together or not at
    // all (a savepoint inside a copy's transaction).
    KadStore::WriteTransaction tx(Database);
    if (!tx.isOpen() || !Database->Exec(CreateSql))
        return KadStore::Failure(Database);
    // The old row goes first, since the primary key would refuse a second row for the same test.
    if (const KadStatus removed = Remove(kind, testId, created); !removed.ok())
        return removed;
    const std::string bytes = Encode(curve);
    const KadStatus written = KadStore::ExecChange(Database, kInsert, [&](KadStore::Statement &s) {
        return bindKey(s, kind, testId, created) && s.bindBlob(4, bytes.data(), bytes.size());
    });
    if (!written.ok())
        return written;
    if (!tx.commit())
        return KadStore::Failure(Database);
    return {};
}
