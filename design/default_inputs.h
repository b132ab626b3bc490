// The texts the window's boxes and lists hold when it opens: the defaults of every front end.
#pragma once

#include "design/box_catalogue.h"
#include "design/calculate_types.h"
#include "design/constants.h"

#include <string>
#include <string_view>

namespace marrowick {

/// The window's inputs at load, with no design mode chosen yet.
inline CalculateRequest DefaultInputs() {
    CalculateRequest request;
    for (const InputBox& box : kInputBoxes)
        if (box.text)
            request.*box.text = std::string(box.defaultText);
    request.filterOrder = kSecondOrderFilter;
    request.detectorType = kPfdDetector;
    return request;
}

/// The settling plot's time scale at load, ms.
inline constexpr std::string_view kDefaultTimeScale = InputBoxNamed(boxes::kTimeScale).defaultText;

} // namespace marrowick
