// A design file's list on several threads: the output, the error told and a failed write are
// those of one thread, whatever the chunks the list is cut into.
#include "tool/command_line.h"
#include "tool_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace marrowick::testing {

namespace {

constexpr qsizetype kChunk = tool::kDesignsPerChunk;
const QString kLongNameText = QStringLiteral("the one design with a name longer than the others");

/// Designs of both orders, the three detectors, lock time or bandwidth given, every third one
/// named; the one at `longName` has the longest name, so that it alone sets the first column.
QJsonArray variedDesigns(qsizetype count, qsizetype longName = -1) {
    const QStringList detectors{"pfd", "jk-ff", "exor"};
    QJsonArray designs;
    for (qsizetype i = 0; i < count; ++i) {
        const int k = static_cast<int>(i);
        QJsonObject design{{"damping", 0.35 + 0.05 * (k % 12)},
                           {"order", 2 + k % 2},
                           {"detector", detectors[k % 3]}};
        if (k % 4 < 2)
            design["lock-time-ms"] = 0.08 + 0.01 * (k % 7);
        else
            design["bandwidth-khz"] = QString::number(8 + 3 * (k % 9));
        if (i == longName)
            design["name"] = kLongNameText;
        else if (k % 3 == 0)
            design["name"] = QStringLiteral("d%1").arg(k);
        designs.append(design);
    }
    return designs;
}

QString writeDesignFile(const QTemporaryDir& dir, const QJsonArray& designs) {
    QFile file(dir.filePath("designs.json"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QJsonDocument(designs).toJson());
    return file.fileName();
}

class ToolJobsTest : public QObject {
    Q_OBJECT

private slots:
    void outputIsTheSameOnAnyNumberOfThreads_data() {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QStringList>("options");
        for (const qsizetype count : {qsizetype(1), kChunk - 1, kChunk + 1, 3 * kChunk + 5})
            for (const QStringList& options :
                 {QStringList{}, QStringList{"--round", "E24"}, QStringList{"--json"},
                  QStringList{"--json", "--round", "E96"},
                  QStringList{"--json", "--monte-carlo", "40", "--margin-threshold-deg", "89"},
                  QStringList{"--monte-carlo", "40", "--margin-threshold-deg", "89"}})
                QTest::addRow("%d designs, %s", int(count),
                              options.isEmpty() ? "table" : qPrintable(options.join(' ')))
                    << count << options;
    }
    void outputIsTheSameOnAnyNumberOfThreads() {
        QFETCH(qsizetype, count);
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        // The longest name in the second chunk: its width must reach every row of the table.
        const qsizetype longName = count > 1 ? kChunk + 1 : 0;
        const QString file = writeDesignFile(dir, variedDesigns(count, longName));
        const QStringList arguments = QStringList{"--design", file} + options;
        const ToolRun one = RunDesignTool(arguments + QStringList{"--jobs", "1"});
        const ToolRun four = RunDesignTool(arguments + QStringList{"--jobs", "4"});
        QVERIFY2(one.status == 0, one.err.constData());
        QCOMPARE(four.status, 0);
        QCOMPARE(four.out, one.out);
        // The warnings, the fitted loops' checks (the low-damped designs' margins are low), are
        // those of one thread too, in the list's order.
        QCOMPARE(four.err, one.err);
        if (options.contains("--margin-threshold-deg"))
            QCOMPARE(four.err.count("margin-low"), count);

        if (options.contains("--json")) {
            // One object a design, in the list's order.
            const QJsonArray designs = four.designs();
            QCOMPARE(designs.size(), count);
            for (qsizetype i = 0; i < count; i += 3)
                QCOMPARE(designs[i].toObject().value("name").toString(),
                         i == longName ? kLongNameText : QStringLiteral("d%1").arg(i));
            return;
        }
        // Two header lines and a row a design, all aligned: the last column is right-justified,
        // so every line ends at the table's width.
        const QStringList lines = QString::fromUtf8(four.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), count + 2);
        for (const QString& line : lines)
            QCOMPARE(line.size(), lines[0].size());
    }

    void firstProblemIsToldAndNothingWritten_data() {
        QTest::addColumn<QJsonArray>("designs");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // The first problem ends its chunk and the second begins the next, whose thread then
        // finishes first.
        QJsonArray twoProblems = variedDesigns(3 * kChunk);
        twoProblems[2 * kChunk - 1] =
            QJsonObject{{"name", "first"}, {"damping", 0}, {"lock-time-ms", 0.1}};
        twoProblems[2 * kChunk] = QJsonObject{{"damping", 1.5}, {"lock-time-ms", 0.1}};
        const QString firstProblem =
            QStringLiteral("design %1 (first): Damping Factor Must Be > 0 (Text15 --damping)")
                .arg(2 * kChunk);
        QTest::newRow("two problems, table") << twoProblems << QStringList{} << firstProblem;
        QTest::newRow("two problems, JSON") << twoProblems << QStringList{"--json"} << firstProblem;
        // An entry that is no design is told before any design runs, wherever it is.
        QJsonArray notADesign = twoProblems;
        notADesign[3 * kChunk - 1] = QJsonObject{{"lock-time", 0.1}};
        QTest::newRow("an entry that is no design after the problems")
            << notADesign << QStringList{}
            << QStringLiteral("designs.json: design %1: unknown design value \"lock-time\"")
                   .arg(3 * kChunk);
    }
    void firstProblemIsToldAndNothingWritten() {
        QFETCH(QJsonArray, designs);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = writeDesignFile(dir, designs);
        const QString told = "marrowick-design: " + message.replace("designs.json", file) + '\n';
        for (const char* jobs : {"1", "4"}) {
            const ToolRun run =
                RunDesignTool(QStringList{"--design", file, "--jobs", jobs} + options);
            QCOMPARE(run.status, 2);
            QCOMPARE(run.out, QByteArray());
            QCOMPARE(QString::fromUtf8(run.err), told);
        }
    }

    void tableWithoutATemporaryFolderIsTheSame_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("table") << QStringList{};
        QTest::newRow("--round E24") << QStringList{"--round", "E24"};
        QTest::newRow("warnings") << QStringList{"--margin-threshold-deg", "89"};
    }
    void tableWithoutATemporaryFolderIsTheSame() {
        // The rows are kept in a temporary file while the columns are measured; where none can
        // be made, they are worked out again.
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        const QStringList arguments =
            QStringList{"--design", writeDesignFile(dir, variedDesigns(3 * kChunk + 5, 20))} +
            options;
        const ToolRun kept = RunDesignTool(arguments);
        ToolStart start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", dir.filePath("missing"));
        start.environment = environment;
        const ToolRun workedAgain = RunDesignTool(arguments, start);
        QVERIFY2(kept.status == 0, kept.err.constData());
        QCOMPARE(workedAgain.status, 0);
        QCOMPARE(workedAgain.err, kept.err);
        if (options.contains("--margin-threshold-deg"))
            QCOMPARE(kept.err.count("margin-low"), 3 * kChunk + 5);
        QCOMPARE(workedAgain.out, kept.out);
        QVERIFY(kept.out.contains(kLongNameText.toUtf8()));
    }

