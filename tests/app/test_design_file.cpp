// The Design menu: design files saved and opened again, read by the tool alike, refused when
// damaged, newer or foreign; the unsaved-changes question; Copy Results; the plot's export; the
// design report; and `marrowick FILE`.
#include "analysis/design_analysis.h"
#include "app/analysis_window.h"
#include "app/lock_page.h"
#include "app/tolerance_page.h"
#include "design/constants.h"
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "document/design_report.h"
#include "report/report_pdf.h"
#include "tests/support/full_filesystem.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace marrowick::testing {

namespace {

/// Every box's text, by name: what a user sees of the design.
QMap<QString, QString> boxTexts(const Form1& window) {
    // Only boxes named "Text..." count: findChildren searches the whole tree and can also turn up
    // the line edits that Qt places inside spin boxes. The map is keyed by name, so two windows
    // can be compared whatever order their boxes are found in.
    QMap<QString, QString> texts;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QStringLiteral("Text")))
            texts.insert(box->objectName(), box->text());
    return texts;
}

QString listText(const Form1& window, const char* name) {
    // Takes the window as an argument because the reopening test reads a second Form1 beside the
    // fixture's own.
    return window.findChild<QComboBox*>(QString::fromLatin1(name))->currentText();
}

void click(const Form1& window, const char* name) {
    // Goes through the button's own click(), which does nothing on a disabled button.
    window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

/// Answers the next question box with `button`, once it is on view.
void answerNextQuestion(QMessageBox::StandardButton button) {
    // Returns at once, so it must be called before the action that raises the box: that action
    // blocks in the box's event loop, and the timer fires from there. The timer belongs to qApp
    // and so outlives this function.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Another box (a message before the question, or one answered by another poll) waits.
        if (box && box->button(button)) {
            // Stopped before the click, which closes the box and lets its caller run on, perhaps
            // to another box that this poll must not answer.
            poll->stop();
            poll->deleteLater();
            box->button(button)->click();
        }
    });
    poll->start(10);
}

/// Answers the file dialogs and the questions that come while it lives: each question with
/// `answer`, each save dialog with `saveAs` and each open dialog with `open` (or cancels it where
/// that is empty). Records what was asked, in order: "question" or "open" or "save".
class DialogAnswerer {
public:
    // Polling starts with construction, so the object has to exist before the action that opens a
    // dialog. It ends with the object, since the timer is a member.
    DialogAnswerer(QMessageBox::StandardButton answer, QString saveAs, QString open)
        : m_answer(answer)
        , m_saveAs(std::move(saveAs))
        , m_open(std::move(open)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }
    // The record is complete once the action that raised the dialogs has returned.
    const QStringList& asked() const { return m_asked; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // A dialog counts as new when it is not the one last answered. If that one has been
        // destroyed, m_answered is null, so even a new dialog at the same address is seen as new.
        const bool first = modal != m_answered;
        m_answered = modal;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Answered again at each poll until it closes: a dialog still settling (its folder
            // read in the background) may not take the first answer.
            const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // Noted once for each dialog, although the answer below is given again at each poll.
            if (first)
                m_asked << (saving ? QStringLiteral("save") : QStringLiteral("open"));
            const QString& file = saving ? m_saveAs : m_open;
            if (file.isEmpty()) {
                // This is how a row can stand for a user who backs out of the file dialog.
                dialog->reject();
            } else {
                // The dialog takes a row its views have selected before the name typed, and
                // its folder, read in the background, may have selected one (a folder, even).
                for (auto* view : dialog->findChildren<QAbstractItemView*>())
                    if (view->selectionModel())
                        view->selectionModel()->clearSelection();
                dialog->selectFile(file);
                // selectFile leaves the name box alone while it has the focus, which it may have
                // been given by now: the name is typed into it as a user would.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                // accept() is protected: the dialog's own slot takes the chosen file.
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return;
        }
        // A box once: a poll that comes while the answered one is still closing (the timer
        // runs in its event loop too) must not answer it again.
        if (!first)
            return;
        // The box has to offer the wanted button; otherwise it is taken as unexpected below and
        // its text ends up in asked(), where the comparison shows it.
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(m_answer)) {
            m_asked << QStringLiteral("question");
            box->button(m_answer)->click();
        } else if (auto* other = qobject_cast<QMessageBox*>(modal)) {
            // A box the test did not expect fails it with its text rather than waiting for good.
            m_asked << QStringLiteral("unexpected: ") + other->text();
            other->reject();
        }
    }

    QTimer m_poll;
    // A QPointer, so it turns null when the dialog is destroyed and is not left pointing at freed
    // memory.
    QPointer<QWidget> m_answered;
    QMessageBox::StandardButton m_answer;
    QString m_saveAs;
    QString m_open;
    QStringList m_asked;
};

/// The inputs of the analysis every part of the file must keep.
analysis::AnalysisInputs editedInputs() {
    // Puts a value in every group of inputs (series, fit, tolerances, run, noise, simulation,
    // margin), so that a group lost on the way through the file shows up as a difference. A value
    // equal to the default would prove nothing.
    analysis::AnalysisInputs inputs;
    inputs.series = ESeries::E24;
    inputs.fit = {{"C1", 2.2e-9}, {"R2", 4700}};
    // Filled by position, as the margin inputs are below: a field added or moved in the struct
    // changes what these numbers mean.
    inputs.tolerances = {2, 0.5, 7.5, 3};
    inputs.monteCarloTrials = 500;
    inputs.seed = 7;
    inputs.marginThresholdDeg = 40;
    inputs.vcoGainAtStart = 20e6;
    inputs.noise.temperatureK = 320;
    inputs.noise.bandLowHz = 100;
    inputs.noise.bandHighHz = 1e6;
    inputs.noise.vco = {{1e3, -80}, {1e5, -120}, {1e7, -150}};
    inputs.noise.referenceHz = 20e6;
    inputs.simulation.railsV = {{0.5, 4.5}};
    inputs.simulation.idealPump = true;
    inputs.margin = analysis::MarginInputs{15e3, 50, 1.1, 0.5, 0.3, 4, {}, {}};
    return inputs;
}

/// The text of a PDF, without its lines that name the moment it was made.
QString pdfText(const QString& pdf) {
    // Needs the pdftotext program; the last argument, "-", sends the text to standard output,
    // where it is read back.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program cannot be started. The empty text does not let two failed
    // conversions pass as equal, because both callers first look for known words in the window's
    // text.
    if (!process.waitForFinished(60000))
        return {};
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Drops a whole line that holds a date and an hour with minutes. Two reports made one after
    // the other can fall in different minutes, and would then differ in nothing else. The
    // multiline option lets ^ and $ match at each line's ends.
    static const QRegularExpression dated(
        QStringLiteral("^.*\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d.*$"),
        QRegularExpression::MultilineOption);
    return text.remove(dated);
}

