// The design report's title, the one rule for the window and the tool: the design file's name
// without its folder and its design-file suffix, else the design's own name, else "Untitled
// design".
#include "document/report_title.h"

#include <QTest>

#include <memory>

namespace marrowick::testing {

namespace {

// Calls ReportTitle with a file path and a design name and compares the title it returns. The rows
// follow the order of preference: a usable file name wins, then the design's name, then the fixed
// words. Either input may be empty, which means that it is not given.
class ReportTitleTest : public QObject {
    Q_OBJECT

private slots:
    void titleOfTheDesignFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name"); // the design's own
        QTest::addColumn<QString>("title");
        // The design has a name here as well, which shows that the file's name goes first. Cutting
        // ".json" alone would leave "filter.marrowick".
        QTest::newRow("a design file") << "/home/a/filter.marrowick.json"
                                       << "narrow"
                                       << "filter";
        QTest::newRow("a plain JSON file") << "loops/filter.json"
                                           << ""
                                           << "filter";
        // The suffix is matched without regard to case, while the rest of the name keeps its
        // capitals.
        QTest::newRow("the suffix in capitals") << "FILTER.MARROWICK.JSON"
                                                << ""
                                                << "FILTER";
        QTest::newRow("other points kept") << "board.rev2.marrowick.json"
                                           << ""
                                           << "board.rev2";
        // Only design-file suffixes are cut; any other is part of the title.
        QTest::newRow("another suffix kept") << "filter.txt"
                                             << ""
                                             << "filter.txt";
        QTest::newRow("no file: the design's name") << ""
                                                    << "narrow"
                                                    << "narrow";
        // Without the folder and the suffix nothing is left of "/a/.json", so it counts as no file
        // name and the design's name is used.
        QTest::newRow("a file of the suffix alone: the design's name") << "/a/.json"
                                                                       << "narrow"
                                                                       << "narrow";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "Untitled design";
    }

    void titleOfTheDesignFile() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(document::ReportTitle(file, name), title);
    }
};

} // namespace

std::unique_ptr<QObject> MakeReportTitleTest() {
    return std::make_unique<ReportTitleTest>();
}

} // namespace marrowick::testing

#include "test_report_title.moc"
