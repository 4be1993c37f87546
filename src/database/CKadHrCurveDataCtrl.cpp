#include "CKadHrCurveDataCtrl.h"

#include "KadStore.h"
#include "Kaddatabase.h"

#include <cstdint>

const char *const CKadHrCurveDataCtrl::CreateSql =
    "CREATE TABLE IF NOT EXISTS KadHeartRateCurve (TestKind INTEGER NOT NULL, TestID INTEGER NOT NULL, "
    "TestCreated REAL NOT NULL, Curve BLOB, PRIMARY KEY (TestKind, TestID, TestCreated))";

namespace {

const char *const kRead = "SELECT Curve FROM KadHeartRateCurve WHERE TestKind = ? AND TestID = ? AND TestCreated = ?";
const char *const kDelete = "DELETE FROM KadHeartRateCurve WHERE TestKind = ? AND TestID = ? AND TestCreated = ?";
const char *const kInsert = "INSERT INTO KadHeartRateCurve (TestKind, TestID, TestCreated, Curve) VALUES (?, ?, ?, ?)";
constexpr std::size_t PointBytes = 6;

bool bindKey(KadStore::Statement &s, TestKind kind, int testId, double created)
{
    return s.bindInt(1, KadTestKinds::Of(kind).Code) && s.bindInt(2, testId) && s.bindDouble(3, created);
}

} // namespace

bool CKadHrCurveDataCtrl::TablePresent() const { return Database && Database->TableStatus(TableName) == 0; }

std::string CKadHrCurveDataCtrl::Encode(const HeartRateCurve &curve)
{
    std::string out;
    out.reserve(curve.size() * PointBytes);
    for (const HeartRateCurvePoint &p : curve) {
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
    if (size % PointBytes != 0)
        return false;
    for (std::size_t at = 0; at < size; at += PointBytes) {
        const uint32_t s = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
        const int bpm = bytes[at + 4] | (bytes[at + 5] << 8);
        out.push_back({static_cast<int>(static_cast<int32_t>(s)), bpm});
    }
    return true;
}

HeartRateCurve CKadHrCurveDataCtrl::Read(TestKind kind, int testId, double created) const
{
    HeartRateCurve curve;
    if (!TablePresent())
        return curve;
    KadStore::Statement s(Database, kRead);
    if (!s.ok() || !bindKey(s, kind, testId, created))
        return curve;
    if (s.step() == KadStore::Statement::Step::Row) {
        std::size_t size = 0;
        const unsigned char *bytes = s.columnBlob(0, size);
        if (!bytes || !Decode(bytes, size, curve))
            curve.clear();
    }
    return curve;
}

bool CKadHrCurveDataCtrl::Remove(TestKind kind, int testId, double created)
{
    if (!TablePresent())
        return true;
    return KadStore::ExecChange(Database, kDelete,
                                [&](KadStore::Statement &s) { return bindKey(s, kind, testId, created); });
}

bool CKadHrCurveDataCtrl::Write(TestKind kind, int testId, double created, const HeartRateCurve &curve)
{
    if (curve.empty())
        return Remove(kind, testId, created);
    if (!Database)
        return false;
    // The table, the old curve's removal and the new one together or not at
    // all (a savepoint inside a copy's transaction).
    KadStore::WriteTransaction tx(Database);
    if (!tx.isOpen() || !Database->Exec(CreateSql) || !Remove(kind, testId, created))
        return false;
    const std::string bytes = Encode(curve);
    const bool written = KadStore::ExecChange(Database, kInsert, [&](KadStore::Statement &s) {
        return bindKey(s, kind, testId, created) && s.bindBlob(4, bytes.data(), bytes.size());
    });
    return written && tx.commit();
}
