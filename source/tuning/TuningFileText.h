#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vesk
{

// Tuning texts, loaded or restored, are at most 1 MiB.
constexpr std::int64_t maxTuningTextBytes = 1 << 20;

// Reads a tuning file's whole text, but only from a regular file of at most 1 MiB.
bool readTuningFileText (const juce::File& file, juce::String& text);

// A stored text over the limit counts as empty: it is never cut to size.
std::string usableTuningText (const juce::String& text);
bool isUsableTuningText (const juce::String& text);

} // namespace vesk
