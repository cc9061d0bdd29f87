#include "engine/fx/StereoDelay.h"

#include <algorithm>

namespace vesk
{

void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    ringLeft.assign (ringLength, 0.0f);
    ringRight.assign (ringLength, 0.0f);
    writeIndex = 0;
}

void StereoDelay::reset() noexcept
{
    std::fill (ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill (ringRight.begin(), ringRight.end(), 0.0f);
    writeIndex = 0;
}

} // namespace vesk
