#include "processor/VeskEngineProcessor.h"

namespace vesk
{

void VeskEngineProcessor::handleTuningSysex (const std::uint8_t* data, int size) noexcept
{
    juce::ignoreUnused (data, size);
}

} // namespace vesk
