/*
 * Preparing stores the sample rate first, so reset and the update after it run with the new rate.
 */
#include "engine/BodyStage.h"

namespace vesk
{

void BodyStage::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
    update (false, 245.0, 0.35, 0.55, 0.0, 0.65, 0.0);
}

void BodyStage::reset() noexcept
{
}

void BodyStage::update (bool, double, double, double, double, double, double) noexcept
{
}

} // namespace vesk
