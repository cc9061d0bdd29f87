#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

// Limited to lo..hi; a NaN becomes lo.
inline float limitTo (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

// Animated widgets work on a timer tick only while they can be seen.
inline bool isOnScreen (const juce::Component& c)
{
    if (! c.isShowing())
        return false;
    const auto* peer = c.getPeer();
    return peer != nullptr && ! peer->isMinimised();
}

} // namespace vesk
