// The Analysis window on a small screen (run on 1280x720 and, scaled, on 1600x900 and 2560x1440):
// it fits the screen, every control of every page can be reached, it opens on the main window's
// screen, and a remembered place is taken only while it is still on a screen.
#include "app/analysis_window.h"
#include "app/design_settings.h"
#include "app/window_place.h"
#include "tests/support/window_fixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <optional>

namespace marrowick::testing {

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// The innermost scroll area `widget` lies in, below `top`, if any.
QScrollArea* enclosingScroll(QWidget* widget, const QWidget* top) {
    for (QWidget* w = widget->parentWidget(); w && w != top; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            return scroll;
    return nullptr;
}

class AnalysisFitsTest : public WindowFixture {
    Q_OBJECT

    AnalysisWindow* openAnalysis() {
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        if (!QTest::qWaitForWindowExposed(analysis))
            return nullptr;
        return analysis;
    }

    static QRect screenOf(const QWidget* widget) { return widget->screen()->availableGeometry(); }

    /// Where `control` can be brought on view, the rectangle of it the window shows; else
    /// empty.
    static QRect shownPart(QWidget* control, QWidget* window) {
        if (QScrollArea* scroll = enclosingScroll(control, window)) {
            scroll->ensureWidgetVisible(control, 0, 0);
            const QRect inViewport(control->mapTo(scroll->viewport(), QPoint()), control->size());
            const QRect viewport(scroll->viewport()->mapTo(window, QPoint()),
                                 scroll->viewport()->size());
            return inViewport.translated(viewport.topLeft()).intersected(viewport);
        }
        return QRect(control->mapTo(window, QPoint()), control->size()).intersected(window->rect());
    }

private slots:
    void screensAreTheSmallOnes() {
        // What the rest holds for: two screens of 1280x720 device-independent pixels.
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        for (const QScreen* screen : screens)
            QCOMPARE(screen->availableGeometry().size(), QSize(1280, 720));
    }

    void everyPageFitsAndEachControlCanBeReached() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        QVERIFY(analysis);
        QVERIFY2(screenOf(analysis).contains(analysis->frameGeometry()),
                 qPrintable(rectText(analysis->frameGeometry())));
        const QSize least = analysis->minimumSizeHint();
        QVERIFY2(least.width() <= 1280 && least.height() <= 720,
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        QVERIFY(analysis->width() >= least.width() && analysis->height() >= least.height());

        auto* tabs = analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* page = tabs->widget(i);
            QApplication::processEvents();
            QVERIFY2(page->width() >= page->minimumSizeHint().width() &&
                         page->height() >= page->minimumSizeHint().height(),
                     qPrintable(tabs->tabText(i)));
            int controls = 0;
            for (QWidget* control : page->findChildren<QWidget*>()) {
                const bool typed = qobject_cast<QLineEdit*>(control) != nullptr ||
                                   qobject_cast<QAbstractSpinBox*>(control) != nullptr ||
                                   qobject_cast<QComboBox*>(control) != nullptr ||
                                   qobject_cast<QAbstractButton*>(control) != nullptr ||
                                   qobject_cast<QTableWidget*>(control) != nullptr;
                // A spin box's line edit and a table's corner button come with their owner.
                if (!typed || !control->isVisibleTo(page) ||
                    qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                    qobject_cast<QTableWidget*>(control->parentWidget()))
                    continue;
                ++controls;
                const QRect shown = shownPart(control, analysis);
                const QSize whole = control->size().boundedTo(QSize(200, 60));
                QVERIFY2(
                    shown.width() >= whole.width() && shown.height() >= whole.height(),
                    qPrintable(QStringLiteral("%1: %2 shows %3 of %4x%5")
                                   .arg(tabs->tabText(i), control->objectName(), rectText(shown))
                                   .arg(control->width())
                                   .arg(control->height())));
            }
            QVERIFY2(controls > 0, qPrintable(tabs->tabText(i)));
            // A table of figures has no scroll bar: every row it holds is on view.
            for (const QTableWidget* table : page->findChildren<QTableWidget*>())
                if (table->isVisibleTo(page) &&
                    table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                    QVERIFY2(table->verticalHeader()->length() <= table->viewport()->height(),
                             qPrintable(QStringLiteral("%1: %2 shows %3 of %4 pixels of rows")
                                            .arg(tabs->tabText(i), table->objectName())
                                            .arg(table->viewport()->height())
                                            .arg(table->verticalHeader()->length())));
        }
    }

    void opensOnTheMainWindowsScreen_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("left") << 0;
        QTest::newRow("right") << 1;
    }

    void opensOnTheMainWindowsScreen() {
        QFETCH(int, screen);
        const QRect home = QGuiApplication::screens().at(screen)->availableGeometry();
        // Near the screen's right edge, where a window beside it would run off the screen.
        window()->move(home.right() - window()->frameGeometry().width() - 20, home.top() + 40);
        QApplication::processEvents();
        AnalysisWindow* analysis = openAnalysis();
        QVERIFY(analysis);
        QVERIFY2(home.contains(analysis->frameGeometry()),
                 qPrintable(rectText(analysis->frameGeometry()) + " on " + rectText(home)));
    }

    void remembersItsPlaceWhileOnAScreen_data() {
        // Each place from the top left of screen `screen` (none: from the desktop's origin).
        QTest::addColumn<int>("screen");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("taken");
        QTest::newRow("on the left screen") << 0 << QRect(30, 20, 1100, 600) << true;
        QTest::newRow("on the right screen") << 1 << QRect(20, 50, 1100, 600) << true;
        QTest::newRow("off every screen") << -1 << QRect(9000, 3000, 1100, 600) << false;
        QTest::newRow("past the right edge") << 0 << QRect(900, 50, 1100, 600) << false;
        QTest::newRow("below the screens") << 0 << QRect(30, 700, 1100, 600) << false;
        // Narrower than the window can be: grown to its least width, it no longer fits.
        QTest::newRow("too narrow at the edge") << 0 << QRect(1000, 50, 200, 600) << false;
    }

    void remembersItsPlaceWhileOnAScreen() {
        QFETCH(int, screen);
        QFETCH(QRect, place);
        QFETCH(bool, taken);
        const QRect saved =
            screen < 0 ? place
                       : place.translated(
                             QGuiApplication::screens().at(screen)->availableGeometry().topLeft());
        QSettings().setValue(settings::kAnalysisPlace, saved);
        AnalysisWindow* analysis = openAnalysis();
        QVERIFY(analysis);
        if (taken)
            QCOMPARE(analysis->frameGeometry(), saved);
        else
            QVERIFY2(screenOf(window()).contains(analysis->frameGeometry()),
                     qPrintable(rectText(analysis->frameGeometry())));
        // Where it is left is where it opens next time.
        analysis->move(analysis->pos() + QPoint(7, 5));
        const QRect left = analysis->frameGeometry();
        analysis->hide();
        QCOMPARE(QSettings().value(settings::kAnalysisPlace).toRect(), left);
    }

    void placeBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("expected");
        // On a screen of 1280x720 a window of 980x600 fits beside a main window 8 pixels away,
        // right of it where 1280 leaves room, else left of it, else over it; it is moved down
        // or up only as far as it must be to lie wholly on the screen.
        QTest::newRow("room on the right") << QRect(0, 0, 200, 300) << QRect(208, 0, 980, 600);
        QTest::newRow("room on the left") << QRect(1000, 10, 280, 300) << QRect(12, 10, 980, 600);
        QTest::newRow("no room either side") << QRect(0, 0, 400, 300) << QRect(0, 0, 980, 600);
        QTest::newRow("main window low") << QRect(0, 500, 200, 200) << QRect(208, 120, 980, 600);
        QTest::newRow("main window partly off")
            << QRect(1200, -50, 300, 300) << QRect(212, 0, 980, 600);
    }

    void placeBesideTheMainWindow() {
        QFETCH(QRect, main);
        QFETCH(QRect, expected);
        const QRect home(0, 0, 1280, 720);
        QCOMPARE(WindowPlace(std::nullopt, QSize(980, 600), QSize(600, 400), main, home, {home}),
                 expected);
        // Never larger than the screen.
        QCOMPARE(
            WindowPlace(std::nullopt, QSize(1500, 900), QSize(600, 400), main, home, {home}).size(),
            home.size());
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    marrowick::testing::AnalysisFitsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_analysis_fits.moc"
