// The phase-detector gain by detector type.
#include "design/detector_gain.h"

#include "design/constants.h"

namespace marrowick {

// Converts the pump current from microamperes to amperes and divides it by pi/2, pi or 2 pi; 5000
// with the PFD gives 0.005 / 6.2832, about 7.96e-4 A/rad.
void ApplyDetectorGain(std::string_view detectorType, LoopDesign& design) {
    const double current = design.ChargePumpCurrent;
    if (detectorType == kExorDetector)
        design.DetectorGain = (2 * (current * 1e-6)) / kPi;
    if (detectorType == kJkFlipFlopDetector)
        design.DetectorGain = (current * 1e-6) / kPi;
    if (detectorType == kPfdDetector)
        design.DetectorGain = (current * 1e-6) / (2 * kPi);
}

} // namespace marrowick
