// One program drives both the tool and a real window: the same inputs typed into the window and
// given to the tool give the same result texts in the same boxes, the same pane pixel for pixel,
// and result rows holding what the window shows.
#include "app/plot_pane.h"
#include "document/result_rows.h"
#include "tests/support/window_fixture.h"
#include "tool_run.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace marrowick::testing {

namespace {

using document::ResultRow;

/// The row of `section` whose quantity ends with `suffix` ("[Text29]"); null where none does.
const ResultRow* rowEndingWith(const QList<ResultRow>& rows, const QString& section,
                               const QString& suffix) {
    for (const ResultRow& row : rows)
        if (row.section == section && row.name.endsWith(suffix))
            return &row;
    return nullptr;
}

class ToolAgreesWithWindowTest : public WindowFixture {
    Q_OBJECT

private slots:
    void sameBoxesAsTheWindow_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("boxes");
        QTest::newRow("defaults, lock time, 2nd order")
            << QStringList{} << "Command9" << QStringList{"--lock-time-ms", "0.13762"} << 6;
        QTest::newRow("defaults, bandwidth, 2nd order")
            << QStringList{} << "Command6" << QStringList{"--bandwidth-khz", "32.65"} << 6;
        QTest::newRow("3rd order, lock time")
            << QStringList{"Combo1=3rd-Order Filter"} << "Command9"
            << QStringList{"--order", "3", "--lock-time-ms", "0.13762"} << 8;
        QTest::newRow("3rd order, JK-FF, bandwidth")
            << QStringList{"Combo1=3rd-Order Filter", "Combo2=JK-FF:  -pi <------> +pi",
                           "Text11=12.5"}
            << "Command6"
            << QStringList{"--order", "3", "--detector", "jk-ff", "--bandwidth-khz", "12.5"} << 8;
        QTest::newRow("EXOR, another loop, lock time")
            << QStringList{"Combo2=EXOR: -pi/2 <--> +pi/2",
                           "Text15=0.5",
                           "Text14=250",
                           "Text1=800",
                           "Text2=200",
                           "Text8=902",
                           "Text9=928",
                           "Text10=18",
                           "Text16=1.5"}
            << "Command9" << QStringList{"--detector",     "exor", "--damping",        "0.5",
                                         "--tolerance-hz", "250",  "--icp-ua",         "800",
                                         "--fref-khz",     "200",  "--fstart-mhz",     "902",
                                         "--fstop-mhz",    "928",  "--kvco-mhz-per-v", "18",
                                         "--lock-time-ms", "1.5"}
            << 6;
        QTest::newRow("texts read as the window reads them")
            << QStringList{"Text15= 0.6 5", "Text10=115MHz/V"} << "Command9"
            << QStringList{"--damping", " 0.6 5",         "--kvco-mhz-per-v",
                           "115MHz/V",  "--lock-time-ms", "0.13762"}
            << 6;
    }

    void sameBoxesAsTheWindow() {
        QFETCH(QStringList, edits);
        QFETCH(QString, modeButton);
        QFETCH(QStringList, arguments);
        QFETCH(int, boxes);
        EDIT(edits);
        CLICK("Command8", modeButton, "Command1");

        const ToolRun run = RunDesignTool(QStringList{"--json"} + arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.designs().size(), 1);
        const QJsonObject texts = run.designs().at(0).toObject().value("boxes").toObject();
        QCOMPARE(texts.size(), boxes);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            QCOMPARE(it.value().toString(), textOf(it.key()));
    }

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

