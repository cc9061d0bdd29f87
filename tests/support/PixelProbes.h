#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace vesktest
{

inline float brightnessOf (juce::Colour c)
{
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

// The brightest pixel of an area against its darkest: text or a mark leaves a clear spread.
inline float brightnessSpread (const juce::Image& image, juce::Rectangle<int> area)
{
    float lo = 1.0f, hi = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float b = brightnessOf (image.getPixelAt (x, y));
            lo = std::min (lo, b);
            hi = std::max (hi, b);
        }
    return hi - lo;
}

inline bool differsIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

// How many pixels of an area two pictures of one size show differently.
inline int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

} // namespace vesktest
