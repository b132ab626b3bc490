// The numbers the program writes for files and for its own readers keep the full stop under a
// locale whose decimal point is a comma (German, Turkish), which a Qt program takes into the C
// library when it starts: the charts' CSV, engineering texts and the checks' sentences.
#include "analysis/design_checks.h"
#include "analysis/engineering_units.h"
#include "charts/chart_data.h"
#include "charts_tests.h"
#include "design/plain_number.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <string>

namespace marrowick::testing {

namespace {

struct Written {
    std::string probe, plain, engineering, csv, check;
};

/// What each writer gives under `locale`, made with localedef in `dir`; empty probe where the
/// locale cannot be made.
Written writtenUnder(const QTemporaryDir& dir, const char* locale, const char* source) {
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {"-i", source, "-f", "UTF-8", dir.filePath(QString::fromLatin1(locale))});
    if (!localedef.waitForFinished(120000))
        return {};
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    Written written;
    if (std::setlocale(LC_ALL, locale)) {
        char probe[8] = {};
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        written.probe = probe;
        written.plain = PlainNumber(2.35);
        written.engineering = analysis::FormatEngineering(2.35e9);
        charts::ChartData chart;
        chart.xColumn = "frequency_hz";
        chart.yColumn[0] = "gain_db";
        chart.curves.push_back({"gain", charts::CurveSource::Exact, 0, {0.5}, {-1.25}});
        written.csv = charts::ChartCsv(chart);
        analysis::CheckInputs inputs;
        inputs.fitted = FilterParts{false, 1e-9, 1e-8, 1e3};
        inputs.referenceHz = 1e6;
        inputs.crossoverHz = 2e4;
        inputs.phaseMarginDeg = 12.5;
        for (const analysis::DesignCheck& check : analysis::DesignChecks(inputs))
            written.check += check.message + '\n';
    }
    std::setlocale(LC_ALL, previous.c_str());
    qunsetenv("LOCPATH");
    return written;
}

class LocaleNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void keepTheFullStopInACommaLocale_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("German") << QByteArray("de_DE.UTF-8") << QByteArray("de_DE");
        QTest::newRow("Turkish") << QByteArray("tr_TR.UTF-8") << QByteArray("tr_TR");
    }

    void keepTheFullStopInACommaLocale() {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, source);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Written written = writtenUnder(dir, locale.constData(), source.constData());
        QVERIFY2(written.probe == "1,5", "localedef (Debian's locales) made no comma locale");
        QCOMPARE(QString::fromStdString(written.plain), QStringLiteral("2.35"));
        QCOMPARE(QString::fromStdString(written.engineering), QStringLiteral("2.35G"));
        QVERIFY2(written.csv.find("gain,0.5,-1.25") != std::string::npos, written.csv.c_str());
        QVERIFY2(written.check.find("12.5 degrees") != std::string::npos, written.check.c_str());
    }
};

} // namespace

std::unique_ptr<QObject> MakeLocaleNumbersTest() {
    return std::make_unique<LocaleNumbersTest>();
}

} // namespace marrowick::testing

#include "test_locale_numbers.moc"
