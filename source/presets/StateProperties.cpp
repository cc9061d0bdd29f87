#include "presets/StateProperties.h"

#include "presets/CustomDataState.h"

namespace vesk
{

void writeCustomDataProperties (const CustomDataState& data, const juce::String& presetName, int currentPreset,
                                juce::ValueTree& state)
{
    data.writeTo (state);
    state.setProperty ("presetName", presetName, nullptr);
    state.setProperty ("currentPreset", currentPreset, nullptr);
    state.setProperty ("schemaVersion", stateSchemaVersion, nullptr);
}

} // namespace vesk
