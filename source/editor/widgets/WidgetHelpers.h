#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace vesk
{

// One step of the random buttons' 32-bit xorshift generator (shifts 13, 17, 5).
inline std::uint32_t advanceXorShift (std::uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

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
