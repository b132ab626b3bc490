// The plot buttons through the window: which pane and frame each brings on view, the frames'
// colours across a later Calculate, the labels, the busy square, the time-scale messages, and
// that a pane keeps its picture.
#include "app/panel.h"
#include "app/plot_pane.h"
#include "app_tests.h"
#include "test_colours.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace marrowick::testing {

namespace {

int countPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

class PlotButtonsTest : public WindowFixture {
    Q_OBJECT

    /// Agrees, gives the lock time and calculates the default design.
    void design() {
        CLICK("Command8", "Command9", "Command1");
        QVERIFY(find<QWidget>("Command2")->isEnabled());
    }

private slots:
    void switchesPaneAndFrame_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("frame");
        QTest::newRow("Closed-Loop Gain") << "Command2"
                                          << "Picture19"
                                          << "Picture28";
        QTest::newRow("LockTime") << "Command3"
                                  << "Picture25"
                                  << "Picture29";
        QTest::newRow("Phase Margin") << "Command4"
                                      << "Picture24"
                                      << "Picture30";
    }
    void switchesPaneAndFrame() {
        QFETCH(QString, button);
        QFETCH(QString, pane);
        QFETCH(QString, frame);
        design();
        // Start from another pane, so the switch shows.
        CLICK(button == "Command4" ? "Command2" : "Command4");
        CLICK(button);
        for (const char* name : {"Picture19", "Picture24", "Picture25"})
            QCOMPARE(find<QWidget>(name)->isVisible(), pane == name);
        for (const char* name : {"Picture28", "Picture29", "Picture30"}) {
            FIND_CHILD(indicator, Panel, name);
            QCOMPARE(indicator->isVisible(), frame == name);
        }
        QCOMPARE(find<Panel>(frame)->backgroundColor(), kGreen);
        FIND_CHILD(drawn, PlotPane, pane);
        QVERIFY(countPixels(drawn->image(), kBlue.rgb()) > 100);
    }

    void laterCalculateGreysTheLitFrame() {
        design();
        CLICK("Command3");
        FIND_CHILD(frame, Panel, "Picture29");
        QCOMPARE(frame->backgroundColor(), kGreen);
        CLICK("Command1");
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->backgroundColor(), kLightGrey);
        QVERIFY(!find<QWidget>("Picture28")->isVisible());
        QVERIFY(!find<QWidget>("Picture30")->isVisible());
        // The plot stays as drawn until its button is pressed again.
        QVERIFY(find<QWidget>("Picture25")->isVisible());
        CLICK("Command3");
        QCOMPARE(frame->backgroundColor(), kGreen);
    }

    void closedLoopLabelsAppearAndStay() {
        design();
        FIND_CHILD(label, QLabel, "Label88");
        QVERIFY(!label->isVisibleTo(window()));
        CLICK("Command2");
        for (const char* name : {"Label81", "Label82", "Label83", "Label84", "Label85", "Label86",
                                 "Label87", "Label88", "Label89"})
            QVERIFY2(find<QWidget>(name)->isVisible(), name);
        CLICK("Command4", "Command2");
        QVERIFY(label->isVisible());
        QVERIFY(!find<QWidget>("Label96")->isHidden());
    }

    void busySquareAndCursorOnlyWhileDrawing_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QString>("timeScale");
        QTest::newRow("2nd order") << "2nd-Order Filter"
                                   << "0.5";
        QTest::newRow("3rd order") << "3rd-Order Filter"
                                   << "0.5";
        QTest::newRow("2nd order, largest time scale") << "2nd-Order Filter"
                                                       << "1.7976931348623157e308";
    }
    void busySquareAndCursorOnlyWhileDrawing() {
        QFETCH(QString, filterOrder);
        QFETCH(QString, timeScale);
        design();
        EDIT(QStringList({"Combo1=" + filterOrder, "Text19=" + timeScale}));
        CLICK("Command3");
        QVERIFY(!find<QWidget>("Picture36")->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(find<QWidget>("Picture25")->isVisible());
    }

    void timeScaleIsChecked_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Define The Time Scale Value!";
        QTest::newRow("zero") << "0"
                              << "Time Scale Must Be > 0";
        QTest::newRow("letters") << "abc"
                                 << "Time Scale Must Be > 0";
        QTest::newRow("too large") << "1e400"
                                   << "Value Out Of Range!";
    }
    void timeScaleIsChecked() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        design();
        CLICK("Command2");
        FIND_CHILD(timeScale, QLineEdit, "Text19");
        timeScale->setText(text);
        ModalCatcher catcher(timeScale);
        CLICK("Command3");
        QCOMPARE(catcher.caught().size(), 1);
        QCOMPARE(catcher.caught().at(0).text, message);
        QCOMPARE(catcher.caught().at(0).icon, QMessageBox::Warning);
        QCOMPARE(catcher.caught().at(0).title, QStringLiteral("Marrowick"));
        QCOMPARE(catcher.caught().at(0).watchedText, QStringLiteral("error!"));
        // Nothing else changes: the closed-loop pane and its frame stay on view.
        QVERIFY(find<QWidget>("Picture19")->isVisible());
        QVERIFY(!find<QWidget>("Picture25")->isVisible());
        QVERIFY(!find<QWidget>("Picture29")->isVisible());
        QVERIFY(!find<QWidget>("Picture36")->isVisible());
    }

    void paneKeepsItsPictureThroughHiding() {
        design();
        CLICK("Command4");
        FIND_CHILD(pane, PlotPane, "Picture24");
        const QImage before = pane->grab().toImage();
        CLICK("Command2");
        QVERIFY(!pane->isVisible());
        pane->show();
        QCOMPARE(pane->grab().toImage(), before);
    }

    // On a scaled screen each pixel of the picture shows as a square of device pixels of its own
    // colour, unsmoothed, so curves and grid stay sharp.
    void paneShowsItsPictureUnsmoothed() {
        design();
        CLICK("Command4");
        FIND_CHILD(pane, PlotPane, "Picture24");
        const qreal ratio = pane->devicePixelRatioF();
        QImage shown(pane->size() * ratio, QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        pane->render(&shown, {}, {}, QWidget::DrawWindowBackground); // the pane without its labels
        const QImage& picture = pane->image();
        const int step = qRound(ratio);
        QCOMPARE(shown.size(), picture.size() * step);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != picture.pixel(x / step, y / step))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 differs").arg(x).arg(y)));
    }

    void pressingAgainRedrawsFromScratch() {
        design();
        CLICK("Command2");
        FIND_CHILD(pane, PlotPane, "Picture19");
        QVERIFY(countPixels(pane->image(), kBlue.rgb()) > 100);
        // An order the plots do not know: the pane is cleared and gridded, and no curve is left.
        EDIT(QStringList{"Combo1=5th-Order Filter"});
        CLICK("Command2");
        QCOMPARE(countPixels(pane->image(), kBlue.rgb()), 0);
        QVERIFY(countPixels(pane->image(), qRgb(128, 128, 128)) > 1000);
    }
};

} // namespace

std::unique_ptr<QObject> MakePlotButtonsTest() {
    return std::make_unique<PlotButtonsTest>();
}

} // namespace marrowick::testing

#include "test_plot_buttons.moc"
