// One design as the command-line tool takes it: the window's inputs as texts, named by option.
#pragma once

#include "design/calculate.h"

#include <QMap>
#include <QString>

#include <optional>
#include <string>

namespace marrowick::tool {

/// An input box of the window and the option (and design-file key) that fills it.
struct BoxOption {
    const char* option;
    const char* box;
    const char* description;
    std::string CalculateRequest::*field;
};

/// The boxes every design reads, in the window's check order, then the two given quantities.
inline const BoxOption kBoxOptions[] = {
    {"damping", "Text15", "damping factor", &CalculateRequest::dampingFactor},
    {"tolerance-hz", "Text14", "frequency error allowed at the lock time, Hz",
     &CalculateRequest::freqTolerance},
    {"icp-ua", "Text1", "charge-pump current, uA", &CalculateRequest::chargePump},
    {"fref-khz", "Text2", "reference frequency, kHz", &CalculateRequest::refFreq},
    {"fstart-mhz", "Text8", "VCO start frequency, MHz", &CalculateRequest::vcoStartFreq},
    {"fstop-mhz", "Text9", "VCO stop frequency, MHz", &CalculateRequest::vcoStopFreq},
    {"kvco-mhz-per-v", "Text10", "VCO sensitivity, MHz/V", &CalculateRequest::vcoGain},
    {"lock-time-ms", "Text16", "lock time given, ms (or --bandwidth-khz)",
     &CalculateRequest::lockTime},
    {"bandwidth-khz", "Text11", "closed-loop -3 dB bandwidth given, kHz (or --lock-time-ms)",
     &CalculateRequest::bandwidth},
};

inline constexpr const char* kDetectorOption = "detector";
inline constexpr const char* kOrderOption = "order";
inline constexpr const char* kTimeScaleOption = "time-scale-ms";
inline constexpr const char* kNameOption = "name";

struct DesignInput {
    QString name; ///< a label of the user's, or empty
    CalculateRequest request;
    std::string timeScale; ///< Text19, ms
};

/// The design that `values` (option or key name -> text) describe; the window's default for
/// each box not given. Empty, with `error` set, when a name is unknown, a list text is not one
/// of the choices, or not exactly one of the lock time and the bandwidth is given.
std::optional<DesignInput> DesignInputFrom(const QMap<QString, QString>& values, QString& error);

/// The option that fills `box` ("--damping" for "Text15"), or an empty text.
QString OptionForBox(const std::string& box);

} // namespace marrowick::tool
