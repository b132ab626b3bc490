// marrowick-design: the window's designs from the command line.
#pragma once

#include <QIODevice>
#include <QStringList>

namespace marrowick::tool {

/// Runs the tool on `arguments` (the program's name first). Results go to `out`, messages to
/// `err`, progress too when `progress` is set. Returns the exit status: 0, 2 for bad input (and
/// then nothing is written), 1 when a file or standard output cannot be written (and then no
/// exported file is left half written or replaced).
int RunDesignTool(const QStringList& arguments, QIODevice& out, QIODevice& err, bool progress);

} // namespace marrowick::tool
