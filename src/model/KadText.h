#pragma once

#include <QString>
#include <string>

// Text columns hold 8-bit bytes. Files written by the Windows programs hold
// Windows-1252 text; this program writes UTF-8. The bytes are kept as read;
// only the user interface decodes them.

namespace KadText {

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString toDisplay(const std::string &bytes);
// What the program stores: UTF-8.
std::string fromDisplay(const QString &text);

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
