// Design files: plain-text JSON, one design (an object) or a list of them, keyed like the
// command line's options without their dashes: {"damping": 0.707, "lock-time-ms": 0.13762}.
#pragma once

#include "tool/design_input.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace marrowick::tool {

/// The designs of a design file's text; empty, with `error` naming the design and the fault,
/// when it is not such a file.
std::optional<QList<DesignInput>> ParseDesignFile(const QByteArray& text, QString& error);

/// The largest design file read: 64 MiB, some 400,000 designs.
inline constexpr qint64 kLargestDesignFile = qint64(64) * 1024 * 1024;

/// Reads and parses the file at `path`, refusing one larger than kLargestDesignFile before
/// reading it whole.
std::optional<QList<DesignInput>> ReadDesignFile(const QString& path, QString& error);

} // namespace marrowick::tool
