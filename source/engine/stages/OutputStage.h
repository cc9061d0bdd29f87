#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/PeakLimiter.h"
#include "engine/fx/StereoSample.h"

namespace vesk
{

// The end of the frame: DC blocker, output gain, limiter, clip, dry/wet against the host's input
// and the room tone's noise.
class OutputStage
{
public:
    // The limiter's and the glides' rates, the gain and the dry/wet at once, the filters at rest.
    void prepare (double sampleRate, double outputGainDb, double dryWet) noexcept;

    void setGainTarget (double gain) noexcept { gainTarget = gain; }
    // The gain and the dry/wet at their targets at once.
    void snap (double dryWet) noexcept
    {
        gainCurrent = gainTarget;
        dryWetCurrent = dryWet;
    }

    // The DC blockers and the limiter at rest.
    void clearSignal() noexcept;

    // One output frame from the reverb's pair; noise is added while humanNoise is on.
    void process (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight, double dryWet,
                  bool humanNoise, float* outLeft, float* outRight) noexcept
    {
        using dsp::isPositiveZero;
        if (isPositiveZero (room.left) && isPositiveZero (room.right) && (double) inLeft == 0.0 && (double) inRight == 0.0
            && isPositiveZero (dcLeft.in) && isPositiveZero (dcLeft.out) && isPositiveZero (dcRight.in)
            && isPositiveZero (dcRight.out) && isPositiveZero (limiter.envelope) && ! humanNoise)
        {
            // Silence through silent filters and an idle limiter: only the glides move.
            dsp::glide (gainCurrent, gainTarget, smoothing);
            dsp::glide (dryWetCurrent, dryWet, smoothing);
            *outLeft = 0.0f;
            *outRight = 0.0f;
            return;
        }
        processSignal (room, inLeft, inRight, noiseLeft, noiseRight, dryWet, humanNoise, outLeft, outRight);
    }

    double limiterLevel() const noexcept { return limiter.envelope; }

    DcBlocker dcLeft, dcRight;
    PeakLimiter limiter;
    double gainTarget = 0.335;
    double gainCurrent = 0.335;
    double dryWetCurrent = 1.0;
    double smoothing = 0.0035;

private:
    void processSignal (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                        double dryWet, bool humanNoise, float* outLeft, float* outRight) noexcept;
};

} // namespace vesk
