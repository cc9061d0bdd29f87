#pragma once

#include "tuning/TuningFileText.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace vesk
{

// Limits on a state or preset text, which may come from any host or file. A text beyond one of
// them is refused whole, but for a tuning text of the root (customSclText, customKbmText,
// customTunText) beyond maxStateAttributeBytes, which is dropped, as the tuning would drop it.
// Three full tuning texts of nothing but line breaks (five bytes each as references), and room.
constexpr std::size_t maxStateTextBytes = 16u << 20;
// A state nests two deep.
constexpr int maxStateXmlDepth = 64;
// A state has 132 elements.
constexpr int maxStateXmlElements = 1024;
// On one element; the root of a state has 12.
constexpr int maxStateXmlAttributes = 64;
// Decoded, in UTF-8.
constexpr std::size_t maxStateAttributeBytes = (std::size_t) maxTuningTextBytes;

// The XML of a state or preset text, read by expat: the text up to its first NUL, valid UTF-8, a
// well-formed document up to the end of its root element (nothing after it is read), with no
// document type declaration (so no entities) and within the limits above. nullptr for any other
// text. Text and CDATA inside elements are not kept: a state tree has no place for them.
std::unique_ptr<juce::XmlElement> readStateXml (const char* text, std::size_t bytes);

// The same for the text of a chunk in the framework's binary form (copyXmlToBinary): a magic
// number, the text's length and the text. nullptr for another form, and for a chunk shorter than
// its length says.
std::unique_ptr<juce::XmlElement> readStateChunkXml (const void* data, int sizeInBytes);

} // namespace vesk
