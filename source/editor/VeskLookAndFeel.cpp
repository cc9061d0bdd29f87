#include "editor/VeskLookAndFeel.h"

namespace vesk
{

VeskLookAndFeel::VeskLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff0e0f12));
}

} // namespace vesk
