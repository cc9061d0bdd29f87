#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

// The preset browser's save button, drawn as a small disk.
class SaveIconButton : public juce::Button
{
public:
    explicit SaveIconButton (const juce::String& name) : juce::Button (name) {}

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveIconButton)
};

} // namespace vesk
