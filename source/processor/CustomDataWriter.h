#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vesk
{

class VeskEngineProcessor;

// Writes the custom data, tuning texts, preset name, current preset and schema version as root
// properties of a state tree, in their fixed order.
void writeCustomDataProperties (const VeskEngineProcessor& processor, juce::ValueTree& state);

} // namespace vesk
