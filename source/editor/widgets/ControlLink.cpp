/*
 * Keeps a control and a parameter in step through the shows() and show() of a derived link.
 * follow() carries the value to the control, and setPlain() carries it back inside a gesture.
 * Derived constructors call follow() themselves, since their overrides cannot be reached while
 * this base is under construction.
 */
#include "editor/widgets/ControlLink.h"

namespace vesk
{

namespace
{
constexpr int followHz = 30;
} // namespace

ControlLink::ControlLink (juce::RangedAudioParameter& parameterIn, juce::Component& controlIn)
    : parameter (parameterIn), control (controlIn)
{
    control.addMouseListener (this, true);
    startTimerHz (followHz);
}

ControlLink::~ControlLink()
{
    stopTimer();
    control.removeMouseListener (this);
    // The host saw one begin however high the count, so one end closes it.
    if (openGestures > 0)
        parameter.endChangeGesture();
}

void ControlLink::follow()
{
    const float plainValue = parameter.convertFrom0to1 (parameter.getValue());
    if (shows (plainValue))
        return;

    // Set while show() runs, so the notification it sends is not taken for a user's change.
    const juce::ScopedValueSetter<bool> showing (showingValue, true);
    show (plainValue);
}

void ControlLink::beginGesture()
{
    // Only the outermost pair reaches the host: setPlain() inside an open gesture counts 1, 2, 1
    // and sends no second begin.
    if (openGestures++ == 0)
        parameter.beginChangeGesture();
}

void ControlLink::endGesture()
{
    if (openGestures > 0 && --openGestures == 0)
        parameter.endChangeGesture();
}

void ControlLink::setPlain (float plainValue)
{
    const float normalised = parameter.convertTo0to1 (plainValue);
    if (parameter.getValue() == normalised)
        return;

    beginGesture();
    parameter.setValueNotifyingHost (normalised);
    endGesture();
    // The control shows the value the parameter took, as at once as a listener would.
    follow();
}

} // namespace vesk
