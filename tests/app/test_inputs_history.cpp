// Design > New and the Analysis window's undo: New asks about unsaved changes as Open does and
// puts the starting values back, untitled; an edit of an input on any page is undone and redone
// in order, a run of typing as one step, and a file opened or New forgets the edits before it.
#include "analysis/noise_inputs.h"
#include "app/analysis_window.h"
#include "app/checks_page.h"
#include "app/noise_page.h"
#include "document/design_file_writer.h"
#include "tests/support/window_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace marrowick::testing {

namespace {

/// Answers the next question box with `button`, once it is on view; records that it came.
void answerNextQuestion(QMessageBox::StandardButton button, bool* asked) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->button(button)) {
            poll->stop();
            poll->deleteLater();
            *asked = true;
            box->button(button)->click();
        }
    });
    poll->start(10);
}

/// Answers the file dialog with `file` and records the text of each message box, closing it.
class ImportAnswerer {
public:
    explicit ImportAnswerer(QString file)
        : m_file(std::move(file)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }
    const QStringList& said() const { return m_said; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            for (auto* view : dialog->findChildren<QAbstractItemView*>())
                if (view->selectionModel())
                    view->selectionModel()->clearSelection();
            dialog->selectFile(m_file);
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(m_file);
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            m_said << box->text();
            box->accept();
        }
    }

    QTimer m_poll;
    QString m_file;
    QStringList m_said;
};

class InputsHistoryTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir m_dir;

    AnalysisWindow* analysed() {
        clickInOrder({"Command8", "Command9", "Command1"});
        find<QAction>("Analysis")->trigger();
        return window()->analysisWindow();
    }

    /// Shows `page` and types `text` into its box `name` key by key, as a user does.
    void typeInto(AnalysisWindow* analysis, QWidget* page, const char* name, const QString& text) {
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))->setCurrentWidget(page);
        auto* box = analysis->findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

