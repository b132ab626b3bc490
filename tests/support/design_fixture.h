// The window's default inputs as a Calculate request, to vary one box at a time.
#pragma once

#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/default_inputs.h"

#include <QString>
#include <QStringList>

namespace marrowick::testing {

inline CalculateRequest DefaultRequest(DesignMode mode = DesignMode::FromLockTime,
                                       const char* filterOrder = "2nd-Order Filter") {
    CalculateRequest request = DefaultInputs();
    request.mode = mode;
    request.filterOrder = filterOrder;
    return request;
}

/// Sets the text of the request's box or list named like the window's ("Text15", "Combo1").
inline void SetBox(CalculateRequest& request, const QString& box, const QString& text) {
    std::string* target = nullptr;
    if (box == "Combo1")
        target = &request.filterOrder;
    else if (box == "Combo2")
        target = &request.detectorType;
    else if (const InputBox* input = FindInputBox(box.toStdString()); input && input->text)
        target = &(request.*input->text);
    Q_ASSERT_X(target, "setBox", qPrintable(box));
    *target = text.toStdString();
}

/// A list of "Box=text" edits, applied in order; "Box=" empties a box.
inline CalculateRequest WithEdits(CalculateRequest request, const QStringList& edits) {
    for (const QString& edit : edits) {
        const auto split = edit.indexOf('=');
        SetBox(request, edit.left(split), edit.mid(split + 1));
    }
    return request;
}

/// The text the outcome writes into `box`, or a null string when it writes none.
inline QString ResultFor(const CalculateOutcome& outcome, const char* box) {
    for (const BoxText& entry : outcome.results)
        if (entry.box == box)
            return QString::fromStdString(entry.text);
    return {};
}

} // namespace marrowick::testing
