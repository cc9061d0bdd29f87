/*
 * Puts limits around reading JSON: nesting is measured on the raw text before the recursive parser
 * runs, a root that is not an object becomes a void value, and numbers are range-checked before
 * they are converted to integers.
 */
#include "update/BoundedJson.h"

#include <cmath>
#include <limits>

namespace vesk
{

namespace
{
bool isNestedWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (c == '\\')
            {
                // Skips the escaped character, so that an escaped quote mark does not end the
                // string.
                ++p;
                if (p.isEmpty())
                    break;
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c; // the framework's parser takes both quote marks
        }
        else if (c == '{' || c == '[')
        {
            // Brackets inside quotes do not get here. With maxDepth 64 the 65th open level is
            // refused.
            if (++depth > maxDepth)
                return false;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
        }
    }
    return true;
}
} // namespace

juce::var parseJsonObject (const juce::String& text, int maxDepth)
{
    if (! isNestedWithin (text, maxDepth))
        return {};
    auto parsed = juce::JSON::parse (text);
    return isJsonObject (parsed) ? parsed : juce::var();
}

bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr; // an array is an object to the framework, not to JSON
}

juce::int64 jsonToInt64 (const juce::var& value)
{
    // Converted directly, because a double holds every whole number exactly only up to 2^53.
    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<juce::int64> (value);
    const double d = value.isString() ? value.toString().trim().getDoubleValue() : static_cast<double> (value);
    if (! std::isfinite (d))
        return 0;
    // Lies below 2^63 (about 9.22e18), so the last cast cannot overflow; it drops the fraction,
    // making 12.9 into 12.
    constexpr double limit = 9.0e18;
    if (d >= limit)
        return std::numeric_limits<juce::int64>::max();
    if (d <= -limit)
        return std::numeric_limits<juce::int64>::min();
    return static_cast<juce::int64> (d);
}

} // namespace vesk
