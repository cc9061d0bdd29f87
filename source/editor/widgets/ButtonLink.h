#pragma once

#include "editor/widgets/ControlLink.h"

namespace vesk
{

// A toggling button bound to a switch parameter: a click is one gesture.
class ButtonLink final : public ControlLink, private juce::Button::Listener
{
public:
    ButtonLink (juce::RangedAudioParameter& parameter, juce::Button& button);
    ~ButtonLink() override;

private:
    bool shows (float plainValue) const override;
    void show (float plainValue) override;

    void buttonClicked (juce::Button*) override;

    juce::Button& button;
};

} // namespace vesk
