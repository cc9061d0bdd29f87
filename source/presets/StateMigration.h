#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

// A completed deep copy of a loaded state tree: every ranged parameter of the processor that
// has no PARAM child gets one at its default (subBody at 1 for an old tree whose body air and
// shell mix were both low), and a value that is not a finite number becomes the default.
// Other children and all root properties pass through.
juce::ValueTree migrateStateTree (const juce::ValueTree& loaded, const juce::AudioProcessor& processor);

// The XML text of a chunk in the framework's binary form (copyXmlToBinary): a magic number, the
// text's length and the text. Empty for another form, and for a chunk shorter than its length says.
juce::String chunkXmlText (const void* data, int sizeInBytes);

// No state or preset this plug-in writes nests deeper than two elements.
constexpr int maxStateXmlDepth = 32;

// The XML of a state or preset text. The framework parses it only when it holds no document type
// declaration (whose entities it would expand without bound) and no element nested deeper than
// maxStateXmlDepth (which would exhaust the stack); nullptr otherwise, or when it is no XML. The
// root's tuning texts are read beside the parser, and one beyond the tuning-text limit is
// dropped (see withoutTuningTexts).
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

// The tree of a state XML whose root tag is the state type up to letter case, under the
// state type's canonical spelling; an invalid tree for anything else.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml, const juce::Identifier& stateType);

} // namespace vesk
