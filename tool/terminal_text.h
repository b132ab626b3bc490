// User text made safe to show on a terminal: a design's name or a file name holding a line feed
// or an escape sequence must not split a table row or restyle the terminal.
#pragma once

#include <QString>

namespace marrowick::tool {

/// `text` with every control character (C0, DEL and C1) written as an escape: "\n", "\t", "\r",
/// "\e", or "\xHH"; a backslash stays as it is.
QString TerminalText(const QString& text);

} // namespace marrowick::tool
