// A strap's heart-rate notification, byte by byte: every combination of the
// flags the program reads, and notifications too short for their flags.

#include "HeartRateMeasurement.h"

#include "ParamNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One notification and what decoding it must give. For invalid cases only `bytes` and `valid`
// matter, because the test returns before it compares the other fields. `rrRaw` holds intervals in
// the raw 1/1024-second units, before any conversion to milliseconds.
struct DecodeCase {
    const char *what;
    std::vector<unsigned char> bytes;
    bool valid;
    int bpm;
    bool contactSupported;
    bool contactDetected;
    std::optional<int> energy;
    std::vector<int> rrRaw;
};

// Copies exactly `v.size()` bytes into the array, so zero bytes inside a notification are kept as
// they are.
QByteArray bytesOf(const std::vector<unsigned char> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<qsizetype>(v.size()));
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// `NoSkinContact` is expected only when contact is supported and not detected. So the case with
// just the detected bit set must not count as no contact.
TEST_P(Decode, ReadsEveryFlag)
{
    const DecodeCase &c = GetParam();
    const std::optional<HeartRateMeasurement> m = HeartRateMeasurement::Decode(bytesOf(c.bytes));
    ASSERT_EQ(m.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(m->Bpm, c.bpm);
    EXPECT_EQ(m->ContactSupported, c.contactSupported);
    EXPECT_EQ(m->ContactDetected, c.contactDetected);
    EXPECT_EQ(m->NoSkinContact(), c.contactSupported && !c.contactDetected);
    EXPECT_EQ(m->EnergyExpendedKj, c.energy);
    EXPECT_EQ(m->RrRaw, c.rrRaw);
}

// Sets the RR flag with an 8-bit rate of 72, then adds nine intervals, 800 to 808. Each interval
// is stored low byte first: 800 is 0x320, which gives 0x20 then 0x03. The result is 20 bytes in
// all.
std::vector<unsigned char> nineRr()
{
    std::vector<unsigned char> b{0x10, 72};
    for (int i = 0; i < 9; ++i) {
        const int v = 800 + i;
        b.push_back(static_cast<unsigned char>(v & 0xff));
        b.push_back(static_cast<unsigned char>(v >> 8));
    }
    return b;
}

// Each refused case is shorter than its flags require. For example, "sixteen_bit_cut" needs three
// bytes for its 16-bit rate but has two, and "half_an_rr" leaves one byte where an interval needs
// two.
INSTANTIATE_TEST_SUITE_P(
    Notifications, Decode,
    ::testing::Values(
        DecodeCase{"eight_bit", {0x00, 72}, true, 72, false, false, std::nullopt, {}},
        DecodeCase{"eight_bit_top_value", {0x00, 0xff}, true, 255, false, false, std::nullopt, {}},
        DecodeCase{"sixteen_bit", {0x01, 0x2c, 0x01}, true, 300, false, false, std::nullopt, {}},
        DecodeCase{"contact_detected_without_support_bit", {0x02, 80}, true, 80, false, true, std::nullopt, {}},
        DecodeCase{"contact_supported_not_detected", {0x04, 0}, true, 0, true, false, std::nullopt, {}},
        DecodeCase{"contact_supported_and_detected", {0x06, 91}, true, 91, true, true, std::nullopt, {}},
        DecodeCase{"energy_expended", {0x08, 100, 0x34, 0x12}, true, 100, false, false, 0x1234, {}},
        DecodeCase{"rr_flag_without_intervals", {0x10, 60}, true, 60, false, false, std::nullopt, {}},
        DecodeCase{"one_rr", {0x16, 60, 0x00, 0x04}, true, 60, true, true, std::nullopt, {1024}},
        DecodeCase{"everything_sixteen_bit",
                   {0x1f, 0x8c, 0x00, 0x10, 0x00, 0xb6, 0x01, 0xb7, 0x01},
                   true, 140, true, true, 16, {438, 439}},
        DecodeCase{"nine_rr", nineRr(), true, 72, false, false, std::nullopt,
                   {800, 801, 802, 803, 804, 805, 806, 807, 808}},
        DecodeCase{"empty", {}, false, 0, false, false, std::nullopt, {}},
        DecodeCase{"flags_only", {0x00}, false, 0, false, false, std::nullopt, {}},
        DecodeCase{"sixteen_bit_cut", {0x01, 0x2c}, false, 0, false, false, std::nullopt, {}},
        DecodeCase{"energy_cut", {0x08, 100, 0x34}, false, 0, false, false, std::nullopt, {}},
        DecodeCase{"half_an_rr", {0x10, 60, 0x00}, false, 0, false, false, std::nullopt, {}}),
    NameByWhat());

// `RrMs` rounds to the nearest millisecond rather than truncating: a raw 1 is 0.977 ms, which
// becomes 1, and 512 becomes exactly 500.
TEST(DecodeRr, IntervalsInMillisecondsAreRoundedFrom1024ths)
{
    HeartRateMeasurement m;
    m.RrRaw = {1024, 512, 1, 0, 819};
    // 819/1024 s = 799.8 ms
    EXPECT_EQ(m.RrMs(), (std::vector<int>{1000, 500, 1, 0, 800}));
}

} // namespace