/// The copied rows' values by section and quantity ("Tolerance run/Yield").
QMap<QString, QString> copiedValues() {
    // Reads the clipboard as Copy Results leaves it. A quantity that was not copied comes back as
    // an empty text from value(), which differs from "not run".
    QMap<QString, QString> values;
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // The first line holds the column names and is skipped.
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split('\t');
        // A row "Tolerance run", "Boards", "2000" becomes the key "Tolerance run/Boards" with the
        // value "2000". The section is part of the key so that equal quantities of two sections
        // stay apart.
        values.insert(cells[0] + u'/' + cells[1], cells[2]);
    }
    return values;
}

/// The report as the tool's --report makes it: RunDesign's, with the report's own runs (the
/// sweep over the starting phase).
document::DesignReport toolsReport(const document::DesignInput& input) {
    // RunDesign comes first, as CompleteRuns then adds to the report it made, in place.
    document::DesignReport report = document::RunDesign(input);
    document::CompleteRuns(report);
    return report;
}

// Drives the main window through its menus, buttons and boxes, then checks the result from
// outside: by reading the file back, by a second window, by the tool's own functions or by
// starting the program.
class DesignFileTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The folder lives as long as the test object, which runs all the test functions, so names are
    // shared: both report tests write window.pdf and tool.pdf. A test that needs a file to be
    // absent must use a name of its own.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    /// Agrees, chooses the mode, applies the edits and calculates.
    void design(bool fromBandwidth, const QStringList& edits) {
        // The second button picks the quantity that is given, so it decides which boxes the edits
        // can sensibly fill. Calculate is pressed last, so the results belong to the edited
        // values.
        CLICK("Command8", fromBandwidth ? "Command6" : "Command9");
        EDIT(edits);
        CLICK("Command1");
    }

    /// The default third-order design calculated, with the Analysis window open on it.
    AnalysisWindow* analysedThirdOrder() {
        // The returned window belongs to the main window; callers must not delete it.
        design(false, {"Combo1=3rd-Order Filter"});
        find<QAction>("Analysis")->trigger();
        return window()->analysisWindow();
    }

    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as "(missing)", which keeps it apart from an empty
        // one in a comparison, and lets two readings of an absent file compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    void writeFile(const QString& name, const QByteArray& text) {
        // The file is closed when this object goes out of scope, so its text is on disk before the
        // caller has the window open it.
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void menuFollowsAnalysis() {
        const QList<QAction*> actions = window()->menuBar()->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[2]->objectName(), QStringLiteral("Analysis"));
        QCOMPARE(actions[3]->text(), QStringLiteral("Design"));
        QVERIFY(actions[3]->menu());
        QStringList commands;
        // Disabled entries are left out, which is why Save is not in the expected list: no mode
        // has been chosen yet.
        for (const QAction* action : actions[3]->menu()->actions())
            if (!action->isSeparator() && action->isEnabled())
                commands << action->text();
        QCOMPARE(commands, QStringList({"New", "Open...", "Copy Results", "Export Plot...",
                                        "Design Report..."}));
        QCOMPARE(find<QAction>("designOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(find<QAction>("designSave")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(find<QAction>("designSaveAs")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(find<QAction>("designCopyResults")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        // Saving waits for a mode: the file keeps the quantity given.
        QVERIFY(!find<QAction>("designSave")->isEnabled());
        QCOMPARE(find<QAction>("designFileState")->text(), QStringLiteral("No design file"));
        // The main window keeps its caption.
        QCOMPARE(window()->windowTitle(), QStringLiteral("PLL - Loop Filter"));
    }

    void savedAndOpenedGivesTheSameDesign_data() {
        // Lock time and bandwidth are each tried with a second-order and a third-order filter, and
        // each of the two modes has one row with edited analysis inputs.
        QTest::addColumn<bool>("fromBandwidth");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("editAnalysis");
        QTest::newRow("second order, lock time") << false << QStringList{} << false;
        QTest::newRow("third order, lock time, analysis inputs")
            << false << QStringList{"Combo1=3rd-Order Filter", "Text15=0.6", "Text16=0.2"} << true;
        QTest::newRow("second order, bandwidth, JK flip-flop")
            << true
            << QStringList{"Text11=20", "Combo2=" + QString::fromLatin1(kJkFlipFlopDetector.data())}
            << true;
        QTest::newRow("third order, bandwidth, EXOR")
            << true
            << QStringList{"Combo1=3rd-Order Filter", "Text11=15", "Text1=500",
                           "Combo2=" + QString::fromLatin1(kExorDetector.data())}
            << false;
    }

    void savedAndOpenedGivesTheSameDesign() {
        QFETCH(bool, fromBandwidth);
        QFETCH(QStringList, edits);
        QFETCH(bool, editAnalysis);
        design(fromBandwidth, edits);
        find<QAction>("Analysis")->trigger();
        if (editAnalysis)
            window()->analysisWindow()->SetInputs(editedInputs());
        const QString file = path(QStringLiteral("kept.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(file));
        // Saving makes the file the state to compare with, so the mark must be off straight after
        // it.
        QVERIFY(!window()->designModified());
        QCOMPARE(find<QAction>("designFileState")->text(), QStringLiteral("kept.marrowick.json"));

        // A second window takes the file while the first still holds the design, so the two can be
        // compared box by box.
        Form1 opened;
        opened.show();
        // Agreeing comes first: a file opened before that is held back until the button is
        // pressed.
        click(opened, "Command8");
        QVERIFY(opened.OpenDesignFile(file));
        // Covers results as well as inputs, so it also shows that opening the file calculated the
        // design.
        QCOMPARE(boxTexts(opened), boxTexts(*window()));
        QCOMPARE(opened.designMode(), window()->designMode());
        QCOMPARE(listText(opened, "Combo1"), listText(*window(), "Combo1"));
        QCOMPARE(listText(opened, "Combo2"), listText(*window(), "Combo2"));
        QVERIFY(!opened.designModified());
        const analysis::AnalysisInputs inputs = opened.analysisWindow()->CurrentInputs();
        // With edited inputs the expected values are the literals, not what the first window
        // holds, so a value lost in SetInputs is caught as well as one lost in the file.
        const analysis::AnalysisInputs expected =
            editAnalysis ? editedInputs() : window()->analysisWindow()->CurrentInputs();
        QCOMPARE(inputs.series, expected.series);
        QVERIFY(inputs.fit == expected.fit);
        QCOMPARE(inputs.tolerances.vcoGainPercent, expected.tolerances.vcoGainPercent);
        QCOMPARE(inputs.monteCarloTrials, expected.monteCarloTrials);
        QCOMPARE(inputs.seed, expected.seed);
        QCOMPARE(inputs.vcoGainAtStart, expected.vcoGainAtStart);
        QVERIFY(inputs.noise == expected.noise);
        QVERIFY(inputs.simulation == expected.simulation);
        QVERIFY(inputs.margin == expected.margin);
        // The texts cover what the checks above leave out, such as the tolerances other than the
        // VCO gain's.
        QCOMPARE(document::DesignFileText(opened.CurrentDesignInput()),
                 document::DesignFileText(window()->CurrentDesignInput()));

        // The tool works the file through to the window's very results.
        QString error;
        // From here the same file goes through the document functions alone, without a window.
        const auto list = document::ReadDesignList(file, error);
        QVERIFY2(list, qPrintable(error));
        const auto input = list->at(0, error);
        QVERIFY2(input, qPrintable(error));
        const document::DesignReport report = document::RunDesign(*input);
        QVERIFY(!report.outcome.problem);
        // Each result names its box, so the loop follows the list of results and compares texts as
        // displayed, rounding included.
        for (const BoxText& result : report.outcome.results)
            QCOMPARE(opened.findChild<QLineEdit*>(QString::fromStdString(result.box))->text(),
                     QString::fromStdString(result.text));
        QVERIFY(report.analysis);
        opened.analysisWindow()->show();
        const auto& shown = opened.analysisWindow()->analysis();
        QVERIFY(shown);
        QCOMPARE(report.analysis->report.fitted.lockTimeS, shown->report.fitted.lockTimeS);
        QCOMPARE(report.analysis->fitted.c1, shown->fitted.c1);
    }

    void refusesFilesItCannotTake_data() {
        // Each row pairs a file's text with a piece of the message that must explain the refusal.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("says");
        QTest::newRow("damaged") << QByteArray("{\"damping\": 0.7,") << "not JSON";
        // Worked out from the current version, so the row stays one ahead when the format moves
        // on: at version 1 it writes 2.
        const QByteArray newer = QByteArray::number(document::kDesignFormatVersion + 1);
        QTest::newRow("newer format")
            << "{\"format-version\": " + newer + ", \"lock-time-ms\": \"0.2\"}"
            << "written by a newer Marrowick (format version " + QString::fromLatin1(newer);
        QTest::newRow("foreign") << QByteArray("{\"title\": \"Board 7\", \"layers\": 4}")
                                 << "unknown design value";
        QTest::newRow("two designs")
            << QByteArray("[{\"lock-time-ms\": \"0.2\"}, {\"lock-time-ms\": \"0.3\"}]")
            << "it lists 2 designs";
        QTest::newRow("design by margin")
            << QByteArray("{\"method\": \"margin\", \"crossover-khz\": 20, "
                          "\"phase-margin-deg\": 50, \"order\": 4}")
            << "designs by crossover and phase margin";
        QTest::newRow("value out of range")
            << QByteArray("{\"lock-time-ms\": \"0.2\", \"series\": \"E7\"}") << "E7";
    }

    void refusesFilesItCannotTake() {
        QFETCH(QByteArray, text);
        QFETCH(QString, says);
        // A design with an edited damping is in place first, so a refused file that had already
        // changed some boxes would show against the texts taken below.
        design(false, {"Text15=0.6"});
        writeFile(QStringLiteral("refused.marrowick.json"), text);
        const auto before = boxTexts(*window());
        // Must exist before the file is opened, to deal with the message box that the refusal
        // raises.
        ModalCatcher catcher;
        QVERIFY(!window()->OpenDesignFile(path(QStringLiteral("refused.marrowick.json"))));
        QTRY_COMPARE(catcher.caught().size(), 1);
        QCOMPARE(catcher.caught()[0].title, QStringLiteral("Marrowick"));
        QVERIFY2(catcher.caught()[0].text.contains(says), qPrintable(catcher.caught()[0].text));
        QCOMPARE(boxTexts(*window()), before);
        // A refused file becomes neither the current file nor a recent one. The second check needs
        // settings that start without recent files.
        QVERIFY(window()->designFilePath().isEmpty());
        QVERIFY(QSettings().value(QStringLiteral("design/recentFiles")).toStringList().isEmpty());
    }

    void fileOpenedBeforeAgreeWaitsForIt() {
        writeFile(QStringLiteral("early.marrowick.json"),
                  "{\"format-version\": 1, \"lock-time-ms\": \"0.2\", \"damping\": \"0.5\", "
                  "\"order\": \"3\"}");
        // Kept to show that opening the file leaves the boxes alone for now.
        const QString defaultDamping = textOf("Text15");
        QVERIFY(window()->OpenDesignFile(path(QStringLiteral("early.marrowick.json"))));
        QCOMPARE(textOf("Text15"), defaultDamping);
        QCOMPARE(window()->designMode(), DesignMode::Unset);
        // Saving is still off with a file waiting, because the mode stays unset until the button
        // is pressed.
        QVERIFY(!find<QAction>("designSave")->isEnabled());
        CLICK("Command8");
        QCOMPARE(textOf("Text15"), QStringLiteral("0.5"));
        // The file's lock time of 0.2 also sets the mode, as the next check shows; no mode button
        // is pressed in this test.
        QCOMPARE(textOf("Text16"), QStringLiteral("0.2"));
        QCOMPARE(window()->designMode(), DesignMode::FromLockTime);
        QCOMPARE(listText(*window(), "Combo1"), QString::fromLatin1(kThirdOrderFilter.data()));
        // Calculated: the third-order drawing is on view and the plots can be drawn.
        QVERIFY(find<QWidget>("Picture4")->isVisible());
        QVERIFY(find<QPushButton>("Command2")->isEnabled());
        QVERIFY(!window()->designModified());
        QVERIFY(find<QAction>("designSave")->isEnabled());
    }

    void unsavedChangesAreMarkedAndAskedAbout_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("fileDamping");
        // The file is saved at 0.6 and the box then changed to 0.55, so the last column tells
        // whether the close wrote the file: only "save" leaves 0.55 there.
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << "0.6";
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << "0.6";
        QTest::newRow("save") << int(QMessageBox::Save) << true << "0.55";
    }

    void unsavedChangesAreMarkedAndAskedAbout() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QString, fileDamping);
        design(false, {"Text15=0.6"});
        find<QAction>("Analysis")->trigger();
        const QString file = path(QStringLiteral("asked.marrowick.json"));
        // The window needs a file for the close to ask anything; without one it closes at once, as
        // a later test shows.
        QVERIFY(window()->SaveDesignFile(file));
        AnalysisWindow* analysis = window()->analysisWindow();
        // The [*] is Qt's placeholder: windowTitle() returns it as written, while the title bar
        // shows a star there when the window is marked as modified.
        QCOMPARE(analysis->windowTitle(),
                 QStringLiteral("asked.marrowick.json[*] - Loop Analysis"));
        QVERIFY(!analysis->isWindowModified());

        EDIT({"Text15=0.55"});
        QVERIFY(window()->designModified());
        QCOMPARE(find<QAction>("designFileState")->text(),
                 QStringLiteral("asked.marrowick.json (unsaved changes)"));
        QVERIFY(analysis->isWindowModified());
        // Back to the file's value: nothing to save.
        EDIT({"Text15=0.6"});
        QVERIFY(!window()->designModified());
        // Changed once more, so there is something to ask about on closing.
        EDIT({"Text15=0.55"});

        // Set up before close(), which does not return until its question has been answered.
        answerNextQuestion(QMessageBox::StandardButton(answer));
        QCOMPARE(window()->close(), closes);
        QString error;
        // Read from disk, not from the window, since after "discard" the two differ.
        const auto text = document::ReadDesignText(file, error);
        QVERIFY(text);
        const auto kept = document::ParseSingleDesign(*text, error);
        QVERIFY2(kept, qPrintable(error));
        QCOMPARE(QString::fromStdString(kept->request.dampingFactor), fileDamping);
    }

    /// Save, Export Plot and "Save" at the close question onto a real tmpfs filled to the brim:
    /// each says why and leaves the old file byte for byte.
    void aFullDiskLosesNoFile() {
        // Where such a filesystem cannot be mounted the test is skipped, with the reason, and does
        // not fail.
        FullFilesystem full(256);
        if (!full.mounted())
            QSKIP(full.skipReason());
        const QString file = full.filePath(QStringLiteral("full.marrowick.json"));
        const QString picture = full.filePath(QStringLiteral("open.png"));
        design(false, {"Text15=0.6"});
        // The open-loop plot has to be drawn before it can be exported.
        CLICK("Command4");
        // Both files are written while there is still room, and their bytes kept, so the failed
        // writes below have something to destroy.
        QVERIFY(window()->SaveDesignFile(file));
        QVERIFY(window()->ExportPlot(picture));
        const QByteArray savedDesign = readAll(file);
        const QByteArray savedPicture = readAll(picture);
        QVERIFY(full.Fill());

        EDIT({"Text15=0.55"});
        {
            // The catcher's scope ends before the close question, whose boxes are left to the two
            // polls below.
            ModalCatcher catcher;
            QVERIFY(!window()->SaveDesignFile(file));
            QTRY_COMPARE(catcher.caught().size(), 1);
            QVERIFY2(catcher.caught()[0].text.contains(QStringLiteral("No space left on device")),
                     qPrintable(catcher.caught()[0].text));
            QVERIFY(!window()->ExportPlot(picture));
            // The count runs on from the failed save, so this message is the second.
            QTRY_COMPARE(catcher.caught().size(), 2);
            QVERIFY2(catcher.caught()[1].text.contains(QStringLiteral("No space left on device")),
                     qPrintable(catcher.caught()[1].text));
        }
        // "Save" at the close question: the save fails and says so, and the window stays open.
        answerNextQuestion(QMessageBox::Save);
        // Both polls run at the same time. Each presses a button only on a box that offers it, so
        // this one lets the question pass and waits for the message about the failed save.
        answerNextQuestion(QMessageBox::Ok);
        QVERIFY(!window()->close());
        QCOMPARE(readAll(file), savedDesign);
        QCOMPARE(readAll(picture), savedPicture);
        // The change is still unsaved, so the mark has to stay.
        QVERIFY(window()->designModified());
    }

    void closingWithoutAFileAsksNothing() {
        // The damping is edited, so there is a change that could be lost. Closing lets it go
        // without a file, whereas "Open..." asks about it.
        design(false, {"Text15=0.6"});
        ModalCatcher catcher;
        QVERIFY(window()->close());
        // Gives a box that comes up late the time to be caught.
        QTest::qWait(50);
        QVERIFY(catcher.caught().isEmpty());
    }

    void recentFilesAreRemembered() {
        design(false, {});
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("a.marrowick.json"))));
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("b.marrowick.json"))));
        // Saving a again moves it to the front and adds no second entry: a, b, a leaves the list
        // a, b.
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("a.marrowick.json"))));
        const QStringList recent =
            QSettings().value(QStringLiteral("design/recentFiles")).toStringList();
        QCOMPARE(recent, QStringList({path(QStringLiteral("a.marrowick.json")),
                                      path(QStringLiteral("b.marrowick.json"))}));
        FIND_CHILD(menu, QMenu, "designRecent");
        QCOMPARE(menu->actions().size(), 2);
        // The ampersand makes the number the entry's key in the menu; the folder is left out of
        // the text.
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("&1 a.marrowick.json"));
        // A window of a later run lists them too.
        Form1 later;
        // This window has saved nothing itself, so its two entries can only have come from the
        // settings.
        QCOMPARE(later.findChild<QMenu*>("designRecent")->actions().size(), 2);
    }

    void copyResultsGivesEveryResultTabSeparated() {
        ModalCatcher catcher;
        // Nothing has been calculated yet, so the command answers with a message.
        find<QAction>("designCopyResults")->trigger();
        QTRY_COMPARE(catcher.caught().size(), 1);
        QVERIFY(catcher.caught()[0].text.contains(QStringLiteral("Calculate a design first")));

        design(false, {"Combo1=3rd-Order Filter"});
        // Cleared so that the lines read next must come from this copy.
        QGuiApplication::clipboard()->clear();
        find<QAction>("designCopyResults")->trigger();
        const QStringList lines =
            QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 20);
        QCOMPARE(lines[0], QStringLiteral("Section\tQuantity\tValue\tUnit"));
        // Three tabs make four columns, in the header too. An empty unit still needs its tab, or a
        // spreadsheet would shift the cells.
        for (const QString& line : lines)
            QCOMPARE(line.count('\t'), 3);
        // The damping given and C1 as the window shows it.
        const auto holds = [&](const QString& value) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const QString& line) { return line.split('\t')[2] == value; });
        };
        QVERIFY(holds(textOf("Text15")));
        QVERIFY2(holds(textOf("Text3")), qPrintable(textOf("Text3")));
    }

    void copyResultsCopiesTheRunsTheWindowFinished() {
        AnalysisWindow* analysis = analysedThirdOrder();
        TolerancePage* tolerances = analysis->tolerancePage();
        // Made before any run is started, so that no signal is missed.
        QSignalSpy finished(tolerances, &TolerancePage::finished);
        // Enough trials for the run to be still going while the copy and the cancel below take
        // place.
        find<QSpinBox>("toleranceTrials")->setValue(1000000);
        const QString yield = QStringLiteral("Tolerance run/Yield");
        const QString forward =
            QStringLiteral("Lock/Lock time (simulated, Freq_start to Freq_stop)");
        {
            // Neither run made: the copy says so, and makes neither (the run it would have made
            // on the window's thread is still going after it).
            find<QAction>("designCopyResults")->trigger();
            QCOMPARE(copiedValues().value(yield), QStringLiteral("not run"));
            QCOMPARE(copiedValues().value(QStringLiteral("Tolerance run/Phase margin p50")),
                     QStringLiteral("not run"));
            QCOMPARE(copiedValues().value(forward), QStringLiteral("not run"));
            // Shows that copying did not quietly start the page's run either.
            QVERIFY(!tolerances->running());
            // A run under way is not yet the window's, nor is a cancelled one.
            find<QPushButton>("toleranceRun")->click();
            find<QAction>("designCopyResults")->trigger();
            QCOMPARE(copiedValues().value(yield), QStringLiteral("not run"));
            // Proves that the copy just checked was made during the run and not after its end.
            QVERIFY(tolerances->running());
            find<QPushButton>("toleranceCancel")->click();
            // The page reports finished for a cancelled run too; waiting for it keeps the old run
            // from overlapping the next one.
            QVERIFY(finished.wait(60000));
            find<QAction>("designCopyResults")->trigger();
            QCOMPARE(copiedValues().value(yield), QStringLiteral("not run"));
        }

        // Finished runs are copied as the pages show them.
        find<QSpinBox>("toleranceTrials")->setValue(2000);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(60000));
        LockPage* lock = analysis->lockPage();
        // Set up before the tab is changed, because bringing the lock page to the front is what
        // starts its simulation.
        QSignalSpy simulated(lock, &LockPage::finished);
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))->setCurrentWidget(lock);
        QVERIFY(simulated.wait(60000));
        QVERIFY(lock->simulation() && tolerances->result());
        find<QAction>("designCopyResults")->trigger();
        // Refers to the page's own result, so it has to be read before an input changes further
        // down.
        const analysis::MonteCarloResult& run = *tolerances->result();
        QCOMPARE(copiedValues().value(QStringLiteral("Tolerance run/Boards")),
                 QStringLiteral("2000"));
        // The yield is kept as a fraction and copied as a percentage with up to ten significant
        // digits: 0.9235 is copied as 92.35.
        QCOMPARE(copiedValues().value(yield), QString::number(run.yield * 100, 'g', 10));
        // Index 1 of the percentiles is the median, the row named p50.
        QCOMPARE(copiedValues().value(QStringLiteral("Tolerance run/Phase margin p50")),
                 QString::number((*run.phaseMarginDeg)[1], 'g', 10));
        QCOMPARE(copiedValues().value(forward),
                 QString::number(*document::SimulatedLockTime(*lock->simulation()), 'g', 10));
        // The page ran the one jump; the other is not the window's.
        QCOMPARE(copiedValues().value(
                     QStringLiteral("Lock/Lock time (simulated, Freq_stop to Freq_start)")),
                 QStringLiteral("not run"));

        // Another input is another design: its runs are not made yet.
        find<QDoubleSpinBox>("toleranceSeed")->setValue(8);
        // The seed must differ from the one the run used, otherwise the finished run would still
        // be the window's.
        find<QAction>("designCopyResults")->trigger();
        QCOMPARE(copiedValues().value(yield), QStringLiteral("not run"));
    }

    void reportShowsProgressAndCancelLeavesNoFile() {
        analysedThirdOrder();
        // A long tolerance run, so that the report is still being made when the timer finds its
        // dialog.
        find<QSpinBox>("toleranceTrials")->setValue(1000000);
        // A folder of its own, so that the last check can ask for it to be empty.
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("cancelled.pdf"));
        // Cancels the report once its dialog shows progress.
        int progressSeen = -1;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto* dialog = window()->findChild<QProgressDialog*>("designReportProgress");
            // Waits for a value above zero, so that the cancel falls in the middle of the work and
            // not before it.
            if (!dialog || !dialog->isVisible() || dialog->value() <= 0)
                return;
            progressSeen = dialog->value();
            QVERIFY(dialog->isModal());
            // Taken by type, not by name: the progress dialog's push button is its cancel button.
            dialog->findChild<QPushButton*>()->click();
            cancel.stop();
        });
        // Started before the report is asked for, since that call returns only when the report is
        // done or cancelled. The timer fires from the events handled meanwhile.
        cancel.start(10);
        // The window answers while the report runs: its progress shows, and the cancel timer runs.
        QVERIFY(!window()->WriteDesignReport(file, report::ReportPage::A4));
        // Still -1 if the timer never found the dialog, so a report that failed for another reason
        // does not pass as cancelled.
        QVERIFY(progressSeen > 0);
        QVERIFY(!QFile::exists(file));
        // The cancelled run ends by itself and writes nothing after.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(file));
        // Also rules out a partial file left under some other name.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void reportWithTheWindowsRunsIsTheToolsReport() {
        // The tolerance run the page finished goes into the report as the tool makes it.
        AnalysisWindow* analysis = analysedThirdOrder();
        find<QSpinBox>("toleranceTrials")->setValue(3000);
        QSignalSpy finished(analysis->tolerancePage(), &TolerancePage::finished);
        find<QPushButton>("toleranceRun")->click();
        // The report must find a finished run on the page, so it is not written before this
        // signal.
        QVERIFY(finished.wait(60000));
        const QString file = path(QStringLiteral("runs.marrowick.json"));
        // Saved after the trials were set, so the tool's run reads the same 3000 from the file.
        QVERIFY(window()->SaveDesignFile(file));
        const QString fromWindow = path(QStringLiteral("window.pdf"));
        QVERIFY(window()->WriteDesignReport(fromWindow, report::ReportPage::A4));

        QString error;
        const auto input = document::ReadDesignList(file, error)->at(0, error);
        QVERIFY2(input, qPrintable(error));
        const QString fromTool = path(QStringLiteral("tool.pdf"));
        // The tool's side makes all its runs afresh from the file, so equal texts mean that the
        // page's finished run gave the same numbers.
        QVERIFY(report::WriteReportPdf(toolsReport(*input),
                                       {report::ReportPage::A4,
                                        document::ReportTitle(file, input->name),
                                        QDateTime::currentDateTime()},
                                       fromTool, error));
        const QString text = pdfText(fromWindow);
        // The number of trials has to be in the text; this also fails an empty text before the
        // comparison.
        QVERIFY(text.contains(QStringLiteral("3000")));
        QCOMPARE(text, pdfText(fromTool));
    }

    void exportsThePlotOnView() {
        design(false, {});
        ModalCatcher catcher;
        // The closed-loop pane is on view but not drawn yet.
        QVERIFY(!window()->ExportPlot(path(QStringLiteral("none.png"))));
        // The refusal comes with a message, and the check below makes sure that no empty picture
        // was left behind.
        QTRY_COMPARE(catcher.caught().size(), 1);
        QVERIFY(!QFile::exists(path(QStringLiteral("none.png"))));

        CLICK("Command4");
        FIND_CHILD(pane, QWidget, "Picture24");
        QVERIFY(window()->ExportPlot(path(QStringLiteral("open.png")), 2));
        const QImage picture(path(QStringLiteral("open.png")));
        // The second argument is a scale: a pane of 300 by 200 gives a picture of 600 by 400.
        QCOMPARE(picture.size(), pane->size() * 2);
        QVERIFY(window()->ExportPlot(path(QStringLiteral("open.svg")), 1));
        QFile svg(path(QStringLiteral("open.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        // The axis label can be searched for, so the SVG holds its labels as text and not as
        // outlines.
        QVERIFY(svg.readAll().contains("+100dB"));
        QVERIFY(window()->ExportPlot(path(QStringLiteral("open.csv"))));
        QFile csv(path(QStringLiteral("open.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csv.readAll().split('\n');
        // The first row names the columns.
        QVERIFY(rows[0].contains("in_pane"));
        QVERIFY(rows.size() > 1000);
        // The suffix chooses the format, and one that is not known is refused with a message, the
        // second that the catcher sees.
        QVERIFY(!window()->ExportPlot(path(QStringLiteral("open.gif"))));
        QTRY_COMPARE(catcher.caught().size(), 2);
    }

    void reportIsTheToolsReport() {
        design(false, {"Combo1=3rd-Order Filter"});
        // The file's name matters here: "reviewed" has to appear as the report's title.
        const QString file = path(QStringLiteral("reviewed.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(file));
        const QString fromWindow = path(QStringLiteral("window.pdf"));
        // No run was started on the Analysis pages, so the report has to make its own, unlike in
        // the test with the page's finished run.
        QVERIFY(window()->WriteDesignReport(fromWindow, report::ReportPage::A4));

        QString error;
        const auto input = document::ReadDesignList(file, error)->at(0, error);
        QVERIFY2(input, qPrintable(error));
        const QString fromTool = path(QStringLiteral("tool.pdf"));
        // The tool titles its report as the window does: by the file's name without its suffix.
        QVERIFY(report::WriteReportPdf(
            toolsReport(*input),
            {report::ReportPage::A4, document::ReportTitle(file, {}), QDateTime::currentDateTime()},
            fromTool, error));
        const QString text = pdfText(fromWindow);
        QVERIFY2(
            text.contains(QRegularExpression(QStringLiteral("Design report: reviewed\\s*\\n"))),
            qPrintable(text.left(200)));
        // A value from the window's boxes must be in the report, so two reports that agree on the
        // wrong design would not pass.
        QVERIFY(text.contains(textOf("Text3")));
        QCOMPARE(text, pdfText(fromTool));
    }

    // Files the window's boxes once rounded or clamped, and values it has no box for: opened
    // and saved, each is the file the tool's own writer makes of it.
    void openedFileIsSavedBackAsTheToolWritesIt_data() {
        QTest::addColumn<QByteArray>("text");
        // 3000000000 is above 2147483647, the largest signed 32-bit integer, so a seed kept in an
        // int would come back changed. Zero trials must stay zero and not be raised to a box's
        // minimum.
        QTest::newRow("no tolerance run, a seed beyond 32 bits")
            << QByteArray(R"({"lock-time-ms": "0.2", "monte_carlo": {"trials": 0, )"
                          R"("seed": 3000000000}})");
        // The seed is 2 to the power 53, the end of the range in which a double holds every whole
        // number exactly; the seed's box is a QDoubleSpinBox.
        QTest::newRow("the largest seed, the most trials")
            << QByteArray(R"({"lock-time-ms": "0.2", "monte_carlo": {"trials": 1000000, )"
                          R"("seed": 9007199254740992}})");
        // 3.3333333333333335 has 17 significant digits, enough to name one double exactly, so any
        // rounding to a box's decimals shows in the saved text.
        QTest::newRow("tolerances finer than the box's steps")
            << QByteArray(R"({"lock-time-ms": "0.2", "tolerances": {"c_percent": 5.555, )"
                          R"("r_percent": 0.001, "kvco_percent": 100, "icp_percent": )"
                          R"(3.3333333333333335}})");
        QTest::newRow("a name, the jump not simulated")
            << QByteArray(R"({"name": "Board 7 synthesizer", "lock-time-ms": "0.2", )"
                          R"("simulate": false})");
        QTest::newRow("JK flip-flop simulated, bandwidth given")
            << QByteArray(R"({"bandwidth-khz": "12", "detector": "jk-ff", "simulate": true, )"
                          R"("margin-threshold-deg": 95.25})");
        // Already as the writer makes it: saved back byte for byte.
        QByteArray canonical;
        {
            QString error;
            // 1.0000000000000002 is the next double after 1, so a writer that kept fewer digits
            // would turn it into 1.
            auto design = document::ParseSingleDesign(
                R"({"name": "kept", "lock-time-ms": "0.25", "order": "3", "series": "E96",
                    "noise": {"temperature_k": 301.15, "band_hz": [123.456, 9876543.21]},
                    "simulation": {"rails_v": [0.3, 4.7], "v0_v": 1.0000000000000002}})",
                error);
            QVERIFY2(design, qPrintable(error));
            // The row's text is made by the writer itself, so for this row the text opened and the
            // text expected are meant to be the same.
            canonical = document::DesignFileText(*design);
        }
        QTest::newRow("already the writer's") << canonical;
    }

    void openedFileIsSavedBackAsTheToolWritesIt() {
        QFETCH(QByteArray, text);
        QString error;
        const auto design = document::ParseSingleDesign(text, error);
        QVERIFY2(design, qPrintable(error));
        // Worked out from the parsed text without the window, so whatever the window rounds,
        // clamps or drops shows as a difference.
        const QByteArray expected = document::DesignFileText(*design);
        writeFile(QStringLiteral("unusual.marrowick.json"), text);
        CLICK("Command8");
        QVERIFY(window()->OpenDesignFile(path(QStringLiteral("unusual.marrowick.json"))));
        // Opening alone is no change, even where a box cannot show the file's exact value.
        QVERIFY(!window()->designModified());
        const QString saved = path(QStringLiteral("saved.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(saved));
        QCOMPARE(readAll(saved), expected);
    }

    // The mark is worked out without writing the file, so it must still follow every kind of
    // change: a box of the main window, a box of an Analysis page, inputs set at once.
    void unsavedMarkFollowsTheAnalysisInputs() {
        design(false, {});
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("marked.marrowick.json"))));
        auto* capacitors = find<QDoubleSpinBox>("toleranceC");
        const double saved = capacitors->value();
        capacitors->setValue(saved + 0.125);
        QVERIFY(window()->designModified());
        QVERIFY(analysis->isWindowModified());
        // The mark compares values and does not remember that something was typed, so putting the
        // old value back clears it.
        capacitors->setValue(saved);
        QVERIFY(!window()->designModified());
        QVERIFY(!analysis->isWindowModified());

        // Two copies are kept, one to change and one to put back later.
        analysis::NoiseInputs noise = analysis->inputs().noise;
        const analysis::NoiseInputs savedNoise = noise;
        noise.temperatureK += 1;
        // Changes the inputs without any box being typed in.
        analysis->SetNoiseInputs(noise);
        QVERIFY(window()->designModified());
        // A main window's key meanwhile keeps the Analysis window's change marked.
        const QString damping = textOf("Text15");
        EDIT({"Text15=0.7"});
        EDIT({"Text15=" + damping});
        // The damping is back at its saved value, so the temperature alone keeps the mark on.
        QVERIFY(window()->designModified());
        analysis->SetNoiseInputs(savedNoise);
        QVERIFY(!window()->designModified());
    }

    // Reading a named pipe waits for a writer, on the window's thread. A file of the kind is
    // refused before it is read; should it be read, a writer comes after 10 s so that the test
    // fails rather than hangs.
    void specialFilesAreRefusedUnread_data() {
        // The text serves twice: it picks the kind of file to make, and it must appear in the
        // message.
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "a named pipe (FIFO)";
        QTest::newRow("character device") << "a character device";
        QTest::newRow("folder") << "a folder";
    }

    void specialFilesAreRefusedUnread() {
        QFETCH(QString, kind);
        QString special = path(QTest::currentDataTag() + QStringLiteral(".marrowick.json"));
        // Only the pipe and the folder are made in the test's folder; the device is the system's
        // own /dev/null. Any other kind would become a folder.
        if (kind.contains(QStringLiteral("pipe")))
            QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
        else if (kind.contains(QStringLiteral("device")))
            special = QStringLiteral("/dev/null");
        else
            QVERIFY(QDir().mkdir(special));
        // Agreed first, so that opening the file is not put off until later.
        CLICK("Command8");
        std::mutex mutex;
        std::condition_variable answered;
        // Guarded by the mutex, and set once the window has given its answer.
        bool done = false;
        // Tells the test that the ten seconds ran out, which means that the window was still
        // waiting.
        std::atomic<bool> unblocked = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            // True as soon as done is set, and the thread then ends with nothing to do. False
            // after ten seconds without an answer, when the rescue below begins.
            if (answered.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
                return;
            unblocked = true;
            while (!done) {
                // Opens once the window waits to read; its text is no design.
                const int pipe = ::open(QFile::encodeName(special).constData(),
                                        O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                // Opening a pipe for writing without blocking fails until some reader has it open,
                // so success means the window is waiting to read. A folder cannot be opened for
                // writing, so there the loop goes on until done is set.
                if (pipe >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(pipe, "x", 1);
                    ::close(pipe);
                    return;
                }
                // Releases the mutex while it waits, which lets the test set done between two
                // attempts.
                answered.wait_for(lock, std::chrono::milliseconds(10));
            }
        });
        // Starts as true, so the last checks pass only if OpenDesignFile itself returned false.
        bool opened = true;
        {
            ModalCatcher catcher;
            opened = window()->OpenDesignFile(special);
            QTRY_COMPARE(catcher.caught().size(), 1);
            {
                // Set under the mutex, so the change cannot fall between the watchdog's look at
                // done and its wait, where the notification would be lost.
                const std::lock_guard lock(mutex);
                done = true;
            }
            answered.notify_all();
            // The thread uses this function's variables by reference, so it has to end before they
            // do.
            watchdog.join();
            const QString text = catcher.caught()[0].text;
            // The message must name the file as well as its kind.
            QVERIFY2(text.contains(QDir::toNativeSeparators(special)) && text.contains(kind),
                     qPrintable(text));
        }
        QVERIFY2(!unblocked, "the window waited to read the named pipe");
        QVERIFY(!opened);
        QVERIFY(window()->designFilePath().isEmpty());
    }

    // Without a file, "Open..." asks the unsaved question about a design the user typed; a mode
    // chosen and a Calculate alone are nothing to save.
    void openAsksBeforeReplacingATypedDesign_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("answer");
        // The dialogs expected, in order. "Save" shows the question, then the save dialog as there
        // is no file yet, and then the open dialog; "cancel" stops after the question.
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("damping");
        const QStringList typed{"Text15=0.6"};
        QTest::newRow("typed, cancel")
            << typed << int(QMessageBox::Cancel) << QStringList{"question"} << "0.6";
        QTest::newRow("typed, discard")
            << typed << int(QMessageBox::Discard) << QStringList{"question", "open"} << "0.5";
        QTest::newRow("typed, save")
            << typed << int(QMessageBox::Save) << QStringList{"question", "save", "open"} << "0.5";
        // The answer in this row is not used, as no question should come.
        QTest::newRow("nothing typed")
            << QStringList{} << int(QMessageBox::Cancel) << QStringList{"open"} << "0.5";
    }

    void openAsksBeforeReplacingATypedDesign() {
        QFETCH(QStringList, edits);
        QFETCH(int, answer);
        QFETCH(QStringList, asked);
        QFETCH(QString, damping);
        writeFile(QStringLiteral("other.marrowick.json"),
                  R"({"lock-time-ms": "0.2", "damping": "0.5"})");
        design(false, edits);
        // Taken now, because the opened file replaces the box's text and the saved file is
        // compared with this value later.
        const QString typedDamping = textOf("Text15");
        const QString savedAs = path(QStringLiteral("typed.marrowick.json"));
        {
            // Must live while the action runs: the dialogs block inside trigger(), and asked() is
            // compared as soon as that returns.
            DialogAnswerer answerer(QMessageBox::StandardButton(answer), savedAs,
                                    path(QStringLiteral("other.marrowick.json")));
            find<QAction>("designOpen")->trigger();
            QCOMPARE(answerer.asked(), asked);
        }
        QCOMPARE(textOf("Text15"), damping);
        if (asked.contains(QStringLiteral("save"))) {
            QString error;
            // The file must hold the typed design and not the one opened after it.
            const auto kept = document::ParseSingleDesign(readAll(savedAs), error);
            QVERIFY2(kept, qPrintable(error));
            QCOMPARE(QString::fromStdString(kept->request.dampingFactor), typedDamping);
        }
    }

    // Settings that cannot be written are said once; the recent files still serve this run.
    void unwritableSettingsAreSaidOnce() {
        const QString original = QSettings().fileName();
        // A plain file takes the place of a folder in the settings' path, so the folder below it
        // cannot be created. This works for any user, whereas permissions would not stop root.
        writeFile(QStringLiteral("not-a-folder"), "a file where the settings' folder would be");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           path(QStringLiteral("not-a-folder/config")));
        // Runs on any way out of the test, a failed check included, so that later tests get their
        // settings folder back. It relies on XDG_CONFIG_HOME naming that folder.
        const auto restore = qScopeGuard([] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                               qEnvironmentVariable("XDG_CONFIG_HOME"));
        });
        // Makes sure that the new path is in use; otherwise the saves below would succeed and
        // prove nothing.
        QVERIFY(QSettings().fileName() != original);
        // Static because the message handler is a plain function pointer, so its lambda cannot
        // capture a local. Being static it would keep old entries, hence the clear().
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    warnings << text;
            });
        // Puts the earlier handler back on any way out.
        const auto reinstall = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        design(false, {});
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("a.marrowick.json"))));
        // The second save updates the recent files again, which is where a repeated warning would
        // come from.
        QVERIFY(window()->SaveDesignFile(path(QStringLiteral("b.marrowick.json"))));
        const QStringList said = warnings.filter(QStringLiteral("can't write its settings"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QSettings().fileName()), qPrintable(said[0]));
        // The menu works from the list in memory, so both files are there although nothing could
        // be written.
        QCOMPARE(find<QMenu>("designRecent")->actions().size(), 2);
    }

    // Without HOME the settings would go to /.config: the program says so and keeps them for
    // the run elsewhere.
    void noHomeKeepsTheSettingsForTheRun() {
        design(false, {});
        const QString file = path(QStringLiteral("homeless.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(file));
        const QString rootConfig = QStringLiteral("/.config/Marrowick/Marrowick.conf");
        // Taken before the program starts. The file may be absent or may exist already; the last
        // check asks only that it has not changed.
        const QByteArray before = readAll(rootConfig);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("HOME"));
        // Both have to go, since XDG_CONFIG_HOME by itself would be enough to place the settings.
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        // Lets the program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MARROWICK_PROGRAM), {file});
        QVERIFY(program.waitForStarted(30000));
        // The program goes on running with its window open, so it is ended here, also when a check
        // fails.
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(30000);
        });
        QString said;
        // The group captures the folder that the message gives in brackets, which is where the
        // settings are looked for next.
        static const QRegularExpression folder(QStringLiteral("HOME is not set.*\\(in (.*)\\)"));
        // The condition is evaluated again and again, and each time adds the newly arrived output
        // to said, so a message that comes in pieces is still matched.
        QTRY_VERIFY_WITH_TIMEOUT(
            folder.match(said += QString::fromLocal8Bit(program.readAllStandardError())).hasMatch(),
            30000);
        const QString runConfig = QDir(folder.match(said).captured(1))
                                      .filePath(QStringLiteral("Marrowick/Marrowick.conf"));
        // A new QSettings is made at each poll, so that what the program has written since is
        // seen.
        const auto opened = [&] {
            QSettings settings(runConfig, QSettings::IniFormat);
            return settings.value(QStringLiteral("design/recentFiles")).toStringList() ==
                   QStringList{file};
        };
        QTRY_VERIFY_WITH_TIMEOUT(opened(), 30000);
        // The rest of the output is added before counting, so that a second warning would be
        // noticed.
        said += QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(said.count(QStringLiteral("HOME is not set")), 1);
        QCOMPARE(readAll(rootConfig), before);
    }

    void programOpensTheFileItIsGiven() {
        design(false, {});
        const QString file = path(QStringLiteral("started.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(file));

        QProcess version;
        version.start(QStringLiteral(MARROWICK_PROGRAM), {QStringLiteral("--version")});
        // With --version the program has to end by itself, without waiting in a window.
        QVERIFY(version.waitForFinished(30000));
        QCOMPARE(version.exitCode(), 0);
        QVERIFY(version.readAllStandardOutput().contains("1.0"));

        // The program remembers the file it opened among its recent files.
        QTemporaryDir config;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Gives the program settings apart from the test's own, so that its list of recent files
        // starts empty and must end as this one file.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MARROWICK_PROGRAM), {file});
        QVERIFY(program.waitForStarted(30000));
        // The folder and the file are named after the organisation and the application, as
        // QSettings does it.
        const QString remembered = config.filePath(QStringLiteral("Marrowick/Marrowick.conf"));
        const auto opened = [&] {
            QSettings settings(remembered, QSettings::IniFormat);
            return settings.value(QStringLiteral("design/recentFiles")).toStringList() ==
                   QStringList{file};
        };
        // The entry in the settings is the sign that the file was opened, as the window of another
        // process cannot be looked into.
        QTRY_VERIFY_WITH_TIMEOUT(opened(), 30000);
        // Ended by force, because nobody is there to close its window.
        program.kill();
        program.waitForFinished(30000);
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A fixed style keeps the widgets the same whatever desktop the test runs on.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Both names must be set before the first QSettings(), which takes its file from them; the
    // tests read the recent files that way.
    QApplication::setOrganizationName(QStringLiteral("Marrowick"));
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    // Numbers are then written with a point whatever the system's language, as the tests type and
    // compare them. It comes before any window is made, since widgets take their locale from the
    // default.
    QLocale::setDefault(QLocale::c());
    marrowick::testing::DesignFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_design_file.moc"
