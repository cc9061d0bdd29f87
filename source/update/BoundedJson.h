#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// Parses JSON text whose root is an object; a void var for anything else. Text nested deeper than
// maxDepth is refused before the framework's recursive parser sees it, so that hostile text cannot
// exhaust the stack.
juce::var parseJsonObject (const juce::String& text, int maxDepth = 64);

// A JSON object (not an array).
bool isJsonObject (const juce::var& value);

// A JSON number or text as a 64-bit count, without undefined conversions: non-finite values give
// 0 and values beyond the range are limited to it.
juce::int64 jsonToInt64 (const juce::var& value);

} // namespace vesk
