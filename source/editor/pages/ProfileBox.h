#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// The profile box's items: the instrument profiles' names in the order of the profile choices.
juce::StringArray instrumentProfileNames();

inline constexpr const char* profileBoxTooltip = "Harmonic ratio template: Steelpan, Handpan, Tongue Drum, Gongs, Bells";

} // namespace vesk
