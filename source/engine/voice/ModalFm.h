#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/InlineMath.h"
#include "engine/runtime/CpuDispatch.h"

#include <cmath>

namespace vesk
{

// Frequency modulation of the voice's output by an oscillator at a ratio of the note, its phase
// pushed by the motion of the two lowest modes; the depth glides with the mode gains.
struct ModalFm
{
    double depthTarget = 0.0, depth = 0.0;
    double phaseStep = 0.0, phase = 0.0;
    double smoothed[3] {};

    // Modulates the centre, left and right output; x is the modes' displacement. Built into each
    // version of the voice's sample.
    VESK_HOT_INLINE void process (double* out, const double* x) noexcept
    {
        const double D = depth;
        if (D > 1e-4)
        {
            phase += phaseStep;
            // Whole turns, for any step size; below two turns the subtraction is exact, so it
            // gives the remainder's bits without the library call.
            if (phase >= dsp::twoPi)
                phase = phase < 2.0 * dsp::twoPi ? phase - dsp::twoPi : std::fmod (phase, dsp::twoPi);
            const double m = dsp::inlineTanh (1.45 * x[0] + 0.75 * x[1]);
            const double theta = phase + 1.45 * D * m;
            const double h = 0.78 * D;
            double sn, cs;
            dsp::sinCos (theta, sn, cs);
            const double target[3] = { out[0] * (1.0 - 0.42 * h + 0.62 * h * sn),
                                       out[1] * (1.0 - 0.5 * h) + h * (0.65 * out[0] + out[1]) * sn,
                                       out[2] * (1.0 - 0.5 * h) + h * (0.65 * out[0] + out[2]) * cs };
            for (int k = 0; k < 3; ++k)
            {
                smoothed[k] += 0.68 * (target[k] - smoothed[k]);
                out[k] = smoothed[k];
            }
        }
        else
        {
            for (int k = 0; k < 3; ++k)
                smoothed[k] = out[k];
        }
    }

    // The new depth target (force: the depth jumps to it); true when it moved.
    bool setDepth (double modalFmDepth, bool force) noexcept
    {
        const double fm = dsp::clamp (modalFmDepth, 0.0, 1.0);
        const double previous = depthTarget;
        depthTarget = fm;
        if (force)
            depth = fm;
        return std::abs (fm - previous) > 1e-5;
    }

    void setRatio (double modalFmRatio, double baseFrequency, double sampleRate) noexcept
    {
        phaseStep = dsp::clamp (modalFmRatio, 0.5, 8.0) * dsp::twoPi * baseFrequency / sampleRate;
    }

    void clearToIdle() noexcept
    {
        depthTarget = depth = 0.0;
        phaseStep = phase = 0.0;
        smoothed[0] = smoothed[1] = smoothed[2] = 0.0;
    }
};

} // namespace vesk
