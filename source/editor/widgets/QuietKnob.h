#pragma once

#include "editor/widgets/SliderLink.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vesk
{

// A rotary knob bound to one parameter, with a caption strip below it that shows the label, or
// the parameter's value while the knob is hovered or dragged.
class QuietKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    QuietKnob (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& labelText,
               juce::Colour colour, bool bipolar, bool bypassZero);
    ~QuietKnob() override;

    void setCompact (bool shouldBeCompact);
    void setTooltip (const juce::String& newTooltip) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::Slider& getSlider() noexcept { return slider; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    const juce::String& getLabel() const noexcept { return label; }
    juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }
    bool isCompact() const noexcept { return compact; }
    bool isShowingValue() const noexcept { return hovered || dragging; }

    // The caption text as it is drawn now.
    juce::String captionText() const;

private:
    juce::String label;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::Slider slider;
    std::unique_ptr<SliderLink> link;
    juce::Rectangle<int> labelArea;
    bool hovered = false;
    bool dragging = false;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietKnob)
};

} // namespace vesk
