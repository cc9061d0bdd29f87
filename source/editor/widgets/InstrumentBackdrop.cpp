/*
 * Paints the background of the pages, adding a glow and a picture while active is set. The timer
 * repaints nothing here: it only prompts the curve widget, held by reference, which must therefore
 * outlive the ticks.
 */
#include "editor/widgets/InstrumentBackdrop.h"

#include "editor/widgets/VelCurveWidget.h"
#include "editor/widgets/WidgetHelpers.h"

#if VESK_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

namespace vesk
{

namespace
{
juce::Image loadInstrumentPicture()
{
#if VESK_HAS_BINARY_DATA
    return juce::ImageCache::getFromMemory (VeskBinary::instrument_png, VeskBinary::instrument_pngSize);
#else
    // An invalid image, which paint checks for before drawing.
    return {};
#endif
}
} // namespace

InstrumentBackdrop::InstrumentBackdrop (VelCurveWidget& curveWidgetIn) : curveWidget (curveWidgetIn)
{
    // Being opaque obliges paint to cover its whole area, which the gradient fill does before the
    // early returns.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    image = loadInstrumentPicture();
    startTimerHz (30);
}

InstrumentBackdrop::~InstrumentBackdrop()
{
    stopTimer();
}

void InstrumentBackdrop::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float w = bounds.getWidth(), h = bounds.getHeight();
    const float cx = bounds.getX() + w / 2.0f;
    const float cy = bounds.getY() + 0.468f * h;

    // The radial gradient reaches its outer colour 0.512 * h below the centre.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF13151B), cx, cy, juce::Colour (0xFF0B0D12), cx, 0.98f * h, true));
    g.fillRect (bounds);

    if (! active)
        return;

    const float gx = cx - 14.0f;
    const float r = 0.66f * h;
    const juce::Colour glow (0xFFF2F5FA);
    juce::ColourGradient glowFill (glow.withAlpha (0.075f), gx, cy, glow.withAlpha (0.0f), gx + r, cy, true);
    glowFill.addColour (0.45, juce::Colour (0xFFE6ECF6).withAlpha (0.025f));
    g.setGradientFill (glowFill);
    g.fillEllipse (gx - r, cy - r, 2.0f * r, 2.0f * r);

    if (! image.isValid())
        return;

    const float dh = 0.685f * h;
    // Width follows the picture's proportions: with h = 400 the height is 274, and a 2:1 picture
    // becomes 548 wide. The lower limit of 1 prevents a division by zero.
    const float dw = dh * (float) image.getWidth() / (float) juce::jmax (image.getHeight(), 1);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (0.98f);
    g.drawImage (image, { gx - dw / 2.0f, cy - dh / 2.0f, dw, dh }, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
}

void InstrumentBackdrop::timerCallback()
{
    if (isOnScreen (*this))
        curveWidget.updateStrikeIndicator();
}

} // namespace vesk
