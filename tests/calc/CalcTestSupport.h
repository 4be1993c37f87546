#pragma once

// Shared fixtures of the calculation tests: the reference tables the data
// files are generated from, a heart-rate factor lookup that behaves like the
// data manager's, and a temporary program directory holding copies of the
// generated data files, and nomograms made by hand from the reference tables.

#include "Astrandcalc.h"
#include "TestEnv.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace calctest {

// The directory of the test executable, where the build put the generated
// data files (not the TestEnv override).
QString builtDataDir();

// A CSV file of data/reference: header cells and rows of cells.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
Csv readReference(const std::string &name);

// The data manager's lookup (LookupFactor) over the given rows
// (maxHr -> {age, factor}): age = -1, factor = -1.0, then the row's values;
// always true.
HrFactorLookup tableLookup(std::map<int, std::pair<int, double>> rows);
// Rows of the default Korvel725HrFactor table used by the tests.
HrFactorLookup defaultTableLookup();
// A lookup whose query cannot run: false, outputs unchanged.
HrFactorLookup failingLookup();

// The nomograms made by hand from astrand-men.csv and astrand-women.csv, and
// the seven heart-rate factors: what the generated files hold.
const AstrandTables &referenceAstrand();

// A TestEnv whose program directory holds copies of the seven generated data
// files.
class DataDirEnv : public TestEnv {
public:
    DataDirEnv();
    // Removes a file from the program directory.
    void remove(const char *name) const;
    // Cuts a file down to `bytes` bytes.
    void truncate(const char *name, qint64 bytes) const;
    // Replaces a file's content.
    void write(const char *name, const QByteArray &content) const;
    QString file(const char *name) const;
};

} // namespace calctest
