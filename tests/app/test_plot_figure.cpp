// A pane's figure for a report against the window: the figure is the window's own grab of the
// pane after its button is pressed, labels and time-scale box included; on a screen scaled
// twice, the figure at scale 2 against the grab's device pixels.
#include "app/plot_pane.h"
#include "app_tests.h"
#include "design/input_checks.h"
#include "render/labelled_pane.h"
#include "tests/support/design_fixture.h"
#include "tests/support/window_fixture.h"

#include <QTest>

#include <cmath>

namespace marrowick::testing {

namespace {

/// Antialiased edges may come out a few levels apart; a wrong text, face or place differs by
/// far more, over many pixels.
constexpr int kChannelTolerance = 8;

/// The pixels of two images of one size whose channels differ by more than the tolerance.
int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++count;
        }
    return count;
}

class PlotFigureTest : public WindowFixture {
    Q_OBJECT

private slots:
    void figureIsTheWindowsGrab_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("timeScale");
        QTest::newRow("closed loop")
            << "Command2"
            << "Picture19" << int(PlotKind::ClosedLoopPlot) << "2nd-Order Filter"
            << "0.5";
        QTest::newRow("open loop")
            << "Command4"
            << "Picture24" << int(PlotKind::OpenLoopPlot) << "3rd-Order Filter"
            << "0.5";
        QTest::newRow("settling") << "Command3"
                                  << "Picture25" << int(PlotKind::SettlingPlot)
                                  << "2nd-Order Filter"
                                  << "0.5";
        // Wider than its box: the box shows the end of the text.
        QTest::newRow("settling, a long time scale")
            << "Command3"
            << "Picture25" << int(PlotKind::SettlingPlot) << "3rd-Order Filter"
            << "0.13762";
    }
    void figureIsTheWindowsGrab() {
        QFETCH(QString, button);
        QFETCH(QString, pane);
        QFETCH(int, kind);
        QFETCH(QString, order);
        QFETCH(QString, timeScale);
        EDIT(QStringList({"Combo1=" + order, "Text19=" + timeScale}));
        CLICK("Command8", "Command9", "Command1", button);
        FIND_CHILD(shown, PlotPane, pane);
        const QImage grabbed = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int scale = int(std::lround(grabbed.devicePixelRatio()));

        // The record the window's Calculate leaves, as the plot button reads it.
        const std::string filterOrder = order.toStdString();
        LoopDesign design;
        Calculate(DefaultRequest(DesignMode::FromLockTime, filterOrder.c_str()), design);
        if (PlotKind(kind) == PlotKind::SettlingPlot)
            QVERIFY(!CheckTimeScale(timeScale.toStdString(), design));
        QImage figure =
            DrawLabelledPanePicture(PlotKind(kind), design, filterOrder, {timeScale}, scale);
        figure.setDevicePixelRatio(grabbed.devicePixelRatio());

        QCOMPARE(figure.size(), grabbed.size());
        QCOMPARE(differingPixels(figure, grabbed), 0);
    }
};

} // namespace

std::unique_ptr<QObject> MakePlotFigureTest() {
    return std::make_unique<PlotFigureTest>();
}

} // namespace marrowick::testing

#include "test_plot_figure.moc"
