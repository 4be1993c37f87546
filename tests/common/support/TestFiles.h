#pragma once

#include <QString>
#include <string>
#include <sys/types.h>

// Whole-file reads and writes for tests that look at the bytes a file holds.

// The file's bytes, or "<missing>" when it cannot be read.
std::string readFile(const QString &path);
// Replaces the file with the bytes; false when it cannot be written.
bool writeFile(const QString &path, const std::string &bytes);

// What identifies a node (device, inode, type and permissions, the device it
// stands for) and its size, by lstat: nothing is opened or followed, so a
// FIFO, a device or a link is safe to look at.
struct FileNode {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    dev_t rdev = 0;
    off_t size = 0;
    bool operator==(const FileNode &) const = default;
};
FileNode fileNode(const QString &path);
