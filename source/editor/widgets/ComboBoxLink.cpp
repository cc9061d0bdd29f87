/*
 * Maps item indices to evenly spaced normalised values and back, so the box needs one item for
 * each choice of the parameter.
 */
#include "editor/widgets/ComboBoxLink.h"

namespace vesk
{

ComboBoxLink::ComboBoxLink (juce::RangedAudioParameter& p, juce::ComboBox& b) : ControlLink (p, b), box (b)
{
    follow();
    box.addListener (this);
}

ComboBoxLink::~ComboBoxLink()
{
    box.removeListener (this);
}

int ComboBoxLink::indexOf (float plainValue) const
{
    // With three items, a normalised 0.5 times 2 gives index 1.
    return juce::roundToInt (parameter.convertTo0to1 (plainValue) * (float) (box.getNumItems() - 1));
}

bool ComboBoxLink::shows (float plainValue) const
{
    return indexOf (plainValue) == box.getSelectedItemIndex();
}

void ComboBoxLink::show (float plainValue)
{
    box.setSelectedItemIndex (indexOf (plainValue), juce::sendNotificationSync);
}

void ComboBoxLink::comboBoxChanged (juce::ComboBox*)
{
    if (isShowingValue())
        return;
    const int items = box.getNumItems();
    // A single item would divide by zero, so it stands for 0; index 2 of 5 gives 0.5.
    const float normalised = items > 1 ? (float) box.getSelectedItemIndex() / (float) (items - 1) : 0.0f;
    setPlain (parameter.convertFrom0to1 (normalised));
}

} // namespace vesk
