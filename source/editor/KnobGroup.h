#pragma once

#include "editor/widgets/QuietKnob.h"

#include <memory>
#include <vector>

namespace vesk
{

// A titled group of knobs on one page of the canvas view.
struct KnobGroup
{
    juce::String title;
    juce::Rectangle<int> area; // design coordinates; set when its page is laid out, empty until then
    std::vector<std::unique_ptr<QuietKnob>> knobs;
};

} // namespace vesk
