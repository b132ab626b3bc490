// Rendering results by their number patterns.
#include "design/format_result.h"
#include "design/read_box_number.h"
#include "design_tests.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

namespace {

// Checks the text FormatResult makes from a value and a number pattern, first through a table of
// values, then under a C locale whose decimal point is a comma. The table shows the pattern rules:
// a 0 is a digit that is written in any case, a # after the point is dropped when its digit is a
// zero, and the places after the point set where the value is rounded. The locale test also covers
// ReadBoxNumber, so that writing and reading agree on the full stop.
class FormatResultTest : public QObject {
    Q_OBJECT

private slots:
    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        // The worked examples of the three patterns.
        QTest::newRow("natural: two places") << 123.8200443 << "##0.00#"
                                             << "123.82";
        QTest::newRow("natural: third place kept") << 113.545956 << "##0.00#"
                                                   << "113.546";
        // Rounds to 0.150; the last place is a # and its zero is dropped, while the 0 before the
        // point is kept.
        QTest::newRow("natural: below one") << 0.1500724 << "##0.00#"
                                            << "0.15";
        QTest::newRow("component: three places") << 35.6043015 << "#0.00#"
                                                 << "35.604";
        // Rounds to 15.000. Only the # place falls away; the two 0 places stay.
        QTest::newRow("component: fixed zeros kept") << 15.0000114 << "#0.00#"
                                                     << "15.00";
        QTest::newRow("component: rounds up") << 1.29973472 << "#0.00#"
                                              << "1.30";
        QTest::newRow("degrees: one place") << 36.8698 << "#00.#"
                                            << "36.9";
        // 5.4526 rounds to 5.5, and the second 0 before the point forces a leading zero.
        QTest::newRow("degrees: leading zero") << 5.4526 << "#00.#"
                                               << "05.5";
        // 44.9963 rounds to 45.0; the only decimal is a # and vanishes, but the point itself
        // stays.
        QTest::newRow("degrees: point without digit") << 44.9963 << "#00.#"
                                                      << "45.";

        // Halves (exact in binary) go away from zero, not to even.
        QTest::newRow("half up at one place") << 2.25 << "#00.#"
                                              << "02.3";
        // Rounding to even would give 1.062.
        QTest::newRow("half up at three places") << 1.0625 << "#0.00#"
                                                 << "1.063";
        QTest::newRow("negative half away from zero") << -2.25 << "#00.#"
                                                      << "-02.3";
        // The next double below 2.25. Rounding must work on the full value: shortened to 15 digits
        // first, it would become 2.25 and then 02.3.
        QTest::newRow("the double just below a half stays") << 2.2499999999999996 << "#00.#"
                                                            << "02.2";
        QTest::newRow("carry into the integer") << 9.9996 << "#0.00#"
                                                << "10.00";
        // 99.96 rounds to 100.0, one digit more than the pattern has places before the point.
        QTest::newRow("carry adds a digit") << 99.96 << "#00.#"
                                            << "100.";

        QTest::newRow("zero") << 0.0 << "#0.00#"
                              << "0.00";
        QTest::newRow("zero, degrees") << 0.0 << "#00.#"
                                       << "00.";
        QTest::newRow("negative") << -35.6043015 << "#0.00#"
                                  << "-35.604";
        // The sign comes from the value, not from the rounded digits.
        QTest::newRow("negative that rounds to zero keeps its sign") << -0.0001 << "#0.00#"
                                                                     << "-0.00";
        // The # places before the point set no upper limit, so longer integers are not cut.
        QTest::newRow("no digit grouping") << 1234567.891 << "##0.00#"
                                           << "1234567.891";
        // 1e20 does not fit a 64-bit integer, so the digits can't be made by way of one.
        QTest::newRow("large value written in full") << 1e20 << "#0.00#"
                                                     << "100000000000000000000.00";
        QTest::newRow("tiny value") << 4e-300 << "##0.00#"
                                    << "0.00";
    }
    void formats() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(marrowick::FormatResult(value, pattern.toStdString())),
                 expected);
    }

    // A Qt program takes the user's locale for the C library, where the decimal point may be a
    // comma: results and readings keep the full stop all the same.
    void keepsTheFullStopInACommaLocale() {
        // Builds its own German locale in a temporary directory, so the test does not depend on
        // which locales the machine has installed.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
        // Looks for the finished locale instead of the exit code, which localedef can also set for
        // mere warnings. The wait is limited to two minutes.
        QVERIFY2(localedef.waitForFinished(120000) && QDir(dir.filePath("de_DE.UTF-8")).exists(),
                 "localedef (Debian's locales) could not make a German locale");
        // glibc searches LOCPATH for locales, so it must be set before setlocale is called.
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        // Copied into a string, because a later setlocale call may overwrite the text returned.
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        // The probe shows that the comma is really in force; without it the test could pass in a
        // locale that still uses the full stop.
        char probe[8] = {};
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        const std::string formatted = marrowick::FormatResult(123.82, marrowick::kPatternNatural);
        const double read = marrowick::ReadBoxNumber("0.707");
        // The locale is restored before any check, since a failing QVERIFY or QCOMPARE leaves the
        // function at once and later tests would run with the comma.
        std::setlocale(LC_NUMERIC, previous.c_str());
        qunsetenv("LOCPATH");

        QVERIFY(commaLocale);
        QCOMPARE(QByteArray(probe), QByteArray("1,5"));
        QCOMPARE(QString::fromStdString(formatted), QStringLiteral("123.82"));
        QCOMPARE(read, 0.707);
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeFormatResultTest() {
    return std::make_unique<FormatResultTest>();
}

#include "test_format_result.moc"
