#pragma once

#include "editor/VeskCanvasView.h"
#include "editor/VeskLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

class EditorConnection;

// The plug-in's window: scales the view's 960 x 560 design surface to the window and keeps the
// window within its limits at 12:7.
class VeskEngineEditor : public juce::AudioProcessorEditor
{
public:
    // The processor twice: as the host sees it and as the view talks to it.
    VeskEngineEditor (juce::AudioProcessor& processorIn, EditorConnection& connection);
    ~VeskEngineEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void dismissOwnWindows();

    VeskLookAndFeel lookAndFeel;
    // Scaled like the view and above it, so that tips grow with the editor and nothing the view
    // draws over its children covers them; clicks pass through to the view.
    juce::Component tooltipLayer;
    juce::TooltipWindow tooltipWindow;
    VeskCanvasView view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskEngineEditor)
};

} // namespace vesk
