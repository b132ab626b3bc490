// Numbers far beyond any loop's in the tool's texts: the table and the warnings show the digits a
// double holds, never a fixed form hundreds of digits long; the JSON the shortest digits that read
// back as the same double.
#include "tool/report_output.h"
#include "tool_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <charconv>

namespace marrowick::testing {

namespace {

const QStringList kDesign{"--lock-time-ms", "0.13762"};

/// More digits in a row than a double holds (17).
bool hasMeaninglessDigits(const QString& text) {
    static const QRegularExpression run(QStringLiteral("\\d{18,}"));
    return run.match(text).hasMatch();
}

/// The shortest text that reads back as `value`.
QByteArray shortest(double value) {
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    return QByteArray(text.data(), written.ptr - text.data());
}

class ToolDigitsTest : public QObject {
    Q_OBJECT

private slots:
    void textsShowMeaningfulDigits_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("check"); // the check the extreme value shows in
        QTest::newRow("margin threshold 1e308")
            << (kDesign + QStringList{"--margin-threshold-deg", "1e308"}) << "margin-low";
        QTest::newRow("margin threshold 1e16")
            << (kDesign + QStringList{"--margin-threshold-deg", "1e16"}) << "margin-low";
        QTest::newRow("Kvco 1e300 MHz/V: C2 of 1e290 F, R2 of 1e-295 ohm")
            << (kDesign + QStringList{"--kvco-mhz-per-v", "1e300"}) << "capacitor-large";
        QTest::newRow("Kvco 1e20 MHz/V: C2 of 1e10 F")
            << (kDesign + QStringList{"--kvco-mhz-per-v", "1e20"}) << "capacitor-large";
    }

    void textsShowMeaningfulDigits() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, check);
        QString error;
        const auto report = ReportOfArguments(arguments, error);
        QVERIFY2(report && report->analysis, qPrintable(error));

        const QString table = tool::FormatTable({*report});
        QVERIFY2(!hasMeaninglessDigits(table), qPrintable(table));
        const QString warnings = document::WarningsOf(*report).join('\n');
        QVERIFY2(warnings.contains(check), qPrintable(warnings));
        QVERIFY2(!hasMeaninglessDigits(warnings), qPrintable(warnings));

        const QByteArray text = tool::FormatJson({*report});
        const QJsonArray checks =
            QJsonDocument::fromJson(text).array().at(0).toObject()["checks"].toArray();
        const auto& expected = report->analysis->report.checks;
        QCOMPARE(checks.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < checks.size(); ++i) {
            const QJsonObject json = checks[i].toObject();
            const analysis::DesignCheck& made = expected[std::size_t(i)];
            QVERIFY2(!hasMeaninglessDigits(json["message"].toString()),
                     qPrintable(json["message"].toString()));
            QCOMPARE(json["value"].toDouble(), made.value);
            QCOMPARE(json["threshold"].toDouble(), made.threshold);
            QVERIFY2(text.contains("\"threshold\": " + shortest(made.threshold)),
                     shortest(made.threshold).constData());
        }
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolDigitsTest() {
    return std::make_unique<ToolDigitsTest>();
}

} // namespace marrowick::testing

#include "test_digits.moc"
