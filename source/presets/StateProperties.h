#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vesk
{

class CustomDataState;

// Every state and preset file carries the version of the plug-in that wrote it (a state without
// one is taken for 2.7.4; the value itself is never compared). Moving the project's version
// therefore moves what every state saved from then on says.
extern const char* const stateSchemaVersion;

// The type of the parameter-state tree and the root tag of its XML.
inline constexpr const char* stateTreeType = "VeskEngineState";

// How long after a restore the host's selection of program 0 is not applied.
inline constexpr double programZeroGuardMs = 60000.0;

// Writes the custom data, tuning texts, preset name, current preset and schema version as root
// properties of a state tree, in their fixed order.
void writeCustomDataProperties (const CustomDataState& data, const juce::String& presetName, int currentPreset,
                                juce::ValueTree& state);

} // namespace vesk
