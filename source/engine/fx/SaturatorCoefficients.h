/*
 * Turns one processing rate into the shapers' filter coefficients, all computed together so that
 * they belong to the same rate.
 */
#pragma once

#include "engine/dsp/DspHelpers.h"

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
        c.lowPole = dsp::onePolePole (dsp::twoPi * 48.0, rate);
        // The inverse of the pole's distance from 1: a pole of 0.99 gives 100. The cap meets the
        // formula at 0.9999 and avoids dividing by zero.
        c.diffGain = c.lowPole >= 0.9999 ? 10000.0 : 1.0 / (1.0 - c.lowPole);
        c.tonePole = dsp::onePolePole (dsp::twoPi * 2400.0, rate);
        c.envAttack = dsp::onePole (1.0 / 0.002, rate);
        c.envRelease = dsp::onePole (1.0 / 0.055, rate);
        c.dcPole = dsp::onePolePole (dsp::twoPi * 7.5, rate);
        return c;
    }
};

} // namespace vesk
