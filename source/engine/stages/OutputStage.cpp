/*
 * Turns the reverb pair into the finished output frame: DC removal, gain, limiting, clipping, then
 * the dry/wet mix and optional noise. It runs only for frames that fail the header's silence test,
 * which wants filter and envelope states at exactly positive zero.
 */
#include "engine/stages/OutputStage.h"

#include "engine/dsp/DspHelpers.h"

namespace vesk
{

namespace
{
double clip98 (double x) noexcept
{
    return dsp::clamp (x, -0.98, 0.98);
}
} // namespace

void OutputStage::prepare (double r, double outputGainDb, double dryWet) noexcept
{
    dcLeft.clear();
    dcRight.clear();
    limiter.envelope = 0.0;
    limiter.attack = dsp::onePole (1.0 / 0.0005, r);
    limiter.release = dsp::onePole (1.0 / 0.09, r);
    // An outputGainDb of 0 gives -9.5 dB, a factor of about 0.335.
    gainTarget = gainCurrent = dsp::gainFromDb (outputGainDb - 9.5);
    dryWetCurrent = dryWet;
    smoothing = dsp::onePole (1.0 / 0.006, r);
}

void OutputStage::clearSignal() noexcept
{
    dcLeft.clear();
    dcRight.clear();
    limiter.envelope = 0.0;
}

void OutputStage::processSignal (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                                 double dryWet, bool humanNoise, float* outLeft, float* outRight) noexcept
{
    const double yL = dcLeft.process (room.left, 0.9985);
    const double yR = dcRight.process (room.right, 0.9985);

    dsp::glide (gainCurrent, gainTarget, smoothing);
    dsp::glide (dryWetCurrent, dryWet, smoothing);
    double outL = yL * gainCurrent;
    double outR = yR * gainCurrent;

    limiter.process (outL, outR);
    dsp::settle (dcLeft.out);
    dsp::settle (dcRight.out);
    dsp::settle (limiter.envelope);

    const double w = dryWetCurrent;
    // Only the wet part is clipped: wet 1.4 and dry 1.0 at w = 0.5 give 0.49 + 0.5 = 0.99. The
    // noise branch clips the whole sum again.
    double finalL = clip98 (outL) * w + (1.0 - w) * (double) inLeft;
    double finalR = clip98 (outR) * w + (1.0 - w) * (double) inRight;
    if (humanNoise)
    {
        finalL = clip98 (finalL + noiseLeft);
        finalR = clip98 (finalR + noiseRight);
    }
    *outLeft = (float) finalL;
    *outRight = (float) finalR;
}

} // namespace vesk
