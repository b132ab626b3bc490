// Design files: plain-text JSON, one design (an object) or a list of them, keyed like the
// command line's options without their dashes: {"damping": 0.707, "lock-time-ms": 0.13762}; the
// analysis's settings under their own keys: "fit", "series", "tolerances", "monte_carlo",
// "noise", "simulate", "simulation", ...; the margin design's under "method", "crossover-khz",
// "phase-margin-deg", "gamma", "t31", "t43" and "margin-order".
#pragma once

#include "document/design_input.h"
#include "document/design_list_scan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace marrowick::document {

/// The version of the design files this program writes, and the latest it reads: an entry may
/// say which it was written in, and one of a later version is refused as written by a newer
/// Marrowick. Version 2 added the margin design ("method", "crossover-khz", ..., "margin-order")
/// and the fourth order's fitted parts; a file of version 1 reads as it did. Version 3 made the
/// charge pump one (the simulation's own pump values are read as pump_settings.h says) and gave
/// the reference profile at 10 MHz by default: an earlier file (or one of no version) without
/// "reference_hz" keeps the profile at the detector's frequency, and the writer always writes it.
inline constexpr int kDesignFormatVersion = 3;
inline constexpr const char* kFormatVersionKey = "format-version";

class DesignListFile;

/// One entry of a list: its text, to be parsed alone, at `offset` in the file; or, in a list
/// parsed whole, its value.
struct DesignEntry {
    QByteArrayView text;
    qsizetype offset = 0;
    QJsonValue value;
};

/// A design file's list. Each design is read from it when it is wanted: a list read from a file
/// is checked once and then its entries are read again, in a bounded buffer, and parsed one at a
/// time, so a long list takes no more memory than a short one; a list given as text (or one the
/// check is unsure of) is parsed whole. A file found changed since its check (its size or its
/// modification time) is not read on: the reader stops with an error.
class DesignList {
public:
    qsizetype size() const;
    /// The design at `index`; empty, with `error` naming the design and the fault, when it is
    /// not one.
    std::optional<DesignInput> at(qsizetype index, QString& error) const;
    /// The entry at `index` as parsed, for DesignOfEntry: for a list read from a file, found from
    /// its start. Qt's JSON classes are reentrant, not thread-safe: the list is read by one
    /// thread at a time, but copies of its entries share the parsed data and may be read on
    /// other threads, each through its own copy.
    QJsonValue entry(qsizetype index) const;

    /// The entries in the list's order, one at a time, by one thread at a time.
    class Reader {
    public:
        /// The next entry, its text valid until the next call; with neither text nor value
        /// after the last, or when the file cannot be read on (error() says why).
        DesignEntry next();
        /// "PATH: the file changed while it was read" once the file was found changed.
        const QString& error() const { return m_error; }

    private:
        friend class DesignList;
        explicit Reader(const DesignList& list);
        bool refill(qsizetype keptFrom);
        bool changed();
        const DesignList* m_list;
        qsizetype m_index = 0; ///< of the next entry
        std::shared_ptr<QFile> m_file;
        QByteArray m_buffer;      ///< the file's text from m_bufferStart
        qint64 m_bufferStart = 0; ///< its offset in the file
        bool m_started = false;   ///< past the list's '['
        ListEntries m_scan;       ///< of the buffer
        QString m_error;
    };
    Reader reader() const;

private:
    friend std::optional<DesignList> ParseDesignList(const QByteArray& text, QString& error);
    friend std::optional<DesignList> ReadDesignList(const QString& path, QString& error);
    QJsonArray m_entries;
    std::shared_ptr<const DesignListFile> m_file; ///< its entries, parsed as they are read
};

/// The design of `entry`, the one at `index` of its list, as DesignList::at gives it: an entry's
/// text that is no JSON after all gives the list's "not JSON" fault, undecorated.
std::optional<DesignInput> DesignOfEntry(const DesignEntry& entry, qsizetype index, QString& error,
                                         const AnalysisSettings& base = {});

/// The design of the entry at `index` of a list, as DesignList::at gives it. Its analysis
/// settings are the entry's over `base` (the command line's).
std::optional<DesignInput> DesignOfEntry(const QJsonValue& entry, qsizetype index, QString& error,
                                         const AnalysisSettings& base = {});

/// The list of a design file's text; empty, with `error` set, when the text is not JSON or
/// lists no design. Its designs are not read yet.
std::optional<DesignList> ParseDesignList(const QByteArray& text, QString& error);

/// The designs of a design file's text; empty, with `error` naming the design and the fault,
/// when it is not such a file.
std::optional<QList<DesignInput>> ParseDesignFile(const QByteArray& text, QString& error);

/// The one design of a design file's text, as the window opens it: empty, with `error` saying
/// why in a sentence for the user, when the text is not JSON, lists more or fewer than one
/// design, or its design cannot be read (a newer format version, an unknown key, a value out of
/// range).
std::optional<DesignInput> ParseSingleDesign(const QByteArray& text, QString& error);

/// The largest design file read: 64 MiB, some 400,000 designs.
inline constexpr qint64 kLargestDesignFile = qint64(64) * 1024 * 1024;

/// The text of the design file at `path`, refusing one larger than kLargestDesignFile before
/// reading it whole; empty, with `error` saying why, when it cannot be read.
std::optional<QByteArray> ReadDesignText(const QString& path, QString& error);

/// The list in the file at `path`, refusing one larger than kLargestDesignFile before reading
/// it: a regular file's checked and then read an entry at a time (DesignList::Reader), a pipe's
/// or a device's read whole and parsed.
std::optional<DesignList> ReadDesignList(const QString& path, QString& error);

} // namespace marrowick::document
