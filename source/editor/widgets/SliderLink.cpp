/*
 * Gives a slider the parameter's text, default and range, then passes changes both ways. Parameter
 * values arrive through show, user changes leave through sliderValueChanged, and the base class's
 * showing state tells the two apart.
 */
#include "editor/widgets/SliderLink.h"

namespace vesk
{

SliderLink::SliderLink (juce::RangedAudioParameter& p, juce::Slider& s) : ControlLink (p, s), slider (s)
{
    // These functions hold a reference to the parameter and stay on the slider after the link is
    // gone, so the parameter must outlive their use.
    slider.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));

    // The parameter's own mapping, in the slider's double precision.
    auto range = p.getNormalisableRange();
    // Each lambda works on its own copy of the range and writes the given bounds into it before
    // converting.
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [range] (double start, double end, double normalised) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) normalised);
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) value);
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) value);
        }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // Listening starts last, so setting up the slider is not taken for a user change.
    follow();
    slider.addListener (this);
}

SliderLink::~SliderLink()
{
    slider.removeListener (this);
}

bool SliderLink::shows (float plainValue) const
{
    // A float widens to double without loss, so an exact comparison works.
    return slider.getValue() == (double) plainValue;
}

void SliderLink::show (float plainValue)
{
    // With the slider's own notification, so that what draws its value (a caption) follows too.
    slider.setValue (plainValue, juce::sendNotificationSync);
}

void SliderLink::sliderValueChanged (juce::Slider*)
{
    // The synchronous notification from show comes back here; this check keeps that value from
    // being set on the parameter again.
    if (! isShowingValue())
        setPlain ((float) slider.getValue());
}

} // namespace vesk
