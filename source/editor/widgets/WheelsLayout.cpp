/*
 * Maps mouse positions to zones and wheel values, and values back to thumb positions, from the
 * widget height alone. Horizontal places are fixed, while the wheels stretch with the height and
 * the range label keeps to the bottom. Hit tests use the same areas as the drawing, so a change to
 * an area moves both.
 */
#include "editor/widgets/WheelsLayout.h"

#include <algorithm>

namespace vesk
{

namespace
{
bool inGrown (juce::Rectangle<float> r, float by, juce::Point<float> p) noexcept
{
    // A negative height, from a very low widget, becomes 0 and the zone then holds no point. Right
    // and bottom edges are exclusive.
    const float height = std::max (r.getHeight() + 2.0f * by, 0.0f);
    return p.x >= r.getX() - by && p.x < r.getRight() + by && p.y >= r.getY() - by && p.y < r.getY() - by + height;
}

int zoneAt (juce::Point<float> p, int height, float by) noexcept
{
    // The label goes first because its grown area overlaps the bend wheel's: they lie 2 pixels
    // apart, so growing both by 3 makes 4 shared rows, which go to the label.
    if (inGrown (WheelsLayout::rangeLabelArea (height), by, p))
        return WheelsLayout::rangeZone;
    if (inGrown (WheelsLayout::bendWheelArea (height), by, p))
        return WheelsLayout::bendZone;
    if (inGrown (WheelsLayout::modWheelArea (height), by, p))
        return WheelsLayout::modZone;
    return WheelsLayout::noZone;
}
} // namespace

juce::Rectangle<float> WheelsLayout::bendWheelArea (int height) noexcept
{
    return { 16.0f, 8.0f, 18.0f, (float) height - 27.0f };
}

juce::Rectangle<float> WheelsLayout::modWheelArea (int height) noexcept
{
    return { 54.0f, 8.0f, 18.0f, (float) height - 27.0f };
}

juce::Rectangle<float> WheelsLayout::rangeLabelArea (int height) noexcept
{
    return { 2.0f, (float) height - 17.0f, 46.0f, 15.0f };
}

int WheelsLayout::hoverZoneAt (juce::Point<float> position, int height) noexcept
{
    return zoneAt (position, height, 2.0f);
}

int WheelsLayout::pressZoneAt (juce::Point<float> position, int height) noexcept
{
    return zoneAt (position, height, 3.0f);
}

bool WheelsLayout::inRangeScrollArea (juce::Point<float> position, int height) noexcept
{
    return inGrown (rangeLabelArea (height), 4.0f, position);
}

float WheelsLayout::wheelValueAt (float mouseY, int height) noexcept
{
    const float travel = (float) std::max (height - 33, 0);
    // At a height of 133 the travel is 100: y = 11 gives 1, 61 gives 0.5 and 111 gives 0. The
    // divisor of at least 1 avoids a division by zero when there is no travel.
    return juce::jlimit (0.0f, 1.0f, (11.0f + travel - mouseY) / std::max (travel, 1.0f));
}

float WheelsLayout::thumbBottom (juce::Rectangle<float> wheel, float value) noexcept
{
    const float innerHeight = std::max (wheel.getHeight() - 4.0f, 0.0f);
    const float innerBottom = wheel.getY() + 2.0f + innerHeight;
    // 3.2 pixels are held back so that at value 1 the thumb still fits below the inner top. A
    // wheel at y = 8 with height 106 puts the bottom edge at 112 for 0 and 13.2 for 1.
    return innerBottom - juce::jlimit (0.0f, 1.0f, value) * (innerHeight - 3.2f);
}

int WheelsLayout::nextBendRange (int current, bool up) noexcept
{
    // Both searches rely on ascending steps, and the current range need not be one of them: 6 goes
    // up to 7 and down to 5.
    if (up)
    {
        for (int step : bendRangeSteps)
            if (step > current)
                return step;
        return current;
    }
    for (int i = 4; i >= 0; --i)
        if (bendRangeSteps[i] < current)
            return bendRangeSteps[i];
    return current;
}

} // namespace vesk