private slots:
    void newIsFirstAndAsksAsOpenDoes_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel keeps the edit") << int(QMessageBox::Cancel);
        QTest::newRow("discard resets") << int(QMessageBox::Discard);
    }

    void newIsFirstAndAsksAsOpenDoes() {
        QFETCH(int, answer);
        AnalysisWindow* analysis = analysed();
        const QString startingDamping = textOf("Text15");
        const QString startingLockTime = textOf("Text16");
        const QString startingResult = textOf("Text5");
        const auto startingInputs = analysis->CurrentInputs();
        FIND_CHILD(action, QAction, "designNew");
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(find<QMenu>("Design")->actions().at(2), action);

        const QString file = m_dir.filePath(QStringLiteral("opened.marrowick.json"));
        QVERIFY(window()->SaveDesignFile(file));
        EDIT(QStringList({"Text15=0.61", "Text16=0.3"}));
        CLICK("Command1");
        analysis->checksPage()->findChild<QDoubleSpinBox*>("marginThreshold")->setValue(44);
        QVERIFY(window()->designModified());

        bool asked = false;
        answerNextQuestion(QMessageBox::StandardButton(answer), &asked);
        action->trigger();
        QVERIFY(asked);
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(textOf("Text15"), QStringLiteral("0.61"));
            QCOMPARE(window()->designFilePath(), file);
            return;
        }
        QCOMPARE(textOf("Text15"), startingDamping);
        QCOMPARE(textOf("Text16"), startingLockTime);
        // Calculated again in the mode chosen: the results are the starting values' own.
        QCOMPARE(textOf("Text5"), startingResult);
        QVERIFY(document::SameFileInputs(analysis->CurrentInputs(), startingInputs));
        QVERIFY(window()->designFilePath().isEmpty());
        QCOMPARE(find<QAction>("designFileState")->text(), QStringLiteral("No design file"));
        QVERIFY(!analysis->undoStack()->canUndo());
        // The starting design, untouched, is nothing to ask about.
        asked = false;
        action->trigger();
        QVERIFY(!asked);
    }

    // Two pages' edits undone newest first and redone oldest first, each box showing its value;
    // a run of keys in one box is one step, and undoing back to the file's values unmarks it.
    void editsOnTwoPagesUndoAndRedoInOrder() {
        AnalysisWindow* analysis = analysed();
        analysis->show();
        QVERIFY(QTest::qWaitForWindowActive(analysis));
        QVERIFY(window()->SaveDesignFile(m_dir.filePath(QStringLiteral("undo.marrowick.json"))));
        auto* temperature = analysis->findChild<QLineEdit*>(QStringLiteral("noiseTemperature"));
        auto* threshold = analysis->findChild<QDoubleSpinBox*>(QStringLiteral("marginThreshold"));
        const QString startTemperature = temperature->text();
        const double startThreshold = threshold->value();
        const double startKelvin = analysis->CurrentInputs().noise.temperatureK;

        typeInto(analysis, analysis->noisePage(), "noiseTemperature", QStringLiteral("350"));
        QCOMPARE(analysis->CurrentInputs().noise.temperatureK, 350.0);
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))
            ->setCurrentWidget(analysis->checksPage());
        threshold->setFocus();
        threshold->selectAll();
        QTest::keyClicks(threshold, QStringLiteral("42"));
        QCOMPARE(analysis->CurrentInputs().marginThresholdDeg, 42.0);
        QVERIFY(analysis->isWindowModified());
        QCOMPARE(analysis->undoStack()->count(), 2);

        // Ctrl+Z in the focused spin box is the window's undo, not the box's own.
        QTest::keyClick(threshold, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(threshold->value(), startThreshold);
        QCOMPARE(analysis->CurrentInputs().noise.temperatureK, 350.0);
        QTest::keyClick(threshold, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(temperature->text(), startTemperature);
        QCOMPARE(analysis->CurrentInputs().noise.temperatureK, startKelvin);
        QVERIFY(!analysis->isWindowModified());
        QVERIFY(!window()->designModified());

        QTest::keyClick(threshold, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(temperature->text(), QStringLiteral("350"));
        QCOMPARE(analysis->CurrentInputs().noise.temperatureK, 350.0);
        QCOMPARE(threshold->value(), startThreshold);
        QTest::keyClick(threshold, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(threshold->value(), 42.0);
        QCOMPARE(analysis->CurrentInputs().marginThresholdDeg, 42.0);
        QVERIFY(window()->designModified());
        QVERIFY(!analysis->findChild<QAction*>(QStringLiteral("analysisRedo"))->isEnabled());

        // A file opened forgets the edits before it.
        QVERIFY(window()->OpenDesignFile(m_dir.filePath(QStringLiteral("undo.marrowick.json"))));
        QVERIFY(!analysis->undoStack()->canUndo());
        QCOMPARE(threshold->value(), startThreshold);
    }

    // A file's profile fills its table and is analysed; a file with a bad line says which and
    // leaves the table as it was.
    void importFillsTheTableOrSaysTheLine() {
        AnalysisWindow* analysis = analysed();
        FIND_CHILD(table, QTableWidget, "noiseVcoTable");
        const auto before = analysis->CurrentInputs().noise.vco;
        const QString good = m_dir.filePath(QStringLiteral("vco.csv"));
        const QString bad = m_dir.filePath(QStringLiteral("bad.txt"));
        for (const auto& [path, text] :
             {std::pair(good,
                        QByteArray("# VCO\nOffset (Hz),dBc/Hz\n1k,-70\n100k,-115\n10M,-155\n")),
              std::pair(bad, QByteArray("1k -70\n; a comment\n100k -115\n10k -120\n"))}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        {
            ImportAnswerer answerer(bad);
            find<QPushButton>("noiseVcoTableImport")->click();
            QCOMPARE(answerer.said().size(), 1);
            QVERIFY2(answerer.said()[0].contains(QStringLiteral("Line 4: the offset 10k Hz")),
                     qPrintable(answerer.said()[0]));
        }
        QCOMPARE(analysis->CurrentInputs().noise.vco, before);
        QCOMPARE(table->rowCount(), int(before.size()));
        {
            ImportAnswerer answerer(good);
            find<QPushButton>("noiseVcoTableImport")->click();
            QCOMPARE(answerer.said(), QStringList());
        }
        const analysis::NoiseProfile imported{{1e3, -70}, {1e5, -115}, {1e7, -155}};
        QCOMPARE(analysis->CurrentInputs().noise.vco, imported);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("100k"));
        // An import is an edit like any other.
        analysis->undoStack()->undo();
        QCOMPARE(analysis->CurrentInputs().noise.vco, before);
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale::c());
    marrowick::testing::InputsHistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_inputs_history.moc"
