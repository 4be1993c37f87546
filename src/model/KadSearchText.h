#pragma once

#include <QString>

// Names compared as a person searching for them types them: without regard
// to case or accents, so "makinen" finds "Mäkinen" and "lukasz" finds
// "Łukasz".
namespace KadSearchText {

// The text in lower case with its accents taken off: letters that
// decompose lose their combining marks; letters that do not (ł, ø, đ, ß,
// æ, œ, ...) become the plain letters a keyboard without them gives.
QString fold(const QString &text);

// Whether folded (already folded) holds the folded query; an empty query is
// found everywhere.
inline bool contains(const QString &folded, const QString &foldedQuery)
{
    return folded.contains(foldedQuery, Qt::CaseSensitive);
}

} // namespace KadSearchText
