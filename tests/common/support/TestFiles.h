#pragma once

#include <QString>
#include <string>

// Whole-file reads and writes for tests that look at the bytes a file holds.

// The file's bytes, or "<missing>" when it cannot be read.
std::string readFile(const QString &path);
// Replaces the file with the bytes; false when it cannot be written.
bool writeFile(const QString &path, const std::string &bytes);
