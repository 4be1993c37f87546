#pragma once

#include "KadTestData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Byte layouts of the BLOB columns of the test tables. Both programs read
// and write these columns, so the layout is fixed to the byte: integers are
// little-endian, no header, no count, no separator. The functions do the
// byte order explicitly, so they do not depend on the host.
namespace KadBlob {

using Bytes = std::vector<unsigned char>;

// Data column: every record as 20 bytes, in list order.
Bytes encodeTestData(const std::vector<TestParams::TestData> &records);
// floor(size / 20) records; trailing bytes beyond the last whole record are
// ignored. A null pointer or size 0 gives an empty list.
std::vector<TestParams::TestData> decodeTestData(const void *bytes, std::size_t size);

// WorkloadInfo and BorgScale columns: 4 bytes per integer, in list order.
Bytes encodeInts(const std::vector<int32_t> &values);
// floor(size / 4) integers.
std::vector<int32_t> decodeInts(const void *bytes, std::size_t size);

// The old Paradox table keeps a test's heart rates as 4-byte integers, one
// per minute, in time order. Builds the minute records latest first. Exactly
// one integer means the old test has no minute data: oneValueOnly is set and
// the list is empty. An empty BLOB also gives no records but is not the
// one-value case.
std::vector<TestParams::TestData> buildFromLegacyHeartRates(const void *bytes, std::size_t size,
                                                            bool &oneValueOnly);

} // namespace KadBlob
