#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace vesk
{

// The state's text form of the sixteen-entry custom-data lists.
juce::String joinFloatList (const std::atomic<float>* values);
juce::String joinRatchetList (const std::atomic<std::uint8_t>* values);

// Reads a list back: an empty text gives the defaults; token i (split at commas, empty pieces
// included) gives entry i clamped to lo..hi, a missing token the default; a token that is no
// number, or not a finite one, reads as 0.
void readFloatList (const juce::String& text, const float* defaults, float lo, float hi, float* out);

// The same walk for ratchet counts: each token's integer value clamped to 1..3, default 1.
void readRatchetList (const juce::String& text, std::uint8_t* out);

// The number a state property holds, read from its text in the "C" locale when it is a text, with
// the framework's conversions otherwise; a text with no number reads as 0, and the result may be
// an infinity or NaN. The framework's own text reader overflows on exponents of many digits.
double stateNumber (const juce::var& value);

// The integer value of a state property that may hold a number or a text; false when it holds
// nothing finite.
bool readWholeNumber (const juce::var& value, double& whole);

} // namespace vesk
