#include "CalcTestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace calctest {

QString builtDataDir() { return QCoreApplication::applicationDirPath(); }

Csv readReference(const std::string &name)
{
    const std::string path = std::string(KAD_TEST_SOURCE_DIR) + "/data/reference/" + name;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    Csv csv;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, ','))
            cells.push_back(cell);
        if (csv.header.empty())
            csv.header = cells;
        else
            csv.rows.push_back(cells);
    }
    return csv;
}

HrFactorLookup tableLookup(std::map<int, std::pair<int, double>> rows)
{
    return [rows = std::move(rows)](int &maxHr, int &age, double &factor) {
        age = -1;
        factor = -1.0;
        const auto it = rows.find(maxHr);
        if (it != rows.end()) {
            maxHr = it->first;
            age = it->second.first;
            factor = it->second.second;
        }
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
    return [](int &, int &, double &) { return false; };
}

DataDirEnv::DataDirEnv() { installDataFiles(); }

QString DataDirEnv::file(const char *name) const { return programDir() + QLatin1Char('/') + QLatin1String(name); }

void DataDirEnv::remove(const char *name) const { QFile::remove(file(name)); }

void DataDirEnv::truncate(const char *name, qint64 bytes) const { QFile(file(name)).resize(bytes); }

void DataDirEnv::write(const char *name, const QByteArray &content) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace calctest
