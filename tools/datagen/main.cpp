// kad_datagen: writes the seven calculation data files
// from the project's source tables in data/reference.
//
//   kad_datagen <reference dir> <output dir>
//
// Inputs (CSV, first line a header):
//   astrand-men.csv, astrand-women.csv   heart_rate_bpm,<the nine workloads>
//   astrand-hr-factor.csv                max_hr_bpm,factor (seven rows)
//   who-workloads.csv                    sex,weight_class_kg,age_group,level,low_W,high_W
//   fitness-classes.csv                  sex,age_band,t0..t5,origin
// Outputs:
//   menAstrand.bin, womenAstrand.bin     477 little-endian float32, row-major (1908 bytes)
//   heartRateFactorAstrand.bin           7 little-endian float32 (28 bytes)
//   whomenpar.bin, whowomenpar.bin       216 little-endian int32 (864 bytes)
//   Male_class.num, Female_class.num     96 decimal integers, 6 lines of 16
// Every shape and key is checked against the program's own lists
// (src/calc/Tablelayout.h); any mismatch stops the build with a message.

#include "Tablelayout.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// A parsed file: its path (used in every message), its header cells and its data rows. readCsv
// guarantees that each row has as many cells as the header.
struct Csv {
    std::string file;
    Row header;
    std::vector<Row> rows;
};

// Every check ends here. main catches the runtime_error, prints it after the tool's name and
// returns 1.
[[noreturn]] void fail(const std::string &file, const std::string &what)
{
    throw std::runtime_error(file + ": " + what);
}

// getline drops an empty last field, so a trailing comma adds one: "a,b," gives three cells and
// "a,b" gives two. Cells are split at every comma, and quotes have no special meaning.
Row split(const std::string &line)
{
    Row cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

Csv readCsv(const std::string &dir, const std::string &name)
{
    Csv csv{dir + "/" + name, {}, {}};
    // The file is opened in binary mode, so a CRLF line ending keeps its '\r', which the loop
    // strips by hand.
    std::ifstream in(csv.file, std::ios::binary);
    if (!in)
        fail(csv.file, "cannot open");
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are skipped anywhere, even before the header, so the first non-empty line is
        // always the header.
        if (line.empty())
            continue;
        if (first)
            csv.header = split(line);
        else
            csv.rows.push_back(split(line));
        first = false;
    }
    for (std::size_t i = 0; i < csv.rows.size(); ++i)
        if (csv.rows[i].size() != csv.header.size())
            fail(csv.file, "row " + std::to_string(i + 2) + " has " + std::to_string(csv.rows[i].size())
                               + " cells, the header " + std::to_string(csv.header.size()));
    return csv;
}

// Rejects empty text, trailing characters (so "12 " fails) and values out of range for long (errno
// ERANGE). strtol itself accepts leading whitespace and a sign.
long toInt(const Csv &csv, const std::string &text)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0)
        fail(csv.file, "not an integer: '" + text + "'");
    return v;
}

// Uses the same rules as toInt. ERANGE from strtof also rejects values too large for a float.
float toFloat(const Csv &csv, const std::string &text)
{
    errno = 0;
    char *end = nullptr;
    const float v = std::strtof(text.c_str(), &end); // correctly rounded to nearest
    if (text.empty() || *end != '\0' || errno != 0)
        fail(csv.file, "not a number: '" + text + "'");
    return v;
}

// Writes the least significant byte first on any host: 0x01020304 becomes 04 03 02 01.
void putLe32(std::vector<unsigned char> &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The float's bit pattern is copied unchanged and then written in little-endian order.
void putFloat(std::vector<unsigned char> &out, float f)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof bits);
    putLe32(out, bits);
}

// trunc replaces an existing file. If opening fails, the write does nothing and the stream check
// reports "cannot write".
void writeFile(const std::string &dir, const char *name, const std::string &bytes)
{
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        fail(path, "cannot write");
}

void writeFile(const std::string &dir, const char *name, const std::vector<unsigned char> &bytes)
{
    writeFile(dir, name, std::string(bytes.begin(), bytes.end()));
}

// --- Astrand ----------------------------------------------------------------