    void writeFailureInTheListIsToldOnce_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("table") << QStringList{};
        QTest::newRow("JSON") << QStringList{"--json"};
    }
    void writeFailureInTheListIsToldOnce() {
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        const QStringList arguments =
            QStringList{"--design", writeDesignFile(dir, variedDesigns(8 * kChunk))} + options;
        const ToolRun whole = RunDesignTool(arguments + QStringList{"--jobs", "1"});
        QCOMPARE(whole.status, 0);
        // Standard output into a file that may not grow past 4 KiB, a part of the way in.
        constexpr rlim_t kLimit = 4096;
        QVERIFY(whole.out.size() > 2 * qsizetype(kLimit));
        ToolStart start;
        start.standardOutputFile = dir.filePath("out");
        start.inChild = [] {
            const rlimit size{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        };
        const ToolRun run = RunDesignTool(arguments + QStringList{"--jobs", "4"}, start);
        QCOMPARE(run.status, 1);
        // Told once, last, after the warnings of the designs written before it (the low-damped
        // designs' margins are low), which are the whole run's first.
        const QByteArray failure(
            "marrowick-design: cannot write to standard output: File too large\n");
        QVERIFY2(run.err.endsWith(failure), run.err.constData());
        QCOMPARE(run.err.count("cannot write"), 1);
        QVERIFY(whole.err.startsWith(run.err.chopped(failure.size())));
        QFile out(dir.filePath("out"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), whole.out.left(qsizetype(kLimit)));
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolJobsTest() {
    return std::make_unique<ToolJobsTest>();
}

} // namespace marrowick::testing

#include "test_jobs.moc"
