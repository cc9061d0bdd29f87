/*
 * Draws corner marks and grid lines for graph widgets, keeping no state of its own. The drawing
 * functions leave their colour set in the caller's Graphics, so a caller must choose its own
 * before drawing on.
 */
#include "editor/widgets/GraphFrame.h"

namespace vesk
{

void GraphFrame::drawCorners (juce::Graphics& g, float left, float top, float right, float bottom, juce::Colour colour)
{
    constexpr float arm = 5.0f;
    g.setColour (colour);
    g.drawLine (left, top, left + arm, top, 1.0f);
    g.drawLine (left, top, left, top + arm, 1.0f);
    g.drawLine (right - arm, top, right, top, 1.0f);
    g.drawLine (right, top, right, top + arm, 1.0f);
    g.drawLine (left, bottom, left + arm, bottom, 1.0f);
    g.drawLine (left, bottom - arm, left, bottom, 1.0f);
    g.drawLine (right - arm, bottom, right, bottom, 1.0f);
    g.drawLine (right, bottom - arm, right, bottom, 1.0f);
}

juce::Colour GraphFrame::cornerColour (bool active, float activeAlpha, float idleAlpha)
{
    return juce::Colours::white.withAlpha (active ? activeAlpha : idleAlpha);
}

void GraphFrame::drawColumnLines (juce::Graphics& g, float plotX, float plotY, float plotW, float plotH, int divisions,
                                  juce::Colour colour)
{
    g.setColour (colour);
    // Starting at 1 and stopping before divisions leaves both plot edges free. With plotX 11,
    // plotW 178 and 16 divisions, the first line falls at 22.125 and is drawn at 22.
    for (int i = 1; i < divisions; ++i)
        g.drawVerticalLine ((int) (plotX + (float) i * plotW / (float) divisions), plotY, plotY + plotH);
}

void GraphFrame::drawRowLines (juce::Graphics& g, float plotX, float plotY, float plotW, float plotH, int divisions,
                               juce::Colour colour)
{
    g.setColour (colour);
    // Two divisions give a single line across the middle.
    for (int i = 1; i < divisions; ++i)
        g.drawHorizontalLine ((int) (plotY + (float) i * plotH / (float) divisions), plotX, plotX + plotW);
}

} // namespace vesk
