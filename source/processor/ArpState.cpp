#include "processor/ArpState.h"

namespace vesk
{

double ArpState::beginBlock (const ArpSettings& settings, juce::AudioPlayHead*, ArpOutput&) noexcept
{
    return settings.arpBpm;
}

void ArpState::noteOn (int, float, int, ArpOutput&) noexcept
{
}

void ArpState::noteOff (int, int, ArpOutput&) noexcept
{
}

void ArpState::sustainChanged (bool, const ArpSettings&, ArpOutput&) noexcept
{
}

void ArpState::stop (bool, ArpOutput&) noexcept
{
    laneStep = -1;
}

void ArpState::processSample (const ArpSettings&, double, ArpOutput&) noexcept
{
}

void ArpState::clear() noexcept
{
    laneStep = -1;
}

} // namespace vesk
