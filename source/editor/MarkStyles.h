#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk
{

// The texts and one-pixel rules that the view and its pages draw over their controls.
namespace marks
{
// A rule in white at the given alpha.
void hRule (juce::Graphics& g, float alpha, int y, int left, int right);
void vRule (juce::Graphics& g, float alpha, int x, int top, int bottom);

// Text in the colour and font set on g, with ellipsis.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box,
           juce::Justification justification = juce::Justification::centredLeft);

// Section titles and group captions; the small labels beside boxes.
void titleStyle (juce::Graphics& g);
void labelStyle (juce::Graphics& g);
} // namespace marks

} // namespace vesk