    void rowsHoldTheWindowsResults_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("boxUnits"); // "Text13=krad/s": every result box
        const QStringList loop{"Text13=krad/s", "Text12=deg"};
        QTest::newRow("2nd order, lock time")
            << QStringList{} << "Command9" << QStringList{"--lock-time-ms", "0.13762"}
            << loop + QStringList{"Text11=kHz", "Text29=nF", "Text30=nF", "Text31=kohm"};
        QTest::newRow("3rd order, lock time")
            << QStringList{"Combo1=3rd-Order Filter"} << "Command9"
            << QStringList{"--order", "3", "--lock-time-ms", "0.13762"}
            << loop + QStringList{"Text11=kHz", "Text3=nF",   "Text4=nF",
                                  "Text5=kohm", "Text6=kohm", "Text7=nF"};
        QTest::newRow("3rd order, bandwidth")
            << QStringList{"Combo1=3rd-Order Filter"} << "Command6"
            << QStringList{"--order", "3", "--bandwidth-khz", "32.65"}
            << loop + QStringList{"Text16=ms",  "Text3=nF",   "Text4=nF",
                                  "Text5=kohm", "Text6=kohm", "Text7=nF"};
    }

    void rowsHoldTheWindowsResults() {
        QFETCH(QStringList, edits);
        QFETCH(QString, modeButton);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, boxUnits);
        EDIT(edits);
        CLICK("Command8", modeButton, "Command1");
        QString error;
        const auto run = ReportOfArguments(arguments, error);
        QVERIFY2(run && run->analysis, qPrintable(error));
        const document::DesignReport& report = *run;
        const QList<ResultRow> rows = document::ResultRows(report);

        // Every result box, its text as the window shows it, with the window's unit.
        QCOMPARE(std::count_if(rows.begin(), rows.end(),
                               [](const ResultRow& r) {
                                   return r.section == "Results" && r.name.endsWith(']');
                               }),
                 boxUnits.size());
        for (const QString& boxUnit : boxUnits) {
            const QString box = boxUnit.section('=', 0, 0);
            const ResultRow* row = rowEndingWith(rows, "Results", "[" + box + "]");
            QVERIFY2(row, qPrintable(box));
            QCOMPARE(row->value, textOf(box));
            QCOMPARE(row->unit, boxUnit.section('=', 1));
        }
        // Every input box's text with its unit, and the two lists.
        for (const InputBox& box : kInputBoxes) {
            if (box.role == BoxRole::GivenQuantity &&
                box.name != GivenQuantityBox(report.input.request.mode).name)
                continue;
            const QString quantity = document::QText(box.quantity);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) {
                return r.section == "Inputs" && r.name.compare(quantity, Qt::CaseInsensitive) == 0;
            });
            QVERIFY2(row != rows.end(), qPrintable(quantity));
            QCOMPARE(row->value, textOf(document::QText(box.name)));
            QCOMPARE(row->unit, document::QText(box.unit));
        }
        QCOMPARE(rowEndingWith(rows, "Inputs", "Phase detector")->value, textOf("Combo2"));
        QCOMPARE(rowEndingWith(rows, "Inputs", "Filter order")->value, textOf("Combo1"));

        // The parts in F and ohm, in full: the box's rounding of them, and more digits.
        for (const analysis::NamedPart& part : analysis::NamedParts(report.exact.parts)) {
            const ResultRow* row = rowEndingWith(rows, "Results", part.name);
            QVERIFY2(row && row->name == part.name, part.name);
            const bool capacitor = part.name[0] == 'C';
            QCOMPARE(row->unit, capacitor ? "F" : "ohm");
            const double value = row->value.toDouble();
            QVERIFY(std::fabs(value - part.value) <= 1e-9 * part.value);
            const auto shown = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) {
                return r.section == "Results" && r.name.startsWith(QLatin1String(part.name) + " [");
            });
            QVERIFY(shown != rows.end());
            const QString text = shown->value;
            const qsizetype decimals = text.size() - text.indexOf('.') - 1;
            const double inBoxUnit = value * (capacitor ? 1e9 : 1e-3);
            QVERIFY2(std::fabs(inBoxUnit - text.toDouble()) <= 0.5000001 * std::pow(10, -decimals),
                     qPrintable(row->value + " shown as " + text));
        }
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale::c());
    marrowick::testing::ToolAgreesWithWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_agrees_with_window.moc"
