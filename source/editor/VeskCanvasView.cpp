#include "editor/VeskCanvasView.h"

#include "editor/Palette.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

VeskCanvasView::VeskCanvasView (VeskEngineProcessor& processorIn, VeskLookAndFeel&) : processor (processorIn)
{
}

void VeskCanvasView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawText ("Orvan Vesk", getLocalBounds(), juce::Justification::centred);
}

} // namespace vesk
