/*
 * Shared helpers for the calculation tests. readReference parses a CSV from the source tree's
 * data/reference into a header and rows of text cells. referenceAstrand builds the expected
 * Astrand nomograms from two of those CSVs and keeps them for later calls. tableLookup and
 * failingLookup build HrFactorLookup closures that stand in for the real factor query. DataDirEnv
 * edits files in a temporary program directory after its constructor has installed the data files,
 * so a test can damage one file before loading.
 */
#include "CalcTestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace calctest {

QString builtDataDir() { return QCoreApplication::applicationDirPath(); }

Csv readReference(const std::string &name)
{
    // KAD_TEST_SOURCE_DIR points into the source tree, so the expected values come from the
    // reference sources and not from the generated files under test.
    const std::string path = std::string(KAD_TEST_SOURCE_DIR) + "/data/reference/" + name;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    Csv csv;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing CR makes CRLF and LF files give the same cells.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are skipped, so a leading blank line never becomes the header.
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        // A plain comma split with no quoting. "a,,b" gives an empty middle cell, but a trailing
        // comma adds no empty last cell because getline fails once nothing is left.
        while (std::getline(cellsIn, cell, ','))
            cells.push_back(cell);
        // The first non-blank line is taken as the header and every later line as a data row.
        if (csv.header.empty())
            csv.header = cells;
        else
            csv.rows.push_back(cells);
    }
    return csv;
}

const AstrandTables &referenceAstrand()
{
    // The static local is filled once, on the first call, by the immediately invoked lambda. A
    // missing reference file throws out of that first call.
    static const AstrandTables tables = [] {
        AstrandTables t;
        const auto fill = [](const char *name, std::array<float, KadTables::kAstrandValues> &table) {
            const Csv csv = readReference(name);
            // Column 0 of each CSV row is skipped, and cells 1..kAstrandColumns go row-major into
            // the table. Rows past kAstrandRows are ignored. at() throws on a short row, and
            // strtof yields 0 for non-numeric text.
            for (std::size_t row = 0; row < csv.rows.size() && row < std::size_t(KadTables::kAstrandRows); ++row)
                for (std::size_t column = 0; column < std::size_t(KadTables::kAstrandColumns); ++column)
                    table[row * KadTables::kAstrandColumns + column] =
                        std::strtof(csv.rows[row].at(column + 1).c_str(), nullptr);
        };
        fill("astrand-men.csv", t.men);
        fill("astrand-women.csv", t.women);
        // The seven factors are literals; DataFilesTest expects the same seven values in
        // heartRateFactorAstrand.bin.
        t.factors = {1.12f, 1.00f, 0.93f, 0.83f, 0.75f, 0.69f, 0.64f};
        return t;
    }();
    return tables;
}

HrFactorLookup tableLookup(std::map<int, std::pair<int, double>> rows)
{
    // The map is moved into the closure, so each lookup owns its rows.
    return [rows = std::move(rows)](int &maxHr, int &age, double &factor) {
        // The -1 sentinels are written before the search. For example, maxHr 150, which is not in
        // the default rows, leaves age -1 and factor -1.0, yet the call still returns true.
        age = -1;
        factor = -1.0;
        const auto it = rows.find(maxHr);
        if (it != rows.end()) {
            maxHr = it->first;
            age = it->second.first;
            factor = it->second.second;
        }
        // True means the query ran, whether or not a row matched.
        return true;
    };
}

HrFactorLookup defaultTableLookup()
{
    // A few rows of the 81 (MaxHR 141..221) written with a new table.
    return tableLookup({{141, {79, 0.58}},
                        {170, {50, 0.75}},
                        {195, {25, 1.00}},
                        {200, {20, 1.03}},
                        {221, {1, 1.13}}});
}

HrFactorLookup failingLookup()
{
    // Leaves all three outputs untouched, so callers see whatever values they passed in.
    return [](int &, int &, double &) { return false; };
}

// Each DataDirEnv starts with the data files installed, so a test damages exactly the one file it
// names.
DataDirEnv::DataDirEnv() { installDataFiles(); }

// Joins programDir() and the name with '/'.
QString DataDirEnv::file(const char *name) const { return programDir() + QLatin1Char('/') + QLatin1String(name); }

// The result of QFile::remove is ignored, so removing an absent file is silent.
void DataDirEnv::remove(const char *name) const { QFile::remove(file(name)); }

void DataDirEnv::truncate(const char *name, qint64 bytes) const { QFile(file(name)).resize(bytes); }

// Replaces the whole content through WriteOnly|Truncate.
void DataDirEnv::write(const char *name, const QByteArray &content) const
{
    // If the open fails, nothing is written and no error is raised.
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace calctest
