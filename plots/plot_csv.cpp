// The CSV text of a sample table, formatted with std::to_chars, which no locale changes.
#include "plots/plot_csv.h"

#include <charconv>
#include <cmath>

namespace marrowick {

std::string PlotCsvText(const SampleTable& table) {
    std::string csv;
    for (const std::string& column : table.columns)
        csv += column + ',';
    csv += "in_pane\n";
    csv.reserve(csv.size() + table.cells.size() * 24 + table.rowCount() * 2);
    char cell[32];
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const double value = table.at(r, c);
            if (std::isfinite(value)) {
                const auto written =
                    std::to_chars(cell, cell + sizeof cell, value, std::chars_format::general, 17);
                csv.append(cell, written.ptr);
            }
            csv += ',';
        }
        csv += r < table.inPane.size() && table.inPane[r] ? "1\n" : "0\n";
    }
    return csv;
}

} // namespace marrowick
