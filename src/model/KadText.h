#pragma once

#include <QString>
#include <string>

#include <vector>

// Text columns hold 8-bit bytes. The sibling program, a Windows program,
// binds and reads them as Windows-1252 ("ANSI") strings, so that is what this
// program stores whenever the text fits in it (every Western European name
// does); only text Windows-1252 cannot hold (Polish, Cyrillic, ...), which the
// sibling could never have stored, is stored as UTF-8. Bytes read from the
// file are kept as they are; the user interface decodes them, and comparisons
// of names and texts compare the decoded text, so one text in either
// encoding is one text.

namespace KadText {

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString toDisplay(const std::string &bytes);
// What the program stores: Windows-1252 when every character has a byte
// there, otherwise UTF-8. toDisplay gives the text back exactly: the rare
// Windows-1252 byte string that would read as valid UTF-8 ("Ã©") is stored as
// UTF-8 instead.
std::string fromDisplay(const QString &text);
// The Windows-1252 bytes of text; false (out undefined) when a character
// has none.
bool toWindows1252(const QString &text, std::string &out);

// The stored bytes in one form for comparing: the UTF-8 of the decoded text.
std::string comparable(const std::string &bytes);
// Whether two stored byte strings hold the same text.
bool sameText(const std::string &a, const std::string &b);
// Every byte string a text stored as bytes may be found as in the file: the
// bytes themselves, and the same text in the other encoding when it has one.
std::vector<std::string> storedForms(const std::string &bytes);

// DOS and Windows code pages of old table files (437, 850, 866, 1250, 1252,
// ...): whether the program can decode one, and the decoded text. An unknown
// code page decodes as Windows-1252.
bool isKnownCodePage(int codePage);
QString fromCodePage(const std::string &bytes, int codePage);
// Of the DOS code pages old tables were written in (850, 437, 852, 865,
// 866), the one under which the texts read most like names; 0 when none of
// them can be decoded here. See the scoring in KadText.cpp.
int likelyDosCodePage(const std::vector<std::string> &texts);

bool isValidUtf8(const std::string &bytes);

// The longest text trees, lists and the status bar show in one line; laying
// out a text of megabytes would freeze the window at every repaint.
inline constexpr int ViewChars = 256;
// text, or its first characters and an ellipsis when it is longer than
// ViewChars. Only the view is cut; the stored text stays whole.
QString forView(const QString &text);

// Blanks and control characters around a name do not make it another name:
// the bytes without leading and trailing ones (<= ' ').
std::string trimmed(const std::string &bytes);
QString fromWindows1252(const std::string &bytes);

} // namespace KadText
