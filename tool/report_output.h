// The tool's standard output: an aligned table, one row a design, or JSON, one object a design.
// Result texts are the window's own, under the window's box names.
#pragma once

#include "document/design_report.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marrowick::tool {

/// The table a row at a time, for lists too long to keep: every design is measured first, then
/// the header and the rows come out aligned as FormatTable aligns them.
/// What decides the table's columns: the designs' filter orders (R3 and C3 with a third or a
/// fourth order, R4 and C4 with a fourth), the series their parts are rounded to (the rounded
/// parts' columns, named by the series when there is one), and whether any runs a tolerance run
/// or the lock simulation (their columns).
struct TableShape {
    bool anySecond = false;
    bool anyThird = false; ///< a design with R3 and C3: of the third order or the fourth
    QList<ESeries> series; ///< each series used once, in the order of the enumeration
    bool anyMonteCarlo = false;
    bool anySimulation = false;
    bool anyFourth = false; ///< a design by margin of the fourth order: R4 and C4
    /// Takes in what `input`'s design adds.
    void include(const document::DesignInput& input);
    void include(const TableShape& other);
};

class TableWriter {
public:
    explicit TableWriter(const TableShape& shape);
    /// `anySecond` and `anyThird`: which filter orders the designs have; with `rounding`, the
    /// rounded parts' columns.
    TableWriter(bool anySecond, bool anyThird, std::optional<ESeries> rounding);
    void measure(const document::DesignReport& report, qsizetype index);
    /// Measures the row and gives its cells as one line to keep, for rowOf once every row is
    /// measured: the cells' UTF-8 between unit separators (no cell holds a control character:
    /// a name's are escaped), and a line feed.
    QByteArray measureAndKeep(const document::DesignReport& report, qsizetype index);
    /// The aligned row of a line measureAndKeep gave, without its line feed.
    QString rowOf(QByteArrayView kept) const;
    /// A table of every column any list may have, measuring its rows' cells alone (not its
    /// header's): the list's rows measured and kept before its columns are known.
    static TableWriter EveryColumn();
    /// Widens the columns to what `every`, an EveryColumn table, measured in them.
    void includeColumns(const TableWriter& every);
    /// The aligned row, in this table's columns, of a line an EveryColumn table's
    /// measureAndKeep gave, without its line feed.
    QString rowOfEvery(QByteArrayView kept) const;
    /// Widens the columns to what `part`, a copy that measured a part of the list, measured: the
    /// parts measured apart and taken in, in any order, are the list measured whole.
    void include(const TableWriter& part);
    QString header() const; ///< two lines: names with units, then the window's boxes
    QString row(const document::DesignReport& report, qsizetype index) const;

private:
    void widen(const QStringList& cells);
    QStringList cells(const document::DesignReport& report, qsizetype index) const;
    QString line(const QStringList& cells) const;

    bool m_anySecond;
    bool m_anyThird;
    bool m_anySeries;
    bool m_anyMonteCarlo;
    bool m_anySimulation;
    bool m_anyFourth;
    QList<QStringList> m_header;
    QList<qsizetype> m_columns; ///< where its columns are among EveryColumn's
    QList<qsizetype> m_widths;
};

QString FormatTable(const QList<document::DesignReport>& reports);

/// The JSON list a design at a time: the start, each object (the first without the comma that
/// separates the others), the end; the three together are FormatJson's text.
QByteArray JsonListStart();
QByteArray JsonListItem(const document::DesignReport& report, bool first);
QByteArray JsonListEnd(bool empty);

/// A list of objects: the inputs, the boxes' texts, every record field in base units, the analysis
/// of the parts (exact, rounded when a series was given, and fitted), the fitted loop's checks,
/// its band ends, its noise (with the bandwidth of least jitter where the report swept it) and,
/// when asked, its tolerance run, its simulated jump (null for a detector it does not apply
/// to) and the margin design beside it.
QByteArray FormatJson(const QList<document::DesignReport>& reports);

} // namespace marrowick::tool
