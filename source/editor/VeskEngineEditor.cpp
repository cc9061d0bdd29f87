#include "editor/VeskEngineEditor.h"

#include "processor/VeskEngineProcessor.h"

namespace vesk
{

VeskEngineEditor::VeskEngineEditor (VeskEngineProcessor& processorIn)
    : juce::AudioProcessorEditor (processorIn), tooltipWindow (this), view (processorIn)
{
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (view);
    setSize (960, 560);
}

VeskEngineEditor::~VeskEngineEditor()
{
    setLookAndFeel (nullptr);
}

void VeskEngineEditor::resized()
{
    view.setBounds (getLocalBounds());
}

} // namespace vesk
