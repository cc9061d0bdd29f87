#pragma once

#include "editor/VeskCanvasView.h"
#include "editor/VeskLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

class VeskEngineProcessor;

class VeskEngineEditor : public juce::AudioProcessorEditor
{
public:
    explicit VeskEngineEditor (VeskEngineProcessor& processorIn);
    ~VeskEngineEditor() override;

    void resized() override;

private:
    VeskLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow;
    VeskCanvasView view;
};

} // namespace vesk
