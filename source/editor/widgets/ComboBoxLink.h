#pragma once

#include "editor/widgets/ControlLink.h"

namespace vesk
{

// A combo box bound to a choice parameter by item index: item i of n is the normalised value
// i / (n - 1). A selection is one gesture.
class ComboBoxLink final : public ControlLink, private juce::ComboBox::Listener
{
public:
    ComboBoxLink (juce::RangedAudioParameter& parameter, juce::ComboBox& box);
    ~ComboBoxLink() override;

private:
    int indexOf (float plainValue) const;
    bool shows (float plainValue) const override;
    void show (float plainValue) override;

    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;
};

} // namespace vesk
