// The generated data files: sizes and byte layouts,
// checked against the source tables in data/reference.

#include "CalcTestSupport.h"
#include "Tablelayout.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace calctest;

namespace {

// Reads from the executable's directory, where the build put the files, not from a DataDirEnv
// copy.
QByteArray readBuilt(const char *name)
{
    QFile f(builtDataDir() + QLatin1Char('/') + QLatin1String(name));
    // EXPECT rather than ASSERT: a missing file is reported, readAll then returns an empty array,
    // and the size checks fail next.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Reads 32-bit word `index` at byte 4*index, lowest byte first, so the result does not depend on
// the host's byte order.
std::uint32_t le32(const QByteArray &bytes, int index)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + 4 * index;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

float leFloat(const QByteArray &bytes, int index)
{
    // memcpy reuses the bits as a float without breaking aliasing rules.
    const std::uint32_t bits = le32(bytes, index);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(DataFiles, SizesOfTheBinaryFiles)
{
    // 1908 = 53 rows × 9 columns × 4 bytes, 28 = 7 floats × 4 bytes, and 864 = 12 weight blocks ×
    // 72 bytes.
    const std::pair<const char *, int> sizes[] = {
        {"menAstrand.bin", 1908}, {"womenAstrand.bin", 1908}, {"heartRateFactorAstrand.bin", 28},
        {"whomenpar.bin", 864},   {"whowomenpar.bin", 864},
    };
    for (const auto &[name, size] : sizes)
        EXPECT_EQ(readBuilt(name).size(), size) << name;
}

TEST(DataFiles, AstrandFilesAreRowMajorLittleEndianFloats)
{
    const std::pair<const char *, const char *> files[] = {{"menAstrand.bin", "astrand-men.csv"},
                                                           {"womenAstrand.bin", "astrand-women.csv"}};
    for (const auto &[bin, csvName] : files) {
        const QByteArray bytes = readBuilt(bin);
        ASSERT_EQ(bytes.size(), 1908);
        const Csv csv = readReference(csvName);
        ASSERT_EQ(csv.rows.size(), 53u);
        for (int r = 0; r < 53; ++r) {
            // Column 0 of the CSV is the row label 118 + r, so rows run from 118 to 170.
            ASSERT_EQ(std::atoi(csv.rows[std::size_t(r)][0].c_str()), 118 + r);
            // CSV cells 1..9 of row r must equal the floats at word r*9 + c exactly.
            for (int c = 0; c < 9; ++c)
                ASSERT_EQ(leFloat(bytes, r * 9 + c), std::strtof(csv.rows[std::size_t(r)][std::size_t(c + 1)].c_str(), nullptr))
                    << bin << " row " << r << " column " << c;
        }
    }
    // Spot values: men HR 118 at 300 kpm/min is 2.1 (bytes 66 66 06 40), HR 150
    // at 900 kpm/min (row 32, column 4) is 3.2.
    const QByteArray men = readBuilt("menAstrand.bin");
    // The first four bytes are row 0, column 0.
    EXPECT_EQ(men.left(4), QByteArray::fromHex("66660640"));
    // Row 32 is label 150 (118 + 32).
    EXPECT_EQ(leFloat(men, 32 * 9 + 4), 3.2f);
}

TEST(DataFiles, HeartRateFactorFileHoldsSevenFloats)
{
    const QByteArray bytes = readBuilt("heartRateFactorAstrand.bin");
    ASSERT_EQ(bytes.size(), 28);
    // The same seven literals that referenceAstrand uses.
    const float expected[] = {1.12f, 1.00f, 0.93f, 0.83f, 0.75f, 0.69f, 0.64f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(leFloat(bytes, i), expected[i]) << i;
}

TEST(DataFiles, WhoFilesAreWeightBlocksOfNineRangeRows)
{
    const QByteArray files[2] = {readBuilt("whomenpar.bin"), readBuilt("whowomenpar.bin")};
    const Csv csv = readReference("who-workloads.csv");
    // 216 rows = 2 sexes × 12 weights × 3 age groups × 3 levels.
    ASSERT_EQ(csv.rows.size(), 216u);
    const std::map<std::string, int> groups{{"<=35", 0}, {"36-54", 1}, {">=55", 2}};
    for (const auto &row : csv.rows) {
        // Any sex cell other than "M" is checked against the women's file.
        const int sex = row[0] == "M" ? 0 : 1;
        const auto &weights = sex == 0 ? KadTables::kWhoMenWeights : KadTables::kWhoWomenWeights;
        int block = -1;
        // Finds the block whose weight equals column 1. If a weight appeared twice, the last match
        // would win.
        for (int b = 0; b < 12; ++b)
            if (weights[std::size_t(b)] == std::atoi(row[1].c_str()))
                block = b;
        ASSERT_GE(block, 0) << row[1];
        // The level in the CSV counts from 1.
        const int level = std::atoi(row[3].c_str()) - 1;
        // Byte offset: 72 per weight block, 8 per row (age group x 3 + level).
        const int offset = block * 72 + (groups.at(row[2]) * 3 + level) * 8;
        // For example, block 2, group "36-54" (1) and level 3 give offset 2*72 + (1*3 + 2)*8 =
        // 184, so words 46 and 47 hold columns 4 and 5.
        EXPECT_EQ(le32(files[sex], offset / 4), std::uint32_t(std::atoi(row[4].c_str())));
        EXPECT_EQ(le32(files[sex], offset / 4 + 1), std::uint32_t(std::atoi(row[5].c_str())));
    }
}

TEST(DataFiles, ClassFilesHold96IntegersThresholdMajor)
{
    const Csv csv = readReference("fitness-classes.csv");
    const std::pair<const char *, std::string> files[] = {{"Male_class.num", "M"}, {"Female_class.num", "F"}};
    for (const auto &[name, sex] : files) {
        const QByteArray text = readBuilt(name);
        std::istringstream in(text.toStdString());
        std::vector<int> values;
        int v;
        while (in >> v)
            values.push_back(v);
        // eof is set only when extraction stopped at the end of the text, not at a token that is
        // not an integer.
        EXPECT_TRUE(in.eof()) << name << ": only integers";
        ASSERT_EQ(values.size(), 96u) << name;
        // band counts this sex's rows in CSV order, so the CSV must list the bands from youngest
        // to oldest.
        int band = 0;
        for (const auto &row : csv.rows) {
            if (row[0] != sex)
                continue;
            // Threshold-major: 16 band values for t0, then 16 for t1, and so on, giving index t*16
            // + band.
            for (int t = 0; t < 6; ++t)
                EXPECT_EQ(values[std::size_t(t * 16 + band)], std::atoi(row[std::size_t(2 + t)].c_str()))
                    << name << " band " << band << " threshold " << t;
            ++band;
        }
        // Each sex must have exactly 16 rows in the CSV.
        EXPECT_EQ(band, 16);
    }
}

} // namespace
