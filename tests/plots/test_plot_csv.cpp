// The samples' CSV text, written by hand for a small table: the header with in_pane, values that
// read back to the very double, cells without a finite value empty, and the flag as 1 or 0.
#include "plots/plot_csv.h"
#include "plots_tests.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace marrowick::testing {

namespace {

class PlotCsvTest : public QObject {
    Q_OBJECT

private slots:
    void tableByHand() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        SampleTable table;
        table.columns = {"frequency_hz", "gain_db"};
        table.cells = {1.2589254117941673, 160.12965763791513, 0.1, -2.5e-300, 1e6, nan, 10,
                       -HUGE_VAL};
        table.inPane = {false, true, false, true};
        QCOMPARE(PlotCsvText(table), std::string("frequency_hz,gain_db,in_pane\n"
                                                 "1.2589254117941673,160.12965763791513,0\n"
                                                 "0.10000000000000001,-2.5e-300,1\n"
                                                 "1000000,,0\n"
                                                 "10,,1\n"));
    }
};

} // namespace

std::unique_ptr<QObject> MakePlotCsvTest() {
    return std::make_unique<PlotCsvTest>();
}

} // namespace marrowick::testing

#include "test_plot_csv.moc"
