/*
 * Draws the thin rules and texts laid over the controls; a style function sets colour and font on
 * the graphics context, so it must run before the text() call that uses them.
 */
#include "editor/MarkStyles.h"

#include "editor/Palette.h"

namespace vesk::marks
{

void hRule (juce::Graphics& g, float alpha, int y, int left, int right)
{
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawHorizontalLine (y, (float) left, (float) right);
}

void vRule (juce::Graphics& g, float alpha, int x, int top, int bottom)
{
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawVerticalLine (x, (float) top, (float) bottom);
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box, juce::Justification justification)
{
    g.drawText (s, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification, true);
}

void titleStyle (juce::Graphics& g)
{
    g.setColour (Palette::textMid.withAlpha (0.96f));
    // The last value is extra letter spacing as a share of the height: 0.18 of 9.5 adds about 1.7
    // pixels.
    g.setFont (makeUiFont (true, 9.5f, 0.18f));
}

void labelStyle (juce::Graphics& g)
{
    g.setColour (Palette::textDim.brighter (0.22f));
    g.setFont (makeUiFont (false, 8.6f, 0.14f));
}

} // namespace vesk::marks
