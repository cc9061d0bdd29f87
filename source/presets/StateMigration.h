#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

// A completed deep copy of a loaded state tree: every ranged parameter of the processor that
// has no PARAM child gets one at its default (subBody at 1 for an old tree whose body air and
// shell mix were both low), and a value that is not a finite number becomes the default.
// Other children and all root properties pass through.
juce::ValueTree migrateStateTree (const juce::ValueTree& loaded, const juce::AudioProcessor& processor);

// The tree of a state XML whose root tag is the state type up to letter case, under the
// state type's canonical spelling; an invalid tree for anything else.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml, const juce::Identifier& stateType);

} // namespace vesk
