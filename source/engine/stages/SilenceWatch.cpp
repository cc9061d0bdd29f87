/*
 * Counts silence in steps of one look and reports a single time per silent stretch.
 */
#include "engine/stages/SilenceWatch.h"

#include <cmath>

namespace vesk
{

void SilenceWatch::restart (double sampleRate) noexcept
{
    voicePeak = 0.0;
    untilLook = lookEvery;
    quietFrames = 0;
    holdFrames = (std::int32_t) std::ceil (holdSeconds * sampleRate);
}

bool SilenceWatch::judge (bool quiet) noexcept
{
    voicePeak = 0.0;
    if (! quiet)
    {
        quietFrames = 0;
        return false;
    }
    if (quietFrames >= holdFrames)
        return false; // cut already, or nothing has sounded since
    // At 48 kHz the hold is 48000 frames, so the 750th quiet look in a row returns true.
    quietFrames += lookEvery;
    return quietFrames >= holdFrames;
}

} // namespace vesk
