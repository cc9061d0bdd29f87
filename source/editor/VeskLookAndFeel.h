#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class VeskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VeskLookAndFeel();
};

} // namespace vesk
