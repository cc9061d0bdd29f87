/*
 * Ties a button's toggle state to a switch parameter, with 0.5 and above meaning on.
 */
#include "editor/widgets/ButtonLink.h"

namespace vesk
{

ButtonLink::ButtonLink (juce::RangedAudioParameter& p, juce::Button& b) : ControlLink (p, b), button (b)
{
    // Runs before addListener(), so showing the first value does not come back as a click.
    follow();
    button.addListener (this);
}

ButtonLink::~ButtonLink()
{
    button.removeListener (this);
}

bool ButtonLink::shows (float plainValue) const
{
    return button.getToggleState() == (plainValue >= 0.5f);
}

void ButtonLink::show (float plainValue)
{
    button.setToggleState (plainValue >= 0.5f, juce::sendNotificationSync);
}

void ButtonLink::buttonClicked (juce::Button*)
{
    // show() notifies synchronously and so lands here too; the check keeps that from being written
    // back.
    if (! isShowingValue())
        setPlain (button.getToggleState() ? 1.0f : 0.0f);
}

} // namespace vesk
