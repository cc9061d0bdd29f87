#pragma once

#include "editor/widgets/ControlLink.h"

namespace vesk
{

// A slider bound to a parameter: the parameter's range, texts and default on the slider, a drag
// (or a double-click, or the wheel) as one gesture.
class SliderLink final : public ControlLink, private juce::Slider::Listener
{
public:
    SliderLink (juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ~SliderLink() override;

private:
    bool shows (float plainValue) const override;
    void show (float plainValue) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { endGesture(); }

    juce::Slider& slider;
};

} // namespace vesk
