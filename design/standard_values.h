// The IEC 60063 preferred-number series, for rounding computed parts to values that are sold.
#pragma once

#include <optional>
#include <string_view>

namespace marrowick {

enum class ESeries { E6, E12, E24, E48, E96, E192 };

/// "E6", "E12", "E24", "E48", "E96" or "E192", exactly; anything else is empty.
std::optional<ESeries> ParseESeries(std::string_view name);
std::string_view ESeriesName(ESeries series);

/// The value of the series nearest to `value` by ratio (log distance), any decade, sign kept;
/// 0, NaN and infinities come back unchanged. A value exactly between two neighbours by ratio
/// goes to the smaller one.
double NearestStandardValue(double value, ESeries series);

} // namespace marrowick
