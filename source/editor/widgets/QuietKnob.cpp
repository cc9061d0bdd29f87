/*
 * Wires a rotary slider to a parameter and keeps a caption under it in step with the pointer and
 * the value. Hover and drag flags, set by mouse and slider callbacks, decide whether captionText
 * gives the label or the value; those callbacks just repaint, and paint asks again.
 */
#include "editor/widgets/QuietKnob.h"

#include "editor/Palette.h"

namespace vesk
{

QuietKnob::QuietKnob (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& labelText,
                      juce::Colour colour, bool bipolar, bool bypassZero)
    : label (labelText), parameter (state.getParameter (paramID))
{
    setWantsKeyboardFocus (false);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.getProperties().set ("bipolar", bipolar);
    slider.getProperties().set ("bypassZero", bypassZero);
    slider.setWantsKeyboardFocus (false);
    slider.setMouseDragSensitivity (135);

    if (parameter != nullptr)
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));

    slider.onValueChange = [this] { repaint(); };
    // Keeps the value on show when the pointer leaves the knob in mid-drag and the hover flag
    // drops.
    slider.onDragStart = [this]
    {
        dragging = true;
        repaint();
    };
    slider.onDragEnd = [this]
    {
        dragging = false;
        repaint();
    };

    // The slider lies over the knob and receives the mouse events there, so hovering over the dial
    // would go unnoticed without this listener.
    slider.addMouseListener (this, false);
    addAndMakeVisible (slider);

    // An unknown ID leaves the slider unbound.
    if (parameter != nullptr)
        link = std::make_unique<SliderLink> (*parameter, slider);
}

// The link is declared after the slider and so is destroyed before it, while it can still
// unregister from it.
QuietKnob::~QuietKnob()
{
    slider.removeMouseListener (this);
}

// The bounds do not change here, so JUCE would not call resized by itself.
void QuietKnob::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;
    resized();
}

// The tip is looked up on the component under the pointer, which is usually the slider, so both
// need the text.
void QuietKnob::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    slider.setTooltip (newTooltip);
}

void QuietKnob::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuietKnob::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuietKnob::resized()
{
    const int w = getWidth(), h = getHeight();
    if (compact)
    {
        // A compact knob 40 high gets a strip of 11 and a dial of 27; at height 8 the strip takes
        // everything and the dial is empty.
        const int strip = juce::jmin (h, 11);
        labelArea = { 0, h - strip, w, strip };
        slider.setBounds (0, 2, w, juce::jmax (h - strip - 2, 0));
    }
    else
    {
        const int strip = juce::jmin (h, 14);
        labelArea = { 0, h - strip, w, strip };
        slider.setBounds (0, 0, w, h - strip);
    }
}

juce::String QuietKnob::captionText() const
{
    if (! isShowingValue())
        return label;
    // The parameter formats its own value; without one, the slider's number is shown with two
    // decimals.
    if (parameter != nullptr)
        return parameter->getCurrentValueAsText();
    return juce::String (slider.getValue(), 2);
}

void QuietKnob::paint (juce::Graphics& g)
{
    if (isShowingValue())
    {
        g.setColour (Palette::textBright);
        g.setFont (compact ? makeMonoFont (8.8f, 0.01f) : makeMonoFont (9.6f, 0.01f));
    }
    else
    {
        g.setColour (Palette::textMid.withAlpha (compact ? 0.88f : 0.82f));
        g.setFont (compact ? makeUiFont (false, 8.4f, 0.14f) : makeUiFont (false, 8.8f, 0.11f));
    }
    g.drawFittedText (captionText(), labelArea, juce::Justification::centred, 1, 0.82f);
}

} // namespace vesk
