#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk
{

// Geometry of the pitch and mod wheels widget for a widget height H, and the bend-range steps of
// its range label. Zones grow the drawn areas: by 2 for hover, 3 for a press, 4 for the scroll.
struct WheelsLayout
{
    enum Zone
    {
        noZone = 0,
        bendZone = 1,
        modZone = 2,
        rangeZone = 3
    };

    static juce::Rectangle<float> bendWheelArea (int height) noexcept;
    static juce::Rectangle<float> modWheelArea (int height) noexcept;
    static juce::Rectangle<float> rangeLabelArea (int height) noexcept;

    // The first of range label, bend wheel and mod wheel whose zone holds the position.
    static int hoverZoneAt (juce::Point<float> position, int height) noexcept;
    static int pressZoneAt (juce::Point<float> position, int height) noexcept;
    static bool inRangeScrollArea (juce::Point<float> position, int height) noexcept;

    // Wheel value 0..1 for a vertical mouse position: 1 three pixels inside the top, 0 three
    // pixels inside the bottom.
    static float wheelValueAt (float mouseY, int height) noexcept;

    // The bottom edge of the thumb of a wheel drawn in the area, at the value.
    static float thumbBottom (juce::Rectangle<float> wheel, float value) noexcept;

    static constexpr int bendRangeSteps[5] = { 2, 5, 7, 12, 24 };

    // The nearest listed step beyond the current range in the scroll's direction; the range
    // stays where no step lies that way.
    static int nextBendRange (int current, bool up) noexcept;
};

} // namespace vesk
