#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk
{

// One tuning text taken out of a state XML text: the attribute's name and its decoded value.
struct TuningTextAttribute
{
    juce::String name;
    juce::String value;
};

// The framework's XML parser takes time that grows with the square of an attribute's length
// once the attribute holds many character references (every line break of a tuning text is
// one), so the tuning texts never reach it: this returns the XML text with the values of the
// root element's customSclText, customKbmText and customTunText attributes emptied, and gives
// each first occurrence decoded in one pass. A text that decodes to more than
// maxTuningTextBytes is dropped (left empty and not given). A text whose root start tag the
// parser would not read comes back unchanged.
juce::String withoutTuningTexts (const juce::String& xmlText, std::vector<TuningTextAttribute>& taken);

} // namespace vesk
