#pragma once

#include <QString>

#include <functional>

// The clipboard behind a seam: the windows put plain text there through
// these functions; tests install a recorder instead of the desktop's
// clipboard.
namespace KadClipboard {

using Handler = std::function<void(const QString &)>;

// Replaces the clipboard's contents with the text (or hands it to the
// installed handler).
void setText(const QString &text);
// Installs a handler; an empty one restores the desktop's clipboard.
void setHandler(Handler handler);

} // namespace KadClipboard
