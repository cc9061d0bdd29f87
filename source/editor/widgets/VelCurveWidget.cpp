/*
 * Draws the strike response b^p as a curve and lets a vertical drag change the parameter behind
 * it. paint works out its areas anew from the bounds, turns the current parameter value into the
 * exponent p and places the curve, its handle and the strike mark with one mapping, so the three
 * always agree. The mouse handlers write through the parameter and wrap their changes in a host
 * gesture, which must be begun and ended in pairs. The strike mark runs separately: a timer tick
 * polls the note activity, and paint shows the level that the tick left behind.
 */
#include "editor/widgets/VelCurveWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/GraphFrame.h"
#include "editor/widgets/WidgetHelpers.h"
#include "processor/EditorConnection.h"

#include <cmath>

namespace vesk
{

namespace
{
// Value change per pixel: the full span of 2 from -1 to 1 takes about 167 pixels, or 800 with the
// fine step.
constexpr float dragPerPixel = 0.012f;
constexpr float fineDragPerPixel = 0.0025f;
constexpr int responsePoints = 33;
} // namespace

// Heights are handed out in order: caption, gap, value strip, then the plot, each limited to what
// is left, so a small widget loses its plot first and no height turns negative. At a height of 120
// the caption takes 14, the gap 8 and the strip 16; of the remaining 82 the margins take 14, and
// plotH is 68.
VelCurveLayout VelCurveLayout::fromBounds (juce::Rectangle<int> bounds) noexcept
{
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const int t = juce::jmin (h, 14);
    const int g = juce::jmin (8, h - t);
    const int r = h - t - g;
    const int s = juce::jmin (r, 16);

    VelCurveLayout l;
    l.caption = juce::Rectangle<int> (x, y, w, t).toFloat();
    l.valueStrip = juce::Rectangle<int> (x, y + h - s, w, s).toFloat();
    l.plotX = (float) (x + 16);
    l.plotY = (float) (y + t + g + 4);
    l.plotW = (float) juce::jmax (0, w - 32);
    l.plotH = (float) juce::jmax (0, (r - s) - 8 - juce::jmin (r - s, 6));
    // The frame stands 3 pixels outside the plot on all four sides, hence the offsets one less
    // than 4 and 3 less than 16, and the extra 6 in width and height.
    l.frame = { (float) (x + 13), (float) (y + t + g + 1), l.plotW + 6.0f, l.plotH + 6.0f };
    return l;
}

float velCurveExponent (float curve) noexcept
{
    // The factor is ln 2.5: a curve of 1 gives 2.5, 0 gives 1 (a straight line) and -1 gives 0.4.
    // A half-strength strike then answers with about 0.18, 0.5 or 0.76.
    return std::exp (0.91629076f * curve);
}

juce::String velCurveValueText (float curve)
{
    // Values this close to 0 would otherwise show as a sign before 0.00 or 0.01. Below zero the
    // number brings its own minus, so only the plus is added by hand.
    if (std::abs (curve) < 0.015f)
        return "LINEAR";
    return (curve > 0.0f ? "+" : "") + juce::String (curve, 2);
}

float velCurveDragValue (float startValue, float startY, float y, bool fine) noexcept
{
    // The whole distance from the press is applied to the start value, so no rounding builds up
    // over a drag. 50 pixels down add 0.6, or 0.125 when fine.
    return juce::jlimit (-1.0f, 1.0f, startValue + (y - startY) * (fine ? fineDragPerPixel : dragPerPixel));
}

bool StrikeIndicator::tick (int noteCounter, float lastNoteVelocity) noexcept
{
    // Any difference counts as a new note, so a counter that wraps or restarts still lights the
    // mark. Several notes between two ticks show as one, with the latest velocity.
    if (noteCounter != lastNoteCounter)
    {
        lastNoteCounter = noteCounter;
        velocity = juce::jlimit (0.02f, 1.0f, lastNoteVelocity);
        level = 1.0f;
        return true;
    }
    if (level > 0.01f)
    {
        // A level whose next fade would reach 0.01, where paint stops drawing, goes straight to 0.
        // This tick still returns true, which brings the repaint that erases the mark. From full
        // level that takes 44 ticks.
        level = level <= 0.011111111f ? 0.0f : level * 0.9f;
        return true;
    }
    return false;
}

//==============================================================================
VelCurveWidget::VelCurveWidget (EditorConnection& processorIn)
    : processor (processorIn), parameter (processorIn.getParameterState().getParameter ("velCurve"))
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTooltip ("Dynamic velocity curve: drag up/down to morph from soft logarithmic to aggressive exponential strike response");
}

VelCurveWidget::~VelCurveWidget()
{
    // A drag cut short by closing the editor still ends its gesture, so the host's touch ends too.
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
}

