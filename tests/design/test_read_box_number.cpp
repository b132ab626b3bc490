// Reading numbers from box texts.
#include "design/read_box_number.h"
#include "design_tests.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <limits>

namespace {

// Feeds box texts to ReadBoxNumber and compares the numbers it returns. Blanks are skipped
// wherever they stand, the longest valid number at the start counts, and whatever follows is
// ignored. A text without a number gives 0 and one past the double range gives infinity; the input
// checks build on both.
class ReadBoxNumberTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();

        QTest::newRow("integer") << "2500" << 2500.0;
        QTest::newRow("decimal") << "0.707" << 0.707;
        // The blank is dropped before the digits are joined, so the result is 2500 and not 2.
        QTest::newRow("blank joins digits") << "2 500" << 2500.0;
        QTest::newRow("tab and line feed ignored") << "\t1\n2 . 5" << 12.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("minus sign") << "-0.5" << -0.5;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("capital exponent with sign") << "1.5E-3" << 0.0015;
        QTest::newRow("blanks inside exponent") << "1 e - 3" << 0.001;
        // An exponent counts only if digits follow; otherwise the number ends before the e and 7
        // remains.
        QTest::newRow("exponent without digits stops") << "7e" << 7.0;
        QTest::newRow("exponent sign without digits stops") << "7e+x" << 7.0;
        QTest::newRow("digits then letters") << "2ms" << 2.0;
        QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
        // Only the full stop separates decimals, so 1,5 loses its fraction without any error.
        QTest::newRow("comma is no point") << "1,5" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("only blanks") << "   " << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("error marker") << "error!" << 0.0;
        // One sign is allowed; the second is no digit, so no number is found.
        QTest::newRow("double sign") << "--1" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        // Infinity keeps its sign and lets a caller tell an overflow from an ordinary value.
        QTest::newRow("past the double range") << "1e400" << inf;
        QTest::newRow("negative past the range") << "-1e400" << -inf;
        // Too small for a double, it becomes 0 and so looks the same as a typed zero.
        QTest::newRow("below the smallest double") << "1e-400" << 0.0;
        // The exponent itself is too long for a 64-bit integer, yet the result must still be
        // infinity.
        QTest::newRow("huge exponent digits") << "1e999999999999999999999" << inf;
    }
    void reads() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double actual = marrowick::ReadBoxNumber(text.toStdString());
        // The comparison has to accept equal infinities, whose difference is not a number.
        MARROWICK_COMPARE_CLOSE(actual, expected, 1e-15);
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeReadBoxNumberTest() {
    return std::make_unique<ReadBoxNumberTest>();
}

#include "test_read_box_number.moc"
