// The plots out of the tool: the PNG with --labelled is the pane's figure at a scale (the bare
// pane is the window's, checked beside a window); the CSV's rows are every sample the plot
// computes, the ones it draws in its order and the rest marked off the pane.
#include "design/input_checks.h"
#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/settling_plot.h"
#include "render/pane_picture.h"
#include "tests/support/design_fixture.h"
#include "tests/support/recording_surface.h"
#include "tool_run.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace marrowick::testing {

namespace {

struct CsvTable {
    QStringList header;
    QList<QList<double>> rows; ///< NaN for an empty cell
};

CsvTable readCsv(const QString& path) {
    CsvTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    table.header = QString::fromUtf8(file.readLine()).trimmed().split(',');
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        QList<double> row;
        for (const QByteArray& cell : cells)
            row << (cell.isEmpty() ? std::nan("") : cell.toDouble());
        table.rows << row;
    }
    return table;
}

bool near(double a, double b, double tolerance = 1e-9) {
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

class ToolExportTest : public QObject {
    Q_OBJECT

private slots:
    void csvRowsAreThePlottedSamples_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");
        QTest::newRow("closed loop, 2nd") << "closed-loop"
                                          << "2";
        QTest::newRow("open loop, 3rd") << "open-loop"
                                        << "3";
        QTest::newRow("settling, 2nd") << "settling"
                                       << "2";
        QTest::newRow("settling, 3rd") << "settling"
                                       << "3";
    }

    void csvRowsAreThePlottedSamples() {
        QFETCH(QString, kind);
        QFETCH(QString, order);
        QTemporaryDir dir;
        const QString path = dir.filePath("samples.csv");
        const ToolRun run =
            RunDesignTool({"--order", order, "--lock-time-ms", "0.13762", "--csv", kind, path});
        QCOMPARE(run.status, 0);
        const CsvTable csv = readCsv(path);

        // The same design drawn onto a surface that keeps what reaches it.
        const char* filterOrder = order == "3" ? "3rd-Order Filter" : "2nd-Order Filter";
        LoopDesign design;
        Calculate(DefaultRequest(DesignMode::FromLockTime, filterOrder), design);
        RecordingSurface surface;
        QList<QPair<int, Colour>> columns; // CSV column -> the colour its points are drawn in
        if (kind == "closed-loop") {
            DrawClosedLoopGain(surface, design, filterOrder);
            QCOMPARE(csv.header, QStringList({"frequency_hz", "gain_db", "in_pane"}));
            columns = {{1, kCurveBlue}};
        } else if (kind == "open-loop") {
            DrawOpenLoopGainAndPhase(surface, design, filterOrder);
            QCOMPARE(csv.header, QStringList({"frequency_hz", "gain_db", "phase_deg", "in_pane"}));
            columns = {{1, kCurveBlue}, {2, kPhaseGreen}};
        } else {
            QVERIFY(!CheckTimeScale("0.5", design));
            DrawSettling(surface, design, filterOrder, [] {});
            QCOMPARE(csv.header, QStringList({"time_s", "frequency_error_hz", "upper_envelope_hz",
                                              "lower_envelope_hz", "in_pane"}));
            columns = {{1, kCurveBlue}};
        }
        QVERIFY(csv.rows.size() > 500);
        const qsizetype inPane = csv.header.size() - 1;

        for (const auto& entry : columns) {
            const int column = entry.first;
            const Colour colour = entry.second;
            // The plotted samples are rows in their order; a row between them that the plot does
            // not draw is marked off the pane.
            const auto plottedAs = [&](const QList<double>& cells, const Primitive& point) {
                const double x = kind == "settling" ? cells[0] : 10 * std::log10(cells[0]);
                double y = cells[column];
                if (kind == "settling")
                    y /= 50; // the pane's +-100 are +-5 kHz
                if (colour == kPhaseGreen)
                    y += 90; // the pane shows the phase shifted up
                return near(x, point.x1) && near(y, point.y1);
            };
            qsizetype row = 0;
            for (const Primitive& point : surface.points(colour)) {
                for (; row < csv.rows.size() && !plottedAs(csv.rows[row], point); ++row)
                    QVERIFY2(
                        csv.rows[row][inPane] == 0,
                        qPrintable(
                            QStringLiteral("row %1 is not drawn, yet in the pane").arg(row + 1)));
                QVERIFY2(row < csv.rows.size(),
                         qPrintable(QStringLiteral("no row for the sample plotted at (%1, %2)")
                                        .arg(point.x1)
                                        .arg(point.y1)));
                ++row;
            }
            for (; row < csv.rows.size(); ++row)
                QVERIFY2(csv.rows[row][inPane] == 0, "a row the plot does not draw");
        }

        if (kind == "settling") {
            // The envelopes, in grid grey, at the rows' times: upper, then lower unless equal.
            std::vector<Primitive> envelopes = surface.points(kGridGrey);
            std::size_t e = 0;
            for (const QList<double>& cells : csv.rows) {
                QVERIFY(e < envelopes.size());
                QVERIFY(near(envelopes[e].x1, cells[0]) && near(envelopes[e].y1 * 50, cells[2]));
                ++e;
                if (cells[3] != cells[2]) {
                    QVERIFY(near(envelopes[e].y1 * 50, cells[3]));
                    ++e;
                }
            }
            QCOMPARE(e, envelopes.size());
        }
    }

    void csvHoldsEverySampleAndTellsThePanes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("lockTime");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("columns"); // the values a row's place in the pane is of
        QTest::addColumn<double>("lowest");      // the pane's range for them
        QTest::addColumn<double>("highest");
        // The gain runs above +100 dB at the lowest frequencies.
        QTest::newRow("open loop") << "open-loop"
                                   << "2"
                                   << "0.13762" << 5010 << QList<int>{1} << -100.0 << 100.0;
        // A slow third-order loop falls below -100 dB at the highest frequencies.
        QTest::newRow("closed loop") << "closed-loop"
                                     << "3"
                                     << "5" << 5010 << QList<int>{1} << -100.0 << 30.0;
        // The jump starts far off the pane; the error and both envelopes are on the pane's
        // +-120 units of 50 Hz once they come within 6 kHz.
        QTest::newRow("settling") << "settling"
                                  << "2"
                                  << "0.13762" << 1000 << QList<int>{1, 2, 3} << -6000.0 << 6000.0;
    }
    void csvHoldsEverySampleAndTellsThePanes() {
        QFETCH(QString, kind);
        QFETCH(QString, order);
        QFETCH(QString, lockTime);
        QFETCH(int, rows);
        QFETCH(QList<int>, columns);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QTemporaryDir dir;
        const QString path = dir.filePath("samples.csv");
        const ToolRun run =
            RunDesignTool({"--order", order, "--lock-time-ms", lockTime, "--csv", kind, path});
        QCOMPARE(run.status, 0);
        const CsvTable csv = readCsv(path);
        QCOMPARE(csv.header.back(), QStringLiteral("in_pane"));
        QCOMPARE(csv.rows.size(), qsizetype(rows));
        int inPane = 0;
        for (qsizetype r = 0; r < csv.rows.size(); ++r) {
            const QList<double>& cells = csv.rows[r];
            QCOMPARE(cells.size(), csv.header.size());
            for (qsizetype c = 0; c + 1 < cells.size(); ++c)
                QVERIFY2(!std::isnan(cells[c]),
                         qPrintable(QStringLiteral("row %1 column %2 is empty").arg(r + 1).arg(c)));
            const bool within = std::all_of(columns.begin(), columns.end(), [&](int c) {
                return cells[c] >= lowest && cells[c] <= highest;
            });
            QVERIFY2(cells.back() == (within ? 1 : 0),
                     qPrintable(QStringLiteral("row %1: in_pane %2").arg(r + 1).arg(cells.back())));
            inPane += within ? 1 : 0;
        }
        // Both kinds of row are there.
        QVERIFY(inPane > 0 && inPane < rows);
    }

    void labelledPngIsTheFigure_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("scale");
        QTest::newRow("closed loop") << "closed-loop" << QStringList{"--labelled"} << 2;
        QTest::newRow("open loop at 1")
            << "open-loop" << QStringList{"--labelled", "--scale", "1"} << 1;
        QTest::newRow("settling at 4")
            << "settling" << QStringList{"--scale", "4", "--labelled"} << 4;
    }
    void labelledPngIsTheFigure() {
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        QFETCH(int, scale);
        QTemporaryDir dir;
        const QStringList design{"--lock-time-ms", "0.13762"};
        const ToolRun bare = RunDesignTool(design + QStringList{"--png", kind, dir.filePath("a")});
        const ToolRun labelled =
            RunDesignTool(design + options + QStringList{"--png", kind, dir.filePath("b")});
        QCOMPARE(bare.status, 0);
        QCOMPARE(labelled.status, 0);
        const QImage pane = QImage(dir.filePath("a")).convertToFormat(QImage::Format_RGB32);
        const QImage figure = QImage(dir.filePath("b")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pane.size(), kPanePictureSize);
        QCOMPARE(figure.size(), kPanePictureSize * scale);
        // The pane enlarged, and its labels over it.
        const QImage enlarged =
            pane.scaled(figure.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY(figure != enlarged);
        int same = 0;
        for (int y = 0; y < figure.height(); ++y)
            for (int x = 0; x < figure.width(); ++x)
                same += figure.pixel(x, y) == enlarged.pixel(x, y) ? 1 : 0;
        QVERIFY(same > figure.width() * figure.height() * 9 / 10);
    }

    void labelledLeavesTheChartsAsTheyAre() {
        QTemporaryDir dir;
        const QStringList design{"--lock-time-ms", "0.13762"};
        QCOMPARE(RunDesignTool(design + QStringList{"--png", "open-loop-real", dir.filePath("a")})
                     .status,
                 0);
        QCOMPARE(RunDesignTool(design + QStringList{"--labelled", "--png", "open-loop-real",
                                                    dir.filePath("b")})
                     .status,
                 0);
        QFile a(dir.filePath("a")), b(dir.filePath("b"));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    void scaleIsChecked_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << QStringList{"--labelled", "--scale", "0"} << "--scale takes 1 to 4";
        QTest::newRow("5") << QStringList{"--labelled", "--scale", "5"} << "--scale takes 1 to 4";
        QTest::newRow("a fraction")
            << QStringList{"--labelled", "--scale", "1.5"} << "--scale takes 1 to 4";
        QTest::newRow("without --labelled") << QStringList{"--scale", "2"} << "give --labelled too";
    }
    void scaleIsChecked() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("pane.png");
        const ToolRun run = RunDesignTool(QStringList{"--lock-time-ms", "0.13762"} + options +
                                          QStringList{"--png", "settling", path});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QFile::exists(path));
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolExportTest() {
    return std::make_unique<ToolExportTest>();
}

} // namespace marrowick::testing

#include "test_export.moc"
