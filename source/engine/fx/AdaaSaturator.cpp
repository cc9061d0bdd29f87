#include "engine/fx/AdaaSaturator.h"

namespace vesk
{

void AdaaSaturator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void AdaaSaturator::reset() noexcept
{
}

} // namespace vesk
