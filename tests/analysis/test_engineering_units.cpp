// Part values read and written with engineering prefixes.
#include "analysis/engineering_units.h"

#include <QTest>

#include <cmath>

using namespace marrowick::analysis;

namespace {

class EngineeringUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("2.2n") << "2.2n" << true << 2.2e-9;
        QTest::newRow("1.8n, not 1.8 times 1e-9") << "1.8n" << true << 1.8e-9;
        QTest::newRow("4k7, the prefix for the point") << "4k7" << true << 4.7e3;
        QTest::newRow("4R7") << "4R7" << true << 4.7;
        QTest::newRow("1.5M") << "1.5M" << true << 1.5e6;
        QTest::newRow("470") << "470" << true << 470.0;
        QTest::newRow("100pF") << "100pF" << true << 100e-12;
        QTest::newRow("10 kohm") << "10 kohm" << true << 10e3;
        QTest::newRow("micro sign") << "3.3\u00b5F" << true << 3.3e-6;
        QTest::newRow("1e-9, an exponent") << "1e-9" << true << 1e-9;
        QTest::newRow("spaces around") << "  22u " << true << 22e-6;
        QTest::newRow("an unknown prefix") << "2.2x" << false << 0.0;
        QTest::newRow("a point and a prefix point") << "4.7k7" << false << 0.0;
        QTest::newRow("a prefix alone") << "k" << false << 0.0;
        QTest::newRow("a space inside 4k7") << "4 k7" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("not finite") << "1e400" << false << 0.0;
    }
    void reading() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto read = ReadEngineering(text.toStdString());
        QCOMPARE(read.has_value(), valid);
        // The decimal written, to the last bit: "1.8n" is 1.8e-9, not 1.8 times 1e-9.
        if (valid)
            QVERIFY2(*read == value, qPrintable(QString::number(*read, 'g', 17)));
    }

    void writing_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.2 nF") << 2.2e-9 << "2.2n";
        QTest::newRow("1.1 kohm") << 1.1e3 << "1.1k";
        QTest::newRow("470 ohm") << 470.0 << "470";
        QTest::newRow("a carry into the next prefix") << 999.7e3 << "1M";
        QTest::newRow("three digits") << 12.345e-12 << "12.3p";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void writing() {
        QFETCH(double, value);
        QFETCH(QString, text);
        const std::string written = FormatEngineering(value);
        QCOMPARE(QString::fromStdString(written), text);
        QCOMPARE(ReadEngineering(written).has_value(), true);
    }
};

} // namespace

QTEST_GUILESS_MAIN(EngineeringUnitsTest)
#include "test_engineering_units.moc"
