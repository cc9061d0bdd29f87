#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vesk
{

class CustomDataState;

inline constexpr const char* stateSchemaVersion = "2.7.5";

// The type of the parameter-state tree and the root tag of its XML.
inline constexpr const char* stateTreeType = "VeskEngineState";

// How long after a restore the host's selection of program 0 is not applied.
inline constexpr double programZeroGuardMs = 60000.0;

// Writes the custom data, tuning texts, preset name, current preset and schema version as root
// properties of a state tree, in their fixed order.
void writeCustomDataProperties (const CustomDataState& data, const juce::String& presetName, int currentPreset,
                                juce::ValueTree& state);

} // namespace vesk
