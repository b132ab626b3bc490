// A phase-noise profile read from a file: comments, headings, a units line and every separator
// the paste takes are read through; a line it cannot take is named in the refusal.
#include "document/profile_file.h"

#include <QTest>

#include <memory>

using marrowick::analysis::NoiseProfile;

// Runs whole profile texts through ReadProfileFile and checks both of its outcomes. Each test slot
// runs once per row that its _data slot adds, fetching the row's columns by name. Accepted texts
// are different spellings of one profile and must compare equal to it. Refused texts must give no
// profile and set an error that begins with the expected words.
class TestProfileFile : public QObject {
    Q_OBJECT

private slots:
    void readFiles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NoiseProfile>("profile");
        // Offsets are in Hz, so 1k, 100k and 10M in the rows below are these 1e3, 1e5 and 1e7.
        const NoiseProfile three{{1e3, -80}, {1e5, -120}, {1e7, -150}};
        QTest::newRow("CSV under a heading and a units line")
            << "Offset,Phase noise\nHz,dBc/Hz\n1000,-80\n100000,-120\n10000000,-150\n"
            << three;
        QTest::newRow("comments of each kind, CRLF")
            << "# measured 2026-01-05\r\n; analyser export\r\n// at 25 C\r\n1k\t-80 # close in\r\n"
               "100k\t-120 // mid\r\n\r\n10M\t-150\r\n"
            << three;
        QTest::newRow("semicolons and units in the cells")
            << "1 kHz;-80 dBc/Hz\n100 kHz;-120.0\n10 MHz;-150" << three;
        QTest::newRow("runs of spaces and prefixes") << "  1k    -80\n 1e5 -120\n10M   -150   \n"
                                                     << three;
        // The extra cell may be a word, a number or empty; none of them may spoil the line.
        QTest::newRow("a third column is ignored") << "1k,-80,x\n100k,-120,0.5\n10M,-150," << three;
    }

    void readFiles() {
        QFETCH(QString, text);
        QFETCH(NoiseProfile, profile);
        QString error;
        const auto read = marrowick::document::ReadProfileFile(text, error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, profile);
    }

    void refusedWithTheLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("offsets falling") << "# profile\n1k,-80\n100k,-120\n10k,-130\n"
                                         << "Line 4: the offset 10k Hz";
        QTest::newRow("an offset repeated") << "1k\t-80\n1k\t-90"
                                            << "Line 2: the offset 1k Hz";
        QTest::newRow("a level that is no number") << "1k,-80\n\n10k,loud\n"
                                                   << "Line 3: \"loud\"";
        // A line of words passes as a heading before the first point, but not after one.
        QTest::newRow("a word among the points") << "1k,-80\n10k,-90\nend\n"
                                                 << "Line 3: \"end\"";
        QTest::newRow("an offset alone") << "Hz;dBc/Hz\n1k;-80\n10k\n"
                                         << "Line 3: an offset";
        QTest::newRow("a zero offset") << "0,-80"
                                       << "Line 1: the offset must be above 0";
        QTest::newRow("empty") << ""
                               << "No line holds";
        QTest::newRow("comments and a heading alone") << "# none\nOffset,Level\n"
                                                      << "No line holds";
    }

    void refusedWithTheLine() {
        QFETCH(QString, text);
        QFETCH(QString, said);
        QString error;
        QVERIFY(!marrowick::document::ReadProfileFile(text, error));
        // Just the start is compared, so the rest of the sentence may change without failing the
        // test.
        QVERIFY2(error.startsWith(said), qPrintable(error));
    }
};

namespace marrowick::testing {
std::unique_ptr<QObject> MakeProfileFileTest() {
    return std::make_unique<TestProfileFile>();
}
} // namespace marrowick::testing

#include "test_profile_file.moc"
