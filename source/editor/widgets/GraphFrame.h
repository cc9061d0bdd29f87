#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk
{

// The frame and grids shared by the editor's graph widgets.
struct GraphFrame
{
    // Eight 1-unit lines: an L at each corner of the box, each arm 5 units long.
    static void drawCorners (juce::Graphics& g, float left, float top, float right, float bottom, juce::Colour colour);

    // White corner marks, brighter while the widget is hovered or dragged.
    static juce::Colour cornerColour (bool active, float activeAlpha, float idleAlpha);

    // Vertical lines at plotX + i * plotW / divisions (i = 1 .. divisions - 1), on whole units.
    static void drawColumnLines (juce::Graphics& g, float plotX, float plotY, float plotW, float plotH, int divisions,
                                 juce::Colour colour);

    // Horizontal lines at plotY + i * plotH / divisions (i = 1 .. divisions - 1), on whole units.
    static void drawRowLines (juce::Graphics& g, float plotX, float plotY, float plotW, float plotH, int divisions,
                              juce::Colour colour);
};

} // namespace vesk
