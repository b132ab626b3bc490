// A phase-noise profile pasted from a spreadsheet into the Noise page: the clipboard's lines cut
// into cells, and a row's two cells read as the page reads its rows, offset then level.
#pragma once

#include "analysis/noise_inputs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marrowick::document {

/// The cells of spreadsheet lines (LF or CRLF): a row per line that is not blank, its cells
/// split at tabs, else at semicolons, else at commas, else at spaces, each trimmed. A first line
/// that starts with no number is a heading and is left out.
QList<QStringList> PastedRows(const QString& text);

/// A profile row's offset ("10k", "10 kHz") and level ("-120", "-120 dBc/Hz"); empty where
/// either is no number. Infinities and NaN are read; the noise analysis's inputs refuse them.
std::optional<analysis::NoisePoint> ReadProfileRow(const QString& offset, const QString& level);

/// The texts the page shows for `point`'s offset and level, which read back as the same values
/// for any value typed with up to fifteen digits.
QStringList ProfileRowTexts(const analysis::NoisePoint& point);

} // namespace marrowick::document