template <std::size_t N>
std::vector<unsigned char> astrandTable(const Csv &csv, const std::array<int, N> &workloads)
{
    using namespace KadTables;
    // The header must be heart_rate_bpm followed by exactly N workload columns, each equal to the
    // program's workload at that position, so the columns cannot be reordered.
    if (csv.header.size() != N + 1)
        fail(csv.file, "expected heart_rate_bpm and " + std::to_string(N) + " workload columns");
    for (std::size_t c = 0; c < N; ++c)
        if (toInt(csv, csv.header[c + 1]) != workloads[c])
            fail(csv.file, "column " + std::to_string(c) + " is workload " + csv.header[c + 1] + ", the program lists "
                               + std::to_string(workloads[c]));
    // The row count must equal kAstrandRows exactly.
    if (csv.rows.size() != std::size_t(kAstrandRows))
        fail(csv.file, "expected " + std::to_string(kAstrandRows) + " heart-rate rows");
    std::vector<unsigned char> out;
    for (int r = 0; r < kAstrandRows; ++r) {
        const Row &row = csv.rows[std::size_t(r)];
        // Rows must be consecutive heart rates: row r must hold kAstrandFirstHr + r.
        if (toInt(csv, row[0]) != kAstrandFirstHr + r)
            fail(csv.file, "row " + std::to_string(r) + " is heart rate " + row[0] + ", expected "
                               + std::to_string(kAstrandFirstHr + r));
        // Each row's N values are written in turn, so the output is row-major by heart rate.
        for (std::size_t c = 0; c < N; ++c) {
            const float v = toFloat(csv, row[c + 1]);
            // The negated test also rejects NaN, which fails both comparisons. Only values
            // strictly between 0 and 10 pass.
            if (!(v > 0.0f && v < 10.0f))
                fail(csv.file, "implausible VO2max " + row[c + 1]);
            putFloat(out, v);
        }
    }
    return out;
}

std::vector<unsigned char> hrFactorTable(const Csv &csv)
{
    // The file must have exactly two columns and kHrFactorValues rows.
    if (csv.header.size() != 2 || csv.rows.size() != std::size_t(KadTables::kHrFactorValues))
        fail(csv.file, "expected max_hr_bpm,factor and " + std::to_string(KadTables::kHrFactorValues) + " rows");
    std::vector<unsigned char> out;
    for (const Row &row : csv.rows) {
        // The max-heart-rate column only has to be an integer. It is not written, so the output
        // holds just the factors in file order.
        toInt(csv, row[0]);
        putFloat(out, toFloat(csv, row[1]));
    }
    return out;
}

// --- WHO ----------------------------------------------------------------------

int indexOf(const Csv &csv, const std::string &what, long value, const int *list, int n)
{
    // Returns the value's position in list. fail throws, so no return value is needed after the
    // loop.
    for (int i = 0; i < n; ++i)
        if (list[i] == value)
            return i;
    fail(csv.file, "unknown " + what + " " + std::to_string(value));
}

void whoTables(const Csv &csv, std::vector<unsigned char> &menOut, std::vector<unsigned char> &womenOut)
{
    using namespace KadTables;
    // The header has to match these six names exactly, in this order.
    const Row expected{"sex", "weight_class_kg", "age_group", "level", "low_W", "high_W"};
    if (csv.header != expected)
        fail(csv.file, "unexpected header");
    // The labels are in index order, so the row's age-group text picks its position in the output.
    const char *groups[kWhoAgeGroups] = {"<=35", "36-54", ">=55"};

    // -1 marks an empty slot. Lows and highs must be non-negative, so -1 can never come from the
    // data.
    std::vector<long> values[2] = {std::vector<long>(kWhoValues, -1), std::vector<long>(kWhoValues, -1)};
    for (const Row &row : csv.rows) {
        const int sex = row[0] == "M" ? 0 : row[0] == "F" ? 1 : -1;
        if (sex < 0)
            fail(csv.file, "unknown sex '" + row[0] + "'");
        // Men and women have their own weight-class lists, so the same kilogram value can mean a
        // different class index for each sex.
        const auto &weights = sex == 0 ? kWhoMenWeights : kWhoWomenWeights;
        const int weightClass = indexOf(csv, "weight class", toInt(csv, row[1]), weights.data(), kWhoWeightClasses);
        int group = -1;
        for (int g = 0; g < kWhoAgeGroups; ++g)
            if (row[2] == groups[g])
                group = g;
        if (group < 0)
            fail(csv.file, "unknown age group '" + row[2] + "'");
        const long level = toInt(csv, row[3]);
        // The level is 1-based in the file and becomes zero-based for whoValueIndex.
        if (level < 1 || level > kWhoLevels)
            fail(csv.file, "level " + row[3] + " outside 1..3");
        const long low = toInt(csv, row[4]);
        const long high = toInt(csv, row[5]);
        // The low must be at least 0, the high must not be below the low, and the high must fit in
        // 32767.
        if (low < 0 || high < low || high > 32767)
            fail(csv.file, "bad range " + row[4] + "-" + row[5]);
        const int at = whoValueIndex(weightClass, group, int(level - 1));
        // The duplicate test looks only at the low slot. The high always goes into the slot right
        // after it.
        if (values[sex][std::size_t(at)] != -1)
            fail(csv.file, "duplicate row " + row[0] + "," + row[1] + "," + row[2] + "," + row[3]);
        values[sex][std::size_t(at)] = low;
        values[sex][std::size_t(at) + 1] = high;
    }
    // Any slot still at -1 means rows are missing for that sex. Otherwise each value goes out as a
    // little-endian int32 in slot order.
    for (int sex = 0; sex < 2; ++sex) {
        std::vector<unsigned char> &out = sex == 0 ? menOut : womenOut;
        for (long v : values[sex]) {
            if (v < 0)
                fail(csv.file, std::string("missing rows for ") + (sex == 0 ? "M" : "F"));
            putLe32(out, std::uint32_t(v));
        }
    }
}

