#pragma once

#include <QString>
#include <functional>

class QWidget;

// File dialogs behind a seam: a test answers with a path (or an empty string
// for Cancel) instead of a person picking a file.

namespace FileDialogs {

enum class Kind { OpenFile, SaveFile, Directory };

struct Request {
    Kind kind;
    QString caption;
    QString directory;
    QString filter;
};

using Handler = std::function<QString(const Request &)>;

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

void setHandler(Handler handler);

} // namespace FileDialogs
