#pragma once

#include "editor/ViewLayout.h"
#include "editor/widgets/QuietKnob.h"

#include <memory>
#include <vector>

namespace vesk
{

// A titled group of knobs on one page of the canvas view, placed in its area by its layout.
struct KnobGroup
{
    juce::String title;
    KnobGroupLayout layout;
    bool captioned = true; // the title is drawn over the group
    std::vector<std::unique_ptr<QuietKnob>> knobs;
};

} // namespace vesk
