// A noise profile pasted from a spreadsheet: the lines cut into cells whatever the separator,
// line ends, blank lines and a heading; the two cells of a row read with their units; and the
// page's own texts for a point read back as that point.
#include "document/pasted_table.h"

#include <QTest>

#include <memory>
#include <optional>

using marrowick::analysis::NoisePoint;

// Lets the expected point, or its absence, be a column of the table. An empty optional stands for
// a row that must be refused.
Q_DECLARE_METATYPE(std::optional<NoisePoint>)

namespace {

using Rows = QList<QStringList>;

} // namespace

class TestPastedTable : public QObject {
    Q_OBJECT

private slots:
    void linesIntoCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("tabs, CRLF") << "1k\t-80\r\n10k\t-105\r\n"
                                    << Rows{{"1k", "-80"}, {"10k", "-105"}};
        // The first line has no number in it and is dropped as a heading. Spaces around a comma do
        // not belong to the cells, so "20M " arrives as "20M".
        QTest::newRow("commas under a heading")
            << "Offset (Hz),dBc/Hz\n2M,-140\n20M , -156" << Rows{{"2M", "-140"}, {"20M", "-156"}};
        QTest::newRow("semicolons with units and spaces in the cells")
            << "3 MHz; -151 dBc/Hz" << Rows{{"3 MHz", "-151 dBc/Hz"}};
        // Spaces separate cells only where no tab, semicolon or comma does; "3 MHz" in the row
        // above stays whole for that reason. A run counts as one separator, and those at the ends
        // of a line make no empty cells.
        QTest::newRow("runs of spaces")
            << "  100   -90  \n1e3 -120" << Rows{{"100", "-90"}, {"1e3", "-120"}};
        // The tab takes precedence, so the semicolon and the comma stay in the second cell as they
        // are.
        QTest::newRow("tabs before semicolons and commas")
            << "1k\t-80;5,6" << Rows{{"1k", "-80;5,6"}};
        // A line holding nothing but spaces and a tab counts as blank too, and does not become a
        // row of empty cells.
        QTest::newRow("blank lines left out") << "\n\n1k\t-80\n \t \n\r\n10k\t-90\n\n"
                                              << Rows{{"1k", "-80"}, {"10k", "-90"}};
        QTest::newRow("a decimal comma stays in its cell between semicolons")
            << "1k;-80\n1,5k;-120,5" << Rows{{"1k", "-80"}, {"1,5k", "-120,5"}};
        // Only the first line may be a heading: junk further down is a row the page refuses.
        QTest::newRow("junk") << "junk\n1k -80\nabc def" << Rows{{"1k", "-80"}, {"abc", "def"}};
        QTest::newRow("a heading alone") << "Offset\tLevel\r\n" << Rows{};
        QTest::newRow("nothing") << "" << Rows{};
    }

    void linesIntoCells() {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(marrowick::document::PastedRows(text), rows);
    }

    void rowRead_data() {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("level");
        QTest::addColumn<std::optional<NoisePoint>>("point");
        QTest::newRow("prefixes") << "10k"
                                  << "-120" << std::optional(NoisePoint{1e4, -120});
        QTest::newRow("units") << "2.45 GHz"
                               << "-90.5 dBc/Hz" << std::optional(NoisePoint{2.45e9, -90.5});
        // The prefix letter stands in for the decimal point, so 4k7 is 4.7e3. The minus is the
        // typographic one, U+2212, not the ASCII hyphen.
        QTest::newRow("the point in the prefix, a spreadsheet's minus")
            << "4k7"
            << "\u2212"
               "100"
            << std::optional(NoisePoint{4.7e3, -100});
        // The cutting into cells keeps "1,5k" together, but the reading refuses it: the user gets
        // no point rather than a guess between 1.5k and 15k.
        QTest::newRow("decimal comma") << "1,5k"
                                       << "-120" << std::optional<NoisePoint>();
        QTest::newRow("no level") << "10k"
                                  << "" << std::optional<NoisePoint>();
        QTest::newRow("a word") << "ten"
                                << "-120" << std::optional<NoisePoint>();
    }

    void rowRead() {
        QFETCH(QString, offset);
        QFETCH(QString, level);
        QFETCH(std::optional<NoisePoint>, point);
        QCOMPARE(marrowick::document::ReadProfileRow(offset, level), point);
    }

    void shownPointsReadBack_data() {
        QTest::addColumn<double>("offsetHz");
        QTest::addColumn<double>("dbcHz");
        QTest::newRow("round") << 1e4 << -120.0;
        // Fifteen significant digits are what a double carries through decimal text without loss,
        // so the shown texts may not round to fewer.
        QTest::newRow("fifteen digits") << 1.23456789012345e6 << -151.123456789012;
        // This value and the one in the next row lie outside the span from milli to tera, where a
        // text with a prefix must still read back as the same number.
        QTest::newRow("below a millihertz") << 2.5e-5 << -3.25e-7;
        QTest::newRow("above a terahertz") << 7.1e14 << 20.0;
    }

    void shownPointsReadBack() {
        QFETCH(double, offsetHz);
        QFETCH(double, dbcHz);
        const NoisePoint point{offsetHz, dbcHz};
        const QStringList texts = marrowick::document::ProfileRowTexts(point);
        // Checked before the texts are indexed, as texts[1] on a shorter list would be out of
        // range. The points are then compared with their own ==, not with QCOMPARE's fuzzy
        // comparison of doubles.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(marrowick::document::ReadProfileRow(texts[0], texts[1]), std::optional(point));
    }
};

namespace marrowick::testing {
// The test class stands at global scope, but this function has to be in marrowick::testing, where
// main.cpp declares it.
std::unique_ptr<QObject> MakePastedTableTest() {
    return std::make_unique<TestPastedTable>();
}
} // namespace marrowick::testing

#include "test_pasted_table.moc"
