#pragma once

#include "engine/DspHelpers.h"

#include <cmath>

namespace vesk
{

// The rate-dependent coefficients of the saturator's shapers, for one processing rate.
struct SaturatorCoefficients
{
    double lowPole = 0.0;
    double diffGain = 0.0;
    double tonePole = 0.0;
    double envAttack = 0.0;
    double envRelease = 0.0;
    double dcPole = 0.0;

    static SaturatorCoefficients forRate (double rate) noexcept
    {
        SaturatorCoefficients c;
        c.lowPole = std::exp (-dsp::twoPi * 48.0 / rate);
        c.diffGain = c.lowPole >= 0.9999 ? 10000.0 : 1.0 / (1.0 - c.lowPole);
        c.tonePole = std::exp (-dsp::twoPi * 2400.0 / rate);
        c.envAttack = 1.0 - std::exp (-500.0 / rate);               // 2 ms
        c.envRelease = 1.0 - std::exp (-18.181818181818183 / rate); // 55 ms
        c.dcPole = std::exp (-dsp::twoPi * 7.5 / rate);
        return c;
    }
};

} // namespace vesk
