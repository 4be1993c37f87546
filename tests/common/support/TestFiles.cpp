/*
 * Reads and writes whole files through QFile and reads a node's identity with lstat; fileNode
 * returns a default FileNode, with exists false, when lstat fails.
 */
#include "TestFiles.h"

#include <QFile>

#include <sys/stat.h>

std::string readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write also gives false.
    return f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

FileNode fileNode(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_mode, st.st_rdev, st.st_size};
}
