#include "presets/StateProperties.h"

#include "presets/CustomDataState.h"

namespace vesk
{

// The project's version, which the build hands to this file.
const char* const stateSchemaVersion = VESK_VERSION;

void writeCustomDataProperties (const CustomDataState& data, const juce::String& presetName, int currentPreset,
                                juce::ValueTree& state)
{
    data.writeTo (state);
    state.setProperty ("presetName", presetName, nullptr);
    state.setProperty ("currentPreset", currentPreset, nullptr);
    state.setProperty ("schemaVersion", stateSchemaVersion, nullptr);
}

} // namespace vesk
