#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class VelCurveWidget;

// The dark gradient behind every page, with a glow and the instrument picture on the main page.
// Its timer also drives the velocity curve's strike indicator.
class InstrumentBackdrop : public juce::Component, public juce::Timer
{
public:
    explicit InstrumentBackdrop (VelCurveWidget& curveWidget);
    ~InstrumentBackdrop() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    bool hasImage() const noexcept { return image.isValid(); }

    // The main page is shown: glow and picture are drawn. Written by the view, which repaints the
    // backdrop when it changes.
    bool active = true;

private:
    VelCurveWidget& curveWidget;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentBackdrop)
};

} // namespace vesk
