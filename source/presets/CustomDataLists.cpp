/*
 * Converts the sixteen-entry lists to comma-separated text and back, and reads single numbers from
 * state properties. Writing joins the atomics' values; reading splits the text, parses each piece
 * and limits it, so damaged text still fills every entry.
 */
#include "presets/CustomDataLists.h"

#include "tuning/NumberText.h"

#include <cmath>

namespace vesk
{

namespace
{
constexpr int listSize = 16;

// Up to sixteen comma-separated pieces; returns how many there are (at most 16).
int splitList (const juce::String& text, juce::String* pieces)
{
    // Text without a comma is one piece and a trailing comma adds an empty one: "1,,2" gives three
    // pieces, "1," two. Anything past the sixteenth is dropped.
    int count = 0;
    int start = 0;
    while (count < listSize)
    {
        const int comma = text.indexOfChar (start, ',');
        pieces[count++] = comma < 0 ? text.substring (start) : text.substring (start, comma);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return count;
}

double tokenValue (const juce::String& token)
{
    // An infinity or NaN is replaced here because the range limits of the callers would not stop a
    // NaN.
    const double v = readNumberOrZero (token.toStdString());
    return std::isfinite (v) ? v : 0.0;
}
} // namespace

juce::String joinFloatList (const std::atomic<float>* values)
{
    // Values keep three decimals. Each load is relaxed and separate, so a list changed meanwhile
    // can come out mixed.
    juce::StringArray parts;
    for (int i = 0; i < listSize; ++i)
        parts.add (juce::String (values[i].load (std::memory_order_relaxed), 3));
    return parts.joinIntoString (",");
}

juce::String joinRatchetList (const std::atomic<std::uint8_t>* values)
{
    juce::StringArray parts;
    for (int i = 0; i < listSize; ++i)
        parts.add (juce::String ((int) values[i].load (std::memory_order_relaxed)));
    return parts.joinIntoString (",");
}

void readFloatList (const juce::String& text, const float* defaults, float lo, float hi, float* out)
{
    juce::String pieces[listSize];
    const int count = text.isEmpty() ? 0 : splitList (text, pieces);
    for (int i = 0; i < listSize; ++i)
        out[i] = i < count ? juce::jlimit (lo, hi, (float) tokenValue (pieces[i])) : defaults[i];
}

void readRatchetList (const juce::String& text, std::uint8_t* out)
{
    juce::String pieces[listSize];
    const int count = text.isEmpty() ? 0 : splitList (text, pieces);
    for (int i = 0; i < listSize; ++i)
    {
        // Compared as a double: a long digit string must not overflow an int.
        const double v = i < count ? std::trunc (tokenValue (pieces[i])) : 1.0;
        // Truncation comes first, so "2.9" gives 2; zero and negative values give 1.
        out[i] = (std::uint8_t) (v >= 3.0 ? 3 : (v >= 2.0 ? 2 : 1));
    }
}

double stateNumber (const juce::var& value)
{
    return value.isString() ? readNumberOrZero (value.toString().toStdString()) : (double) value;
}

bool readWholeNumber (const juce::var& value, double& whole)
{
    // On failure whole keeps its previous value. On success it may still exceed an int, so check
    // the range before casting.
    const double v = stateNumber (value);
    if (! std::isfinite (v))
        return false;
    whole = std::trunc (v);
    return true;
}

} // namespace vesk
