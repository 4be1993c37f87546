#pragma once

#include "HeartRateCurve.h"
#include "KadTestKind.h"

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

    // The stored curve; empty when there is none or its bytes are damaged.
    HeartRateCurve Read(TestKind kind, int testId, double created) const;
    // Replaces the test's curve; an empty curve removes it. False (the error
    // shown) when it cannot be written.
    bool Write(TestKind kind, int testId, double created, const HeartRateCurve &curve);
    // Removes the curve of a test (nothing when there is none).
    bool Remove(TestKind kind, int testId, double created);

    // Whether the file has the curve table (a file without it has no curves).
    bool TablePresent() const;

    static std::string Encode(const HeartRateCurve &curve);
    // Nothing for bytes that are not a whole number of points.
    static bool Decode(const unsigned char *bytes, std::size_t size, HeartRateCurve &out);

private:
    CKadDatabase_BDE *Database;
};
