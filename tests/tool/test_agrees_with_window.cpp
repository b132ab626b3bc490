// One test drives both: the same inputs typed into a real window and given to the tool give the
// same result texts in the same boxes.
#include "tests/support/window_fixture.h"
#include "tool_run.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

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

    void designFileGivesTheSameAsOptions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("designs.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"lock-time-ms": 0.13762},
                       {"name": "wide", "order": 3, "bandwidth-khz": "40", "damping": 0.6}])");
        file.close();

        const ToolRun fromFile = RunDesignTool({"--json", "--design", path});
        QCOMPARE(fromFile.status, 0);
        QCOMPARE(fromFile.designs().size(), 2);
        const ToolRun first = RunDesignTool({"--json", "--lock-time-ms", "0.13762"});
        const ToolRun second =
            RunDesignTool({"--json", "--order", "3", "--bandwidth-khz", "40", "--damping", "0.6"});
        QCOMPARE(fromFile.designs().at(0).toObject().value("boxes"),
                 first.designs().at(0).toObject().value("boxes"));
        QCOMPARE(fromFile.designs().at(1).toObject().value("boxes"),
                 second.designs().at(0).toObject().value("boxes"));
        QCOMPARE(fromFile.designs().at(1).toObject().value("name").toString(), "wide");

        // The table shows one row a design under its two header lines.
        const ToolRun table = RunDesignTool({"--design", path});
        QCOMPARE(table.status, 0);
        const QList<QByteArray> lines = table.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[3].startsWith("wide"));
        QVERIFY(lines[2].contains(" 3.107 ") && lines[2].contains(" 45. "));
    }
};

} // namespace

std::unique_ptr<QObject> makeToolAgreesWithWindowTest() {
    return std::make_unique<ToolAgreesWithWindowTest>();
}

} // namespace marrowick::testing

#include "test_agrees_with_window.moc"
