// The filter designed from crossover and phase margin through the tool: the table's columns of
// the fourth order, the refusals, and the margin design beside a formula design in the report
// and as a warning. (Its figures and the design file that keeps it are the document's tests'.)
#include "tool_run.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

const QStringList kMargin{"--method",           "margin", "--crossover-khz", "20",
                          "--phase-margin-deg", "50"};

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/// The tool's one design from a file holding `text`, as JSON.
ToolRun runFile(const QTemporaryDir& dir, const QByteArray& text, const QStringList& more = {}) {
    const QString path = dir.filePath(QStringLiteral("design.json"));
    if (!writeFile(path, text))
        return {};
    return RunDesignTool(QStringList{"--design", path} + more);
}

class ToolMarginTest : public QObject {
    Q_OBJECT

private slots:
    void tableHasTheFourthOrdersColumnsOnlyWithOne() {
        QTemporaryDir dir;
        const QByteArray list = R"([{"lock-time-ms": 0.2, "order": 3},
            {"method": "margin", "crossover-khz": 20, "phase-margin-deg": 50, "order": 4}])";
        const ToolRun both = runFile(dir, list);
        QVERIFY2(both.status == 0, both.err.constData());
        const QStringList lines = QString::fromUtf8(both.out).split('\n');
        // The cells are right-aligned under their headings.
        const auto cell = [&](int line, const QString& heading) {
            const qsizetype end = lines[0].indexOf(heading) + heading.size();
            return lines[line].left(end).split(' ', Qt::SkipEmptyParts).last();
        };
        QVERIFY2(lines[0].contains("R4 kohm") && lines[0].contains("C4 nF"), qPrintable(lines[0]));
        // The formula design has no R4 and C4; the margin design none of the window's results.
        QCOMPARE(cell(2, "C4 nF"), QStringLiteral("-"));
        QCOMPARE(cell(2, "R4 kohm"), QStringLiteral("-"));
        QVERIFY(cell(3, "C4 nF") != "-");
        QCOMPARE(cell(3, "PM deg"), QStringLiteral("-"));
        QVERIFY(cell(2, "PM deg") != "-");
        QVERIFY(lines[3].contains(" 4th ") && lines[3].contains(" margin "));

        const ToolRun third = RunDesignTool(kMargin + QStringList{"--order", "3"});
        QVERIFY2(third.status == 0, third.err.constData());
        QVERIFY(!third.out.contains("C4") && !third.out.contains("R4"));
    }

    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("file"); // instead of the arguments' design values
        QTest::addColumn<QString>("message");
        const QString fourth = "order 4 is the margin design's alone: give method margin";
        QTest::newRow("order 4 by formula")
            << QStringList{"--order", "4", "--lock-time-ms", "0.2"} << QByteArray() << fourth;
        QTest::newRow("order 4 by formula in a file")
            << QStringList{} << QByteArray(R"({"order": "4", "lock-time-ms": 0.2})") << fourth;
        QTest::newRow("no passive filter")
            << (kMargin.mid(0, 4) + QStringList{"--phase-margin-deg", "80", "--order", "4", "--t31",
                                                "0.9", "--t43", "0.9"})
            << QByteArray()
            << "design 1: No passive fourth-order filter gives a 80-degree margin with these "
               "pole ratios: lower the phase margin or T31 (0.9) or T43 (0.9).";
        QTest::newRow("parts that miss the loop asked for")
            << (kMargin + QStringList{"--order", "3", "--gamma", "1e-20"}) << QByteArray()
            << "design 1: The third-order filter for these inputs is not the loop asked for (a "
               "crossover of 20000 Hz with 50 degrees of margin): analysed from its parts it "
               "crosses 0 dB at 20000 Hz with ";
        QTest::newRow("margin out of range")
            << (kMargin.mid(0, 4) + QStringList{"--phase-margin-deg", "95"}) << QByteArray()
            << "design 1: The phase margin must lie between 0 and 90 degrees.";
        QTest::newRow("no phase margin") << kMargin.mid(0, 4) << QByteArray()
                                         << "the margin design takes its crossover "
                                            "(crossover-khz) and its phase margin";
        QTest::newRow("unknown method")
            << QStringList{"--method", "guess", "--lock-time-ms", "0.2"} << QByteArray()
            << "method \"guess\" is neither formula nor margin";
        QTest::newRow("margin-order by margin")
            << (kMargin + QStringList{"--margin-order", "3"}) << QByteArray()
            << "a design by margin takes its order from order";
        QTest::newRow("crossover not a number in a file")
            << QStringList{} << QByteArray(R"({"lock-time-ms": 0.2, "crossover-khz": "fast",
                              "phase-margin-deg": 50})")
            << "design 1: crossover-khz \"fast\" is not a finite number";
        QTest::newRow("a version 4 file")
            << QStringList{} << QByteArray(R"({"format-version": 4, "lock-time-ms": 0.2})")
            << "it was written by a newer Marrowick (format version 4; this one reads versions "
               "up to 3)";
    }

    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ToolRun run = file.isEmpty() ? RunDesignTool(arguments + QStringList{"--json"})
                                           : runFile(dir, file, {"--json"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    }

    // The report lists the margin design beside in a section of its own.
    void marginDesignBesideIsInTheReport() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        const ToolRun report =
            runFile(dir, R"({"lock-time-ms": 0.13762, "order": 3, "method": "formula",
                "crossover-khz": 20, "phase-margin-deg": 50, "margin-order": "4", "t43": 0.35})",
                    {"--report", pdf});
        QVERIFY2(report.status == 0, report.err.constData());
        QProcess text;
        text.start("pdftotext", {"-raw", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY(pages.contains("Margin design Quantity Value Filter order 4"));
        QVERIFY(pages.contains("Crossover frequency wanted 20 kHz"));
    }

    // A margin design beside that no filter meets leaves the formula design to run, and says so.
    void marginDesignBesideThatNoFilterMeetsIsAWarning() {
        QTemporaryDir dir;
        const ToolRun impossible =
            runFile(dir, R"({"lock-time-ms": 0.2, "crossover-khz": 20, "phase-margin-deg": 95})",
                    {"--json"});
        QCOMPARE(impossible.status, 0);
        const QJsonObject refused = impossible.designs()[0].toObject()["margin_design"].toObject();
        QCOMPARE(refused["problem"].toString(),
                 QStringLiteral("The phase margin must lie between 0 and 90 degrees."));
        QVERIFY(!refused.contains("parts"));
        QCOMPARE(QString::fromUtf8(impossible.err),
                 QStringLiteral("marrowick-design: design 1: the margin design beside it cannot be "
                                "made: The phase margin must lie between 0 and 90 degrees.\n"));
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolMarginTest() {
    return std::make_unique<ToolMarginTest>();
}

} // namespace marrowick::testing

#include "test_margin.moc"
