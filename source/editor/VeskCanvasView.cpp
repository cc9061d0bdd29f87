#include "editor/VeskCanvasView.h"

#include "processor/VeskEngineProcessor.h"

namespace vesk
{

VeskCanvasView::VeskCanvasView (VeskEngineProcessor& processorIn) : processor (processorIn)
{
}

void VeskCanvasView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e0f12));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawText ("Orvan Vesk", getLocalBounds(), juce::Justification::centred);
}

} // namespace vesk