float VelCurveWidget::currentValue() const
{
    // The parameter works in 0..1 and the widget in -1..1. A missing parameter reads as 0, the
    // linear curve.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

void VelCurveWidget::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void VelCurveWidget::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void VelCurveWidget::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    dragStartY = e.position.y;
    dragStartValue = 0.0f;
    if (parameter != nullptr)
    {
        // The value is taken once at the press and stays the base of the drag, even if the
        // parameter changes meanwhile.
        dragStartValue = currentValue();
        parameter->beginChangeGesture();
    }
    repaint();
}

void VelCurveWidget::mouseDrag (const juce::MouseEvent& e)
{
    if (parameter == nullptr)
        return;
    const float value = velCurveDragValue (dragStartValue, dragStartY, e.position.y, e.mods.isShiftDown());
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    repaint();
}

void VelCurveWidget::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    if (parameter != nullptr)
        parameter->endChangeGesture();
    repaint();
}

void VelCurveWidget::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter != nullptr)
    {
        // JUCE reports a double click after the second mouseUp, which has already ended its
        // gesture, so the reset needs a gesture of its own.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.0f));
        parameter->endChangeGesture();
    }
    repaint();
}

void VelCurveWidget::updateStrikeIndicator()
{
    const auto note = processor.getNoteActivity();
    // Repainting only on a change keeps the widget idle once the mark has faded.
    if (strike.tick (note.counter, note.velocity))
        repaint();
}

void VelCurveWidget::paint (juce::Graphics& g)
{
    const auto l = VelCurveLayout::fromBounds (getLocalBounds());
    const bool active = hovered || dragging;

    g.setColour (Palette::textMid.withAlpha (0.96f));
    g.setFont (makeUiFont (true, 9.5f, 0.18f));
    g.drawText ("VEL CURVE", l.caption, juce::Justification::centred, true);

    GraphFrame::drawCorners (g, l.frame.getX(), l.frame.getY(), l.frame.getRight(), l.frame.getBottom(),
                             GraphFrame::cornerColour (active, 0.36f, 0.18f));
    const auto gridColour = juce::Colours::white.withAlpha (0.045f);
    GraphFrame::drawColumnLines (g, l.plotX, l.plotY, l.plotW, l.plotH, 4, gridColour);
    GraphFrame::drawRowLines (g, l.plotX, l.plotY, l.plotW, l.plotH, 4, gridColour);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine (l.plotX, l.plotBottom(), l.plotRight(), l.plotY, 0.85f);

    const float c = currentValue();
    const float p = velCurveExponent (c);
    // u sets the horizontal place and b the base of the power. They are separate because the first
    // curve point uses a tiny base in place of 0.
    const auto pointAt = [&] (float u, float b)
    { return juce::Point<float> { l.plotX + u * l.plotW, l.plotBottom() - std::pow (b, p) * l.plotH }; };

    // Both paths share the curve points. Only the fill runs along the bottom edge and closes, so
    // the stroked outline shows no base line.
    juce::Path outline, fill;
    fill.startNewSubPath (l.plotX, l.plotBottom());
    for (int i = 0; i < responsePoints; ++i)
    {
        const float u = (float) i / (float) (responsePoints - 1);
        const auto point = pointAt (u, i == 0 ? 1.0e-5f : u);
        if (i == 0)
            outline.startNewSubPath (point);
        else
            outline.lineTo (point);
        fill.lineTo (point);
    }
    fill.lineTo (l.plotRight(), l.plotBottom());
    fill.closeSubPath();

    g.setColour (Palette::ink.withAlpha (0.065f));
    g.fillPath (fill);
    g.setColour (active ? juce::Colours::white : Palette::ink);
    g.strokePath (outline, juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto dot = [&g] (juce::Point<float> centre, float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    };

    // The handle marks the response to half velocity and moves with the exponent. It is no hit
    // target: a drag may start anywhere in the widget.
    const auto handle = pointAt (0.5f, 0.5f);
    const auto handleColour = active ? Palette::accent.withAlpha (0.28f) : Palette::ink.withAlpha (0.14f);
    dot (handle, 11.0f, handleColour);
    dot (handle, 4.6f, handleColour.withAlpha (1.0f));

    if (strike.level > 0.01f)
    {
        const auto mark = pointAt (strike.velocity, strike.velocity);
        dot (mark, 11.0f, Palette::accent.withAlpha (strike.level * 0.28f));
        dot (mark, 4.6f, Palette::accent.withAlpha (strike.level));
    }

    g.setColour (active ? Palette::textBright : Palette::textMid.withAlpha (0.85f));
    g.setFont (makeMonoFont (9.4f, 0.04f));
    g.drawText (velCurveValueText (c), l.valueStrip, juce::Justification::centred, true);
}

} // namespace vesk
