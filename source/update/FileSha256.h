#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk
{

// The SHA-256 of a regular file as 64 lower-case hexadecimal digits, streamed in large chunks.
// Empty when the file cannot be opened or read to its end, when expectedSize is 0 or more and the
// file holds a different number of bytes, or when shouldStop answers true between chunks.
juce::String computeFileSha256 (const juce::File& file, juce::int64 expectedSize,
                                const std::function<bool()>& shouldStop);

} // namespace vesk
