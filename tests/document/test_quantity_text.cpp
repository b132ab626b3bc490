// The quantity texts: what the window's figures and status lines show for a value, a missing
// one and a loop that does not settle; and the boxes' numbers, read as typed or pasted and shown
// so that they read back as the values they hold.
#include "analysis/built_loop.h"
#include "document/quantity_text.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using marrowick::kNoValue;

// Checks the text functions in both directions, value to text and text to value. The formatting
// rows call the function while the table is built, so their test only compares two strings. The
// reading rows call ReadTypedQuantity and expect an empty optional for refused text. The last test
// joins the two, formatting a value and reading its text back. This declaration lets an optional
// double be a column of such a table.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Stands for a figure that was computed but has no meaning; the texts must treat it like a missing
// one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the two fields that the lock time rows vary and leaves the others at their defaults.
marrowick::analysis::LoopFigures figures(bool settles, std::optional<double> lockTimeS) {
    marrowick::analysis::LoopFigures f;
    f.settles = settles;
    f.lockTimeS = lockTimeS;
    return f;
}

} // namespace

class TestQuantityText : public QObject {
    Q_OBJECT

private slots:
    // Both columns are finished strings, so a row can call whichever function it likes, with its
    // own arguments.
    void figureTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace marrowick;
        QTest::newRow("hertz") << HertzText(36.71e3) << QStringLiteral("36.71 kHz");
        // The second argument is the number of significant digits: 2.4501 needs five, so six show
        // it whole, without a trailing zero.
        QTest::newRow("hertz to six digits")
            << HertzText(2.4501e9, 6) << QStringLiteral("2.4501 GHz");
        QTest::newRow("no frequency") << HertzText(std::nullopt) << kNoValue;
        QTest::newRow("frequency not a number") << HertzText(kNaN) << kNoValue;
        QTest::newRow("degrees") << DegreesText(42.24) << QStringLiteral("42.2 \u00b0");
        // Here the second argument counts decimals instead: 0.0316 to three of them rounds to
        // 0.032.
        QTest::newRow("degrees to three decimals")
            << DegreesText(0.0316, 3) << QStringLiteral("0.032 \u00b0");
        // Written out with one decimal this would run to over three hundred digits, so the text
        // changes to exponent form.
        QTest::newRow("degrees past the digits a double holds")
            << DegreesText(1e308) << QStringLiteral("1e+308 \u00b0");
        // Fifteen digits before the point still use the fixed form, which places the change of
        // form above this magnitude.
        QTest::newRow("degrees just below them")
            << DegreesText(-999999999999999.0) << QStringLiteral("-999999999999999.0 \u00b0");
        QTest::newRow("no margin") << DegreesText(std::nullopt) << kNoValue;
        QTest::newRow("margin not a number") << DegreesText(kNaN) << kNoValue;
        QTest::newRow("jitter from femtoseconds")
            << JitterText(312.4) << QStringLiteral("312.4 fs");
        // The argument is in femtoseconds, so 1520 is 1.52e-12 s and takes the pico prefix.
        QTest::newRow("jitter of picoseconds") << JitterText(1520) << QStringLiteral("1.52 ps");
        QTest::newRow("microseconds")
            << QuantityText(137.6e-6, QStringLiteral("s")) << QStringLiteral("137.6 \u00b5s");
        QTest::newRow("lock time")
            << LockTimeText(figures(true, 177.9e-6)) << QStringLiteral("177.9 \u00b5s");
        // A loop that settles but has no time shows the missing value mark; the words "does not
        // settle" are kept for settles being false.
        QTest::newRow("settles with no time within the error")
            << LockTimeText(figures(true, std::nullopt)) << kNoValue;
        QTest::newRow("never settles")
            << LockTimeText(figures(false, std::nullopt)) << QStringLiteral("does not settle");
        QTest::newRow("worked-out lock time")
            << LockTimeText(std::optional(1.5e-3)) << QStringLiteral("1.5 ms");
        // This overload gets no settles flag, so an empty optional itself means that the loop does
        // not settle, unlike the row above with figures that settle.
        QTest::newRow("no worked-out lock time")
            << LockTimeText(std::optional<double>()) << QStringLiteral("does not settle");
        QTest::newRow("divide ratio") << NumberText(2500) << QStringLiteral("2500");
        QTest::newRow("six significant digits")
            << NumberText(1.23456789) << QStringLiteral("1.23457");
        // PartUnit takes true for a capacitor and false for a resistor, giving farads or ohms.
        QTest::newRow("capacitor")
            << QuantityText(2.2e-9, PartUnit(true)) << QStringLiteral("2.2 nF");
        QTest::newRow("resistor") << QuantityText(4.7e3, PartUnit(false))
                                  << QStringLiteral("4.7 k\u03a9");
        QTest::newRow("series") << SeriesText(marrowick::ESeries::E192) << QStringLiteral("E192");
    }
    void figureTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void sampledLoop_data() {
        QTest::addColumn<bool>("sampled");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stable") << true << true << QStringLiteral("yes");
        QTest::newRow("unstable") << true << false << QStringLiteral("no");
        // The stable column has no effect in this row, because the test fills in the sampled part
        // only when sampled is true.
        QTest::newRow("not a sampling detector") << false << false << kNoValue;
    }
    void sampledLoop() {
        QFETCH(bool, sampled);
        QFETCH(bool, stable);
        QFETCH(QString, expected);
        marrowick::analysis::LoopFigures f;
        if (sampled) {
            // The optional must hold a value before its stable field can be set; left empty, it
            // stands for a detector that does not sample.
            f.sampled.emplace();
            f.sampled->stable = stable;
        }
        QCOMPARE(marrowick::SampledStableText(f), expected);
    }

    void readTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("prefix") << QStringLiteral("2.45G") << QStringLiteral("Hz")
                                << std::optional(2.45e9);
        QTest::newRow("prefix and unit")
            << QStringLiteral("2.45 GHz") << QStringLiteral("Hz") << std::optional(2.45e9);
        QTest::newRow("white space around")
            << QStringLiteral("  -0.3 V ") << QStringLiteral("V") << std::optional(-0.3);
        // U+2212 is the typographic minus sign, not the ASCII hyphen, and must be read as a sign
        // all the same.
        QTest::newRow("spreadsheet minus")
            << QStringLiteral("\u22120.3") << QStringLiteral("V") << std::optional(-0.3);
        QTest::newRow("level with its unit")
            << QStringLiteral("-150 dBc/Hz") << QStringLiteral("dBc/Hz") << std::optional(-150.0);
        // The prefix marks the decimal point: 4k7 is 4.7 times 1000, or 4700.
        QTest::newRow("prefix for the point")
            << QStringLiteral("4k7") << QStringLiteral("") << std::optional(4700.0);
        // A unit that differs from the box's own makes the whole text unreadable; the number in
        // front of it is not kept.
        QTest::newRow("another unit")
            << QStringLiteral("5 Hz") << QStringLiteral("V") << std::optional<double>();
        QTest::newRow("no number")
            << QStringLiteral("fast") << QStringLiteral("Hz") << std::optional<double>();
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("")
                               << std::optional<double>();
        // White space alone counts as no number, not as zero.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("ns")
                               << std::optional<double>();
    }
    void readTyped() {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> read = marrowick::ReadTypedQuantity(text, unit);
        // Must come before the values are compared: when it fails, the test returns here and an
        // empty optional is never dereferenced.
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*read, *expected);
    }

    // A box is read again whole at each edit, so what it shows must come back as the value: any
    // double without a prefix, a value typed with up to fifteen digits with one, and any other
    // to fifteen digits (the largest doubles too, whose fifteen-digit rounding overflows).
    void boxTextsReadBack_data() {
        QTest::addColumn<double>("value");
        // True demands the exact value back from the prefixed text; false allows a tiny relative
        // error.
        QTest::addColumn<bool>("typed");
        QTest::newRow("gigahertz") << 2.45e9 << true;
        QTest::newRow("fourteen digits") << 1.2345678901234e6 << true;
        QTest::newRow("tenth") << 0.1 << true;
        QTest::newRow("picofarads") << 3.3e-12 << true;
        QTest::newRow("negative") << -226.0 << true;
        // The sum is 0.30000000000000004 as a double. Fifteen digits give 0.3, off by about 2e-16
        // of the value, which is within the bound but not equal.
        QTest::newRow("binary tail") << 0.1 + 0.2 << false;
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << false;
    }
    void boxTextsReadBack() {
        QFETCH(double, value);
        QFETCH(bool, typed);
        const QString plainText = marrowick::TypedNumberText(value);
        const auto plain = marrowick::ReadTypedQuantity(plainText);
        // Compared with == on purpose: the text without a prefix must carry enough digits for any
        // double, so typed makes no difference here.
        QVERIFY2(plain && *plain == value, qPrintable(plainText));
        const QString prefixedText = marrowick::TypedQuantityText(value);
        const auto prefixed = marrowick::ReadTypedQuantity(prefixedText);
        QVERIFY2(prefixed, qPrintable(prefixedText));
        // Relative error is used because the values span many magnitudes. An infinite reading of
        // the largest double would fail this bound too.
        if (typed)
            QVERIFY2(*prefixed == value, qPrintable(prefixedText));
        else
            QVERIFY2(std::fabs(*prefixed / value - 1) < 1e-14, qPrintable(prefixedText));
    }
};

namespace marrowick::testing {
// The caller owns the returned test and knows it only as a QObject, so the class can stay local to
// this source file.
std::unique_ptr<QObject> MakeQuantityTextTest() {
    return std::make_unique<TestQuantityText>();
}
} // namespace marrowick::testing

#include "test_quantity_text.moc"
