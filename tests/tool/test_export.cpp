// The plots out of the tool: the PNG is the window's pane pixel for pixel, and the CSV's rows
// are the very samples the plot draws.
#include "app/plot_pane.h"
#include "design/input_checks.h"
#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/settling_plot.h"
#include "tests/support/design_fixture.h"
#include "tests/support/recording_surface.h"
#include "tests/support/window_fixture.h"
#include "tool_run.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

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

class ToolExportTest : public WindowFixture {
    Q_OBJECT

private slots:
    void pictureIsTheWindowsPane_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("timeScale");
        QTest::newRow("closed loop, 2nd") << "closed-loop"
                                          << "Command2"
                                          << "Picture19"
                                          << "2"
                                          << "0.5";
        QTest::newRow("settling, 2nd") << "settling"
                                       << "Command3"
                                       << "Picture25"
                                       << "2"
                                       << "0.5";
        QTest::newRow("open loop, 2nd") << "open-loop"
                                        << "Command4"
                                        << "Picture24"
                                        << "2"
                                        << "0.5";
        QTest::newRow("closed loop, 3rd") << "closed-loop"
                                          << "Command2"
                                          << "Picture19"
                                          << "3"
                                          << "0.5";
        QTest::newRow("settling, 3rd, 2 ms") << "settling"
                                             << "Command3"
                                             << "Picture25"
                                             << "3"
                                             << "2";
    }

    void pictureIsTheWindowsPane() {
        QFETCH(QString, kind);
        QFETCH(QString, button);
        QFETCH(QString, pane);
        QFETCH(QString, order);
        QFETCH(QString, timeScale);
        if (order == "3")
            EDIT(QStringList{"Combo1=3rd-Order Filter"});
        EDIT(QStringList{"Text19=" + timeScale});
        CLICK("Command8", "Command9", "Command1", button);
        FIND_CHILD(shown, PlotPane, pane);

        QTemporaryDir dir;
        const QString path = dir.filePath("pane.png");
        const ToolRun run = RunDesignTool({"--order", order, "--lock-time-ms", "0.13762",
                                           "--time-scale-ms", timeScale, "--png", kind, path});
        QCOMPARE(run.status, 0);
        const QImage picture(path);
        QCOMPARE(picture.size(), shown->image().size());
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), shown->image());
    }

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
        Calculate(defaultRequest(DesignMode::FromLockTime, filterOrder), design);
        RecordingSurface surface;
        QList<QPair<int, Colour>> columns; // CSV column -> the colour its points are drawn in
        if (kind == "closed-loop") {
            DrawClosedLoopGain(surface, design, filterOrder);
            QCOMPARE(csv.header, QStringList({"frequency_hz", "gain_db"}));
            columns = {{1, kCurveBlue}};
        } else if (kind == "open-loop") {
            DrawOpenLoopGainAndPhase(surface, design, filterOrder);
            QCOMPARE(csv.header, QStringList({"frequency_hz", "gain_db", "phase_deg"}));
            columns = {{1, kCurveBlue}, {2, kPhaseGreen}};
        } else {
            QVERIFY(!CheckTimeScale("0.5", design));
            DrawSettling(surface, design, filterOrder, [] {});
            QCOMPARE(csv.header, QStringList({"time_s", "frequency_error_hz", "upper_envelope_hz",
                                              "lower_envelope_hz"}));
            columns = {{1, kCurveBlue}};
        }
        QVERIFY(csv.rows.size() > 500);

        for (const auto& [column, colour] : columns) {
            const std::vector<Primitive> points = surface.points(colour);
            qsizetype row = 0;
            for (const Primitive& point : points) {
                while (row < csv.rows.size() && std::isnan(csv.rows[row][column]))
                    ++row;
                QVERIFY2(row < csv.rows.size(), "fewer rows than plotted samples");
                const QList<double>& cells = csv.rows[row++];
                const double x = kind == "settling" ? cells[0] : 10 * std::log10(cells[0]);
                double y = cells[column];
                if (kind == "settling")
                    y /= 50; // the pane's +-100 are +-5 kHz
                if (colour == kPhaseGreen)
                    y += 90; // the pane shows the phase shifted up
                QVERIFY2(near(x, point.x1) && near(y, point.y1),
                         qPrintable(QStringLiteral("row %1: (%2, %3) plotted as (%4, %5)")
                                        .arg(row)
                                        .arg(x)
                                        .arg(y)
                                        .arg(point.x1)
                                        .arg(point.y1)));
            }
            for (; row < csv.rows.size(); ++row)
                QVERIFY2(std::isnan(csv.rows[row][column]), "a row the plot does not draw");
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
};

} // namespace

std::unique_ptr<QObject> makeToolExportTest() {
    return std::make_unique<ToolExportTest>();
}

} // namespace marrowick::testing

#include "test_export.moc"
