#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class VeskEngineProcessor;
class VeskLookAndFeel;

// The one view of the editor window, drawn on a 960 x 560 design surface.
class VeskCanvasView : public juce::Component
{
public:
    VeskCanvasView (VeskEngineProcessor& processorIn, VeskLookAndFeel& lookAndFeelIn);

    void paint (juce::Graphics& g) override;

private:
    VeskEngineProcessor& processor;
};

} // namespace vesk
