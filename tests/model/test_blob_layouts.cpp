// Byte layouts of the test tables' BLOB columns, shared with the sibling
// program: every byte is checked, not just the round trip.
#include "KadBlob.h"

#include <gtest/gtest.h>

#include <cstring>

using KadBlob::Bytes;
using TestParams::TestData;

namespace {

TestData rec(int32_t time, int32_t hr)
{
    TestData r;
    r.Time = time;
    r.HeartRate = hr;
    return r;
}

} // namespace

TEST(TestDataRecord, IsTwentyBytesInFieldOrder)
{
    // Each record is five 4-byte integers with no padding, 20 bytes in all, and the sibling
    // expects the same size and order.
    EXPECT_EQ(sizeof(TestData), 20u);
    EXPECT_EQ(offsetof(TestData, Time), 0u);
    EXPECT_EQ(offsetof(TestData, HeartRate), 4u);
    EXPECT_EQ(offsetof(TestData, Reserved1), 8u);
    EXPECT_EQ(offsetof(TestData, Reserved2), 12u);
    EXPECT_EQ(offsetof(TestData, Reserved3), 16u);
}

// The first record is the latest minute. Its Time of 180 is 0xB4, followed by 135, so the third
// record starts at byte 40 with Time 60 and has its rate 120 at byte 44.
TEST(DataBlob, ThreeMinutesLatestFirstGiveSixtyBytesStartingWith180)
{
    // Built in time order by the test run, stored latest first.
    std::vector<TestData> minutes{rec(180, 135), rec(120, 130), rec(60, 120)};
    const Bytes blob = KadBlob::encodeTestData(minutes);
    ASSERT_EQ(blob.size(), 60u);
    const Bytes firstRecord{0xB4, 0, 0, 0, 135, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 20), firstRecord);
    EXPECT_EQ(blob[40], 60);
    EXPECT_EQ(blob[44], 120);

    const auto back = KadBlob::decodeTestData(blob.data(), blob.size());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Time, 180);
    EXPECT_EQ(back[0].HeartRate, 135);
    EXPECT_EQ(back, minutes);
}

// Each field is written low byte first. 0x01020304 becomes 04 03 02 01, and -2 in two's complement
// becomes FE FF FF FF.
TEST(DataBlob, IntegersAreLittleEndianIncludingNegativeAndReserved)
{
    TestData r;
    r.Time = 0x01020304;
    r.HeartRate = -2;
    r.Reserved1 = 7;
    r.Reserved2 = 0x7FFFFFFF;
    r.Reserved3 = static_cast<int32_t>(0x80000000u);
    const Bytes blob = KadBlob::encodeTestData({r});
    const Bytes expected{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0,
                         0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(blob, expected);
    // Reserved fields written by another program are carried along unchanged.
    const auto back = KadBlob::decodeTestData(blob.data(), blob.size());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], r);
}

struct SizeCase {
    std::size_t bytes;
    std::size_t records;
    std::size_t ints;
};

class BlobSizes : public ::testing::TestWithParam<SizeCase> {};

// Each decoder takes only whole elements. With 25 bytes there is one 20-byte record and six 4-byte
// integers, and the last byte is dropped by both.
TEST_P(BlobSizes, WholeElementsOnlyTrailingBytesIgnored)
{
    const SizeCase c = GetParam();
    Bytes raw(c.bytes);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<unsigned char>(i + 1);
    const auto records = KadBlob::decodeTestData(raw.data(), raw.size());
    const auto ints = KadBlob::decodeInts(raw.data(), raw.size());
    EXPECT_EQ(records.size(), c.records);
    EXPECT_EQ(ints.size(), c.ints);
    if (!records.empty()) {
        // bytes 1, 2, 3, 4 read little-endian
        EXPECT_EQ(records[0].Time, 0x04030201);
    }
    if (!ints.empty()) {
        // For 25 bytes there are six integers, so at is 20. The last integer is made of bytes 21
        // to 24, that is 0x18171615.
        const std::size_t at = 4 * (c.ints - 1); // the last whole integer
        EXPECT_EQ(ints.back(), (at + 1) | (at + 2) << 8 | (at + 3) << 16 | (at + 4) << 24);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlobSizes,
                         ::testing::Values(SizeCase{0, 0, 0}, SizeCase{3, 0, 0}, SizeCase{4, 0, 1},
                                           SizeCase{19, 0, 4}, SizeCase{20, 1, 5}, SizeCase{25, 1, 6},
                                           SizeCase{39, 1, 9}, SizeCase{40, 2, 10}));

TEST(DataBlob, NullColumnReadsAsEmpty)
{
    // A NULL column hands over a null pointer (and a size of 0).
    EXPECT_TRUE(KadBlob::decodeTestData(nullptr, 0).empty());
    EXPECT_TRUE(KadBlob::decodeInts(nullptr, 0).empty());
    // A null pointer gives an empty result even with a nonzero size, so the decoder checks the
    // pointer and not only the length.
    EXPECT_TRUE(KadBlob::decodeTestData(nullptr, 40).empty());
}

TEST(IntBlob, FourBytesPerValueInListOrder)
{
    // 300 is 0x012C, written 2C 01 00 00, and -1 becomes four bytes of 0xFF.
    const std::vector<int32_t> workloads{300, 450, 600, -1};
    const Bytes blob = KadBlob::encodeInts(workloads);
    const Bytes expected{0x2C, 0x01, 0, 0, 0xC2, 0x01, 0, 0, 0x58, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(blob, expected);
    EXPECT_EQ(KadBlob::decodeInts(blob.data(), blob.size()), workloads);
    EXPECT_TRUE(KadBlob::encodeInts({}).empty());
    EXPECT_TRUE(KadBlob::encodeTestData({}).empty());
}

struct LegacyCase {
    std::vector<int32_t> rates;
    bool oneValue;
    std::vector<TestData> expected;
};

class LegacyHeartRates : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyHeartRates, BuildsMinuteRecordsLatestFirst)
{
    const LegacyCase &c = GetParam();
    const Bytes blob = KadBlob::encodeInts(c.rates);
    // The flag starts as the opposite of the expected value, so the test proves the function
    // writes it in every case.
    bool oneValue = !c.oneValue;
    const auto records = KadBlob::buildFromLegacyHeartRates(blob.data(), blob.size(), oneValue);
    EXPECT_EQ(oneValue, c.oneValue);
    EXPECT_EQ(records, c.expected);
}

// The minutes are numbered from the list's order and stored latest first. {110, 125, 133} becomes
// 180/133, 120/125, 60/110, and a single value gives no records but sets the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyHeartRates,
    ::testing::Values(LegacyCase{{}, false, {}},
                      // exactly one value: the old test has no minute data
                      LegacyCase{{140}, true, {}},
                      LegacyCase{{120, 130}, false, {rec(120, 130), rec(60, 120)}},
                      LegacyCase{{110, 125, 133}, false, {rec(180, 133), rec(120, 125), rec(60, 110)}}));