// --- Fitness classes -------------------------------------------------------------

void classTables(const Csv &csv, std::string &menOut, std::string &womenOut)
{
    using namespace KadTables;
    // The file needs nine columns starting with sex and age_band. The threshold and origin columns
    // are not checked by name.
    if (csv.header.size() != 9 || csv.header[0] != "sex" || csv.header[1] != "age_band")
        fail(csv.file, "unexpected header");
    std::vector<long> table[2] = {std::vector<long>(kClassValues, -1), std::vector<long>(kClassValues, -1)};
    for (const Row &row : csv.rows) {
        const int sex = row[0] == "M" ? 0 : row[0] == "F" ? 1 : -1;
        if (sex < 0)
            fail(csv.file, "unknown sex '" + row[0] + "'");
        int band = -1;
        // A band matches the text from-to built from kAgeBandList: a band from 20 to 29 matches
        // "20-29".
        for (int b = 0; b < kAgeBands; ++b)
            if (row[1] == std::to_string(kAgeBandList[std::size_t(b)].from) + "-"
                              + std::to_string(kAgeBandList[std::size_t(b)].to))
                band = b;
        if (band < 0)
            fail(csv.file, "unknown age band '" + row[1] + "'");
        for (int t = 0; t < kThresholds; ++t) {
            const long v = toInt(csv, row[std::size_t(2 + t)]);
            // Each threshold must be at least the previous one for the same row, which this row
            // has just stored. The first value of a row has nothing to compare with.
            if (t > 0 && v < table[sex][std::size_t((t - 1) * kAgeBands + band)])
                fail(csv.file, "thresholds not ascending for " + row[0] + " " + row[1]);
            if (table[sex][std::size_t(t * kAgeBands + band)] != -1)
                fail(csv.file, "duplicate row " + row[0] + " " + row[1]);
            // The slot t * kAgeBands + band keeps every band's threshold t together.
            table[sex][std::size_t(t * kAgeBands + band)] = v; // threshold-major, as in the file
        }
    }
    // One text line per threshold, with the band values separated by single spaces. The men's
    // lines go to one string and the women's to the other.
    for (int sex = 0; sex < 2; ++sex) {
        std::string &out = sex == 0 ? menOut : womenOut;
        for (int t = 0; t < kThresholds; ++t) {
            for (int b = 0; b < kAgeBands; ++b) {
                const long v = table[sex][std::size_t(t * kAgeBands + b)];
                if (v < 0)
                    fail(csv.file, std::string("missing rows for ") + (sex == 0 ? "M" : "F"));
                if (b)
                    out += ' ';
                out += std::to_string(v);
            }
            out += "\n";
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: kad_datagen <reference dir> <output dir>\n";
        // Exit code 2 means wrong usage, and 1 means a failed check or write.
        return 2;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    try {
        using namespace KadTables;
        // Everything is checked before anything is written.
        const auto men = astrandTable(readCsv(in, "astrand-men.csv"), kMenAstrandWorkloads);
        const auto women = astrandTable(readCsv(in, "astrand-women.csv"), kWomenAstrandWorkloads);
        const auto factors = hrFactorTable(readCsv(in, "astrand-hr-factor.csv"));
        std::vector<unsigned char> whoMen, whoWomen;
        whoTables(readCsv(in, "who-workloads.csv"), whoMen, whoWomen);
        std::string maleClass, femaleClass;
        classTables(readCsv(in, "fitness-classes.csv"), maleClass, femaleClass);

        // Writing starts only after every table has been built and checked. A failed write can
        // still leave the files written before it in place.
        writeFile(out, kMenAstrandFile, men);
        writeFile(out, kWomenAstrandFile, women);
        writeFile(out, kHrFactorAstrandFile, factors);
        writeFile(out, kWhoMenFile, whoMen);
        writeFile(out, kWhoWomenFile, whoWomen);
        writeFile(out, kMaleClassFile, maleClass);
        writeFile(out, kFemaleClassFile, femaleClass);
    } catch (const std::exception &e) {
        std::cerr << "kad_datagen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
