#pragma once

#include "HeartRateCurve.h"
#include "KadProblem.h"
#include "KadTestKind.h"

#include <QString>

#include <string>

class CKadDatabase_BDE;

// The heart-rate curve of a guided test run with a strap, in a table of this
// program's own beside the shared test tables (the other program neither
// knows nor needs it). A curve belongs to the test of its kind, ID and
// Created, so a test the other program stores under a reused ID never shows
// a curve that was not its own. The table is made by the first curve
// stored; a file without it has no curves.
//
// Curve BLOB: per second 6 bytes, the test second (int32) and the beats per
// minute (int16), little-endian, in the order of the seconds.
class CKadHrCurveDataCtrl {
public:
    explicit CKadHrCurveDataCtrl(CKadDatabase_BDE *db) : Database(db) {}

    static constexpr const char *TableName = "KadHeartRateCurve";
    static const char *const CreateSql;
    // No test runs longer than four hours; a longer curve is not one of ours.
    static constexpr int MaxSeconds = 4 * 60 * 60;
    static constexpr int MaxBytes = (MaxSeconds + 1) * 6;

    enum class Layout { Absent, Ours, Foreign };
    // Whether the file has the table, and whether it has this program's
    // columns (someone else may have made a table of that name).
    Layout TableLayout() const;

    // The stored curve; empty when there is none, or (with why in *problem)
    // when its bytes are damaged or longer than any test. A table of another
    // layout gives no curves (told once per file).
    HeartRateCurve Read(TestKind kind, int testId, double created, QString *problem = nullptr) const;
    // Replaces the test's curve; an empty curve removes it. The failure is
    // handed back (the caller tells it) when it cannot be written.
    KadStatus Write(TestKind kind, int testId, double created, const HeartRateCurve &curve);
    // Removes the curve of a test (nothing when there is none); the failure
    // is handed back.
    KadStatus Remove(TestKind kind, int testId, double created);

    // Whether the file has the curve table of this program's layout (a file
    // without it has no curves).
    bool TablePresent() const;
    // False, after telling once per file, when the table has another layout:
    // removals and writes of curves then leave it alone and succeed, so the
    // tests themselves are still removed and copied.
    bool Usable() const;

    static std::string Encode(const HeartRateCurve &curve);
    // Nothing for bytes that are not a whole number of points.
    static bool Decode(const unsigned char *bytes, std::size_t size, HeartRateCurve &out);

private:
    // The table's layout, a foreign one told as Usable tells it: one look
    // at the file for a read, removal or write.
    Layout Holding() const;

    CKadDatabase_BDE *Database;
};
