// The window's one record of design quantities, shared by Calculate and the plots.
#pragma once

namespace marrowick {

/// Every quantity of the loop, in base units (Hz, rad/s, s, A/rad, F, ohm) except
/// ChargePumpCurrent (microamperes, as typed) and TimeScale (milliseconds, as typed).
/// All zero at start and never reset: a field keeps its value until the step that writes it
/// runs again, also when a later step of the same Calculate fails.
struct LoopDesign {
    double RefFreq = 0;
    double ChargePumpCurrent = 0;
    double DetectorGain = 0;
    double VcoStartFreq = 0;
    double VcoStopFreq = 0;
    double VcoGain = 0;
    double FreqStep = 0;
    double FreqTolerance = 0;
    double DampingFactor = 0;
    double LockTime = 0;
    double DivideRatio = 0;
    double NaturalFreq = 0;
    double SecondT1 = 0;
    double SecondT2 = 0;
    double SecondC1 = 0;
    double SecondC2 = 0;
    double SecondR2 = 0;
    double ThirdPoleSum = 0;
    double PoleRatio = 0;
    double ThirdPoleFreq = 0;
    double ThirdT1 = 0;
    double ThirdT2 = 0;
    double ThirdT3 = 0;
    double ThirdC1 = 0;
    double ThirdC2 = 0;
    double ThirdC3 = 0;
    double ThirdR2 = 0;
    double ThirdR3 = 0;
    double TimeScale = 0;
    double TimeSpan = 0;
    double LastGainSample = 0;
    double Bandwidth3dB = 0;
};

} // namespace marrowick
