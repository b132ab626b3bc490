// Bad input through the tool: the window's own messages on standard error, exit status 2, and
// nothing written, neither the output nor a file asked for.
#include "tool_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

class ToolInputTest : public QObject {
    Q_OBJECT

private slots:
    void badInputWritesNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("picture"); // asks for a picture too
        const QStringList lockTime{"--lock-time-ms", "0.13762"};
        QTest::newRow("damping of 1.5")
            << (QStringList{"--damping", "1.5"} + lockTime)
            << "design 1: Damping Factor Must Be < 1 (Text15 --damping)" << true;
        QTest::newRow("no frequency error") << (QStringList{"--tolerance-hz", "0"} + lockTime)
                                            << "Frequency Error Value Should Not Be 0" << true;
        QTest::newRow("no charge-pump current")
            << (QStringList{"--icp-ua", ""} + lockTime)
            << "Define The Charge-Pump Current Value, Icp! (Text1 --icp-ua)" << true;
        QTest::newRow("no frequency jump")
            << (QStringList{"--fstart-mhz", "2500"} + lockTime)
            << "Freq_stop Must Differ From Freq_start! (Text9 --fstop-mhz)" << true;
        QTest::newRow("lock time of 0")
            << QStringList{"--lock-time-ms", "0"}
            << "LockTime Value Can Not Be 0 (Text16 --lock-time-ms)" << true;
        QTest::newRow("out of range") << (QStringList{"--kvco-mhz-per-v", "1e999"} + lockTime)
                                      << "Value Out Of Range! (Text10 --kvco-mhz-per-v)" << true;
        QTest::newRow("neither quantity given") << QStringList{} << "not neither" << true;
        QTest::newRow("both quantities given")
            << (QStringList{"--bandwidth-khz", "30"} + lockTime) << "not both" << true;
        QTest::newRow("unknown detector") << (QStringList{"--detector", "xor"} + lockTime)
                                          << "detector \"xor\" is none of pfd, jk-ff, exor" << true;
        QTest::newRow("unknown option") << (QStringList{"--dampening", "0.7"} + lockTime)
                                        << "Unknown option 'dampening'" << true;
        QTest::newRow("unknown series") << (QStringList{"--round", "E6"} + lockTime)
                                        << "--round takes E12, E24, E48 or E96" << true;
        QTest::newRow("time scale refused")
            << (QStringList{"--time-scale-ms", "-1", "--csv", "settling", "samples.csv"} + lockTime)
            << "Time Scale Must Be > 0 (Text19 --time-scale-ms)" << true;
        QTest::newRow("unknown plot") << (QStringList{"--png", "bode", "x.png"} + lockTime)
                                      << "--png takes KIND FILE" << true;
        QTest::newRow("second design of a file fails")
            << QStringList{"--design", "@[{\"lock-time-ms\": 0.1}, {\"lock-time-ms\": 0.1, "
                                       "\"damping\": 0}]"}
            << "design 2: Damping Factor Must Be > 0 (Text15 --damping)" << false;
        QTest::newRow("design file not JSON")
            << QStringList{"--design", "@{\"damping\": }"} << "not JSON" << true;
        QTest::newRow("design file with an unknown key")
            << QStringList{"--design", "@{\"lock-time\": 0.1}"}
            << "design 1: unknown design value \"lock-time\"" << true;
        QTest::newRow("design file beside design values")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1}", "--damping", "0.5"}
            << "give no design values beside it" << true;
    }

    void badInputWritesNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(bool, picture);
        QTemporaryDir dir;
        // "@text" stands for a design file holding that text; every run also asks for a picture.
        for (QString& argument : arguments) {
            if (argument.startsWith('@')) {
                QFile file(dir.filePath("designs.json"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(argument.mid(1).toUtf8());
                argument = file.fileName();
            } else if (argument.endsWith(".csv") || argument.endsWith(".png")) {
                argument = dir.filePath(argument);
            }
        }
        // A picture is drawn from one design only: a list is checked by its standard output.
        const QString picturePath = dir.filePath("closed-loop.png");
        const ToolRun run =
            RunDesignTool(arguments + (picture ? QStringList{"--png", "closed-loop", picturePath}
                                               : QStringList{}));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(picturePath));
        QVERIFY(!QFile::exists(dir.filePath("samples.csv")));
    }

    void helpListsEveryOptionWithAnExample() {
        const ToolRun run = RunDesignTool({"--help"});
        QCOMPARE(run.status, 0);
        for (const char* option :
             {"--damping", "--tolerance-hz", "--icp-ua", "--fref-khz", "--fstart-mhz",
              "--fstop-mhz", "--kvco-mhz-per-v", "--lock-time-ms", "--bandwidth-khz", "--detector",
              "--order", "--time-scale-ms", "--design", "--json", "--round", "--png", "--csv",
              "Example"})
            QVERIFY2(run.out.contains(option), option);
    }
};

} // namespace

std::unique_ptr<QObject> makeToolInputTest() {
    return std::make_unique<ToolInputTest>();
}

} // namespace marrowick::testing

#include "test_input.moc"
