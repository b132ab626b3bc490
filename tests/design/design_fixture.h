// The window's default inputs as a Calculate request, to vary one box at a time.
#pragma once

#include "design/calculate.h"

#include <QString>
#include <QStringList>

namespace marrowick::testing {

inline CalculateRequest defaultRequest(DesignMode mode = DesignMode::FromLockTime,
                                       const char* filterOrder = "2nd-Order Filter") {
    CalculateRequest request;
    request.dampingFactor = "0.707";
    request.freqTolerance = "1000";
    request.chargePump = "2500";
    request.refFreq = "1000";
    request.vcoStartFreq = "2400";
    request.vcoStopFreq = "2500";
    request.vcoGain = "115";
    request.lockTime = "0.13762";
    request.bandwidth = "32.65";
    request.mode = mode;
    request.filterOrder = filterOrder;
    request.detectorType = "PFD:  -2pi <-----> +2pi";
    return request;
}

/// Sets the text of the request's box named like the window's box ("Text15").
inline void setBox(CalculateRequest& request, const QString& box, const QString& text) {
    std::string* target = nullptr;
    if (box == "Text15")
        target = &request.dampingFactor;
    else if (box == "Text14")
        target = &request.freqTolerance;
    else if (box == "Text1")
        target = &request.chargePump;
    else if (box == "Text2")
        target = &request.refFreq;
    else if (box == "Text8")
        target = &request.vcoStartFreq;
    else if (box == "Text9")
        target = &request.vcoStopFreq;
    else if (box == "Text10")
        target = &request.vcoGain;
    else if (box == "Text16")
        target = &request.lockTime;
    else if (box == "Text11")
        target = &request.bandwidth;
    else if (box == "Combo1")
        target = &request.filterOrder;
    else if (box == "Combo2")
        target = &request.detectorType;
    Q_ASSERT_X(target, "setBox", qPrintable(box));
    *target = text.toStdString();
}

/// A list of "Box=text" edits, applied in order; "Box=" empties a box.
inline CalculateRequest withEdits(CalculateRequest request, const QStringList& edits) {
    for (const QString& edit : edits) {
        const auto split = edit.indexOf('=');
        setBox(request, edit.left(split), edit.mid(split + 1));
    }
    return request;
}

/// The text the outcome writes into `box`, or a null string when it writes none.
inline QString resultFor(const CalculateOutcome& outcome, const char* box) {
    for (const BoxText& entry : outcome.results)
        if (entry.box == box)
            return QString::fromStdString(entry.text);
    return {};
}

} // namespace marrowick::testing
