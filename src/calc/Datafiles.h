#pragma once

// Reading the installation data files that lie beside the executable
// (AppPaths::shippedFile). Every reader needs the whole table: a missing,
// unopenable or short file is a read failure. Longer files are read for as
// many values as the table needs.

#include <cstdint>
#include <string>

namespace DataFiles {

// "Unable to read from data files. Application will be terminated.": what
// the caller tells the user when a table cannot be read.
const std::string &readFailureText();

// Reads count little-endian 4-byte values from the shipped file `name`.
// False when the file is missing, cannot be opened or holds fewer bytes.
bool readFloats(const char *name, float *out, int count);
bool readInt32s(const char *name, std::int32_t *out, int count);

// Reads count whitespace-separated decimal integers (formatted input) from
// the shipped text file `name`. False when the file is missing or cannot be
// opened, or when fewer than count integers can be read from its start.
bool readTextIntegers(const char *name, int *out, int count);

} // namespace DataFiles
