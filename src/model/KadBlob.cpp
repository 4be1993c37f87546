/*
 * Converts test records and integer lists to and from the little-endian byte strings of the BLOB
 * columns, and turns the old per-minute heart-rate BLOB into records. putInt and getInt are the
 * only places where bytes meet integers, so every layout here shares one byte order. The encoders
 * append fixed-size groups and the decoders step through the buffer in the same sizes, so decoding
 * an encoded list gives the same values back.
 */
#include "KadBlob.h"

#include <algorithm>

namespace {

void putInt(KadBlob::Bytes &out, int32_t value)
{
    // Going through uint32_t keeps the shifts well defined for negative values; -1 becomes the
    // bytes FF FF FF FF.
    const auto u = static_cast<uint32_t>(value);
    out.push_back(static_cast<unsigned char>(u & 0xFFu));
    out.push_back(static_cast<unsigned char>((u >> 8) & 0xFFu));
    out.push_back(static_cast<unsigned char>((u >> 16) & 0xFFu));
    out.push_back(static_cast<unsigned char>((u >> 24) & 0xFFu));
}

// Reads four bytes at p, lowest first; the decoders only pass offsets that lie inside a whole
// group.
int32_t getInt(const unsigned char *p)
{
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                       | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

} // namespace

namespace KadBlob {

Bytes encodeTestData(const std::vector<TestParams::TestData> &records)
{
    Bytes out;
    // Each record takes five 4-byte integers, so 20 bytes.
    out.reserve(records.size() * 20);
    for (const auto &r : records) {
        putInt(out, r.Time);
        putInt(out, r.HeartRate);
        putInt(out, r.Reserved1);
        putInt(out, r.Reserved2);
        putInt(out, r.Reserved3);
    }
    return out;
}

std::vector<TestParams::TestData> decodeTestData(const void *bytes, std::size_t size)
{
    std::vector<TestParams::TestData> out;
    if (!bytes)
        return out;
    const auto *p = static_cast<const unsigned char *>(bytes);
    // A 45-byte buffer gives 2 records; its last 5 bytes are never read.
    const std::size_t count = size / 20;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i, p += 20) {
        TestParams::TestData r;
        r.Time = getInt(p);
        r.HeartRate = getInt(p + 4);
        r.Reserved1 = getInt(p + 8);
        r.Reserved2 = getInt(p + 12);
        r.Reserved3 = getInt(p + 16);
        out.push_back(r);
    }
    return out;
}

Bytes encodeInts(const std::vector<int32_t> &values)
{
    Bytes out;
    out.reserve(values.size() * 4);
    for (const int32_t v : values)
        putInt(out, v);
    return out;
}

std::vector<int32_t> decodeInts(const void *bytes, std::size_t size)
{
    std::vector<int32_t> out;
    if (!bytes)
        return out;
    const auto *p = static_cast<const unsigned char *>(bytes);
    const std::size_t count = size / 4;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i, p += 4)
        out.push_back(getInt(p));
    return out;
}

std::vector<TestParams::TestData> buildFromLegacyHeartRates(const void *bytes, std::size_t size,
                                                            bool &oneValueOnly)
{
    const std::vector<int32_t> rates = decodeInts(bytes, size);
    // The flag depends only on the count of integers: an empty BLOB leaves it false and also gives
    // no records.
    oneValueOnly = rates.size() == 1;
    std::vector<TestParams::TestData> out;
    if (oneValueOnly)
        return out;
    out.reserve(rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        TestParams::TestData r;
        // The i-th value closes minute i+1, so three rates get the times 60, 120 and 180 seconds
        // before the reversal.
        r.Time = static_cast<int32_t>(60 * i + 60);
        r.HeartRate = rates[i];
        out.push_back(r);
    }
    // Latest first: the three records come out as 180, 120, 60.
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace KadBlob
