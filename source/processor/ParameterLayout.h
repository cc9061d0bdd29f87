#pragma once

#include "engine/patch/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

// The host's parameters, built from the parameter table.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace vesk
