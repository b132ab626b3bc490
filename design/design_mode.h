// Which of lock time and -3 dB bandwidth the user gives.
#pragma once

namespace marrowick {

enum class DesignMode {
    Unset, ///< no mode button pressed yet; Calculate is disabled then
    FromLockTime,
    FromBandwidth,
};

} // namespace marrowick
