/*
 * Draws one LFO's waveform with its running phase and lets the mouse redraw its sixteen-point
 * curve. The free functions do the arithmetic without touching the widget: a mouse position
 * becomes curve points through them, and these go into the slice's curve. Painting reads curve,
 * shape and one-shot switch afresh from the slice, while the timer brings in the phase and asks
 * for a repaint when something shown has changed. A press, and both curve buttons, also select the
 * drawn shape, so the edited curve is the one displayed.
 */
#include "editor/widgets/DrawableLfoWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/GraphFrame.h"
#include "editor/widgets/WidgetHelpers.h"
#include "engine/dsp/DspHelpers.h"

#include <cmath>
#include <cstdlib>

namespace vesk
{

namespace
{
constexpr int drawShape = 5;
constexpr int curvePoints = 16;
constexpr int previewSteps = 96;
} // namespace

LfoPlot LfoPlot::fromBounds (juce::Rectangle<int> bounds) noexcept
{
    // The margins are 11 units left and right and 8 above and below, so bounds of 200 x 80 give a
    // plot of 178 x 64. Bounds smaller than the margins give a size of zero, not a negative one.
    LfoPlot p;
    p.x = (float) bounds.getX() + 11.0f;
    p.y = (float) bounds.getY() + 8.0f;
    p.w = (float) juce::jmax (0, bounds.getWidth() - 22);
    p.h = (float) juce::jmax (0, bounds.getHeight() - 16);
    return p;
}

float lfoPreviewValue (int shape, bool oneShot, float phase, const float (&curve)[16]) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Staying below 1 keeps 16 * q below 16 and so the curve index within 0..15. Phase 1, the
    // preview's last step, therefore shows the end of the cycle, not its start.
    const float q = limitTo (phase, 0.0f, 0.9999f);
    switch (shape)
    {
        case 0:
            return 0.5f + 0.48f * std::sin (2.0f * pi * q);
        case 1:
        {
            // A triangle from 0 up to 1 at a quarter, down to -1 at three quarters and back to 0.
            // At q = 0.875 t is -0.5, which gives 0.26.
            const float t = q < 0.25f ? 4.0f * q : (q < 0.75f ? 2.0f - 4.0f * q : 4.0f * (q - 1.0f));
            return 0.5f + 0.48f * t;
        }
        case 2:
            return 1.0f - q;
        case 3:
        {
            static constexpr float steps[8] = { 0.82f, 0.25f, 0.68f, 0.14f, 0.90f, 0.42f, 0.76f, 0.30f };
            return steps[(int) (8.0f * q) % 8];
        }
        case 4:
            return 0.5f + 0.32f * std::sin (4.0f * pi * q) + 0.16f * std::cos (10.0f * pi * q);
        default:
        {
            // Linear interpolation between neighbouring points: phase 0.1 gives pos 1.6, so the
            // value is 0.4 * curve[1] + 0.6 * curve[2].
            const float pos = 16.0f * q;
            const int whole = (int) pos;
            const int i = whole % curvePoints;
            const float f = pos - (float) whole;
            // In one-shot mode the last point is its own neighbour, so the final sixteenth stays
            // level instead of heading back to the first point.
            const int j = oneShot ? juce::jmin (i + 1, curvePoints - 1) : (i + 1) % curvePoints;
            return (1.0f - f) * curve[i] + f * curve[j];
        }
    }
}

bool lfoPointAt (juce::Rectangle<int> bounds, juce::Point<float> position, CurvePoint& hit) noexcept
{
    const auto plot = LfoPlot::fromBounds (bounds);
    // Also keeps the divisions below away from a zero width or height.
    if (plot.h < 4.0f || plot.w < 4.0f)
        return false;

    // Positions outside the plot are clamped, so a drag that leaves it goes on editing the nearest
    // column at the nearest value.
    const float u = limitTo ((position.x - plot.x) / plot.w, 0.0f, 0.9999f);
    hit.index = juce::jlimit (0, curvePoints - 1, (int) (16.0f * u));
    hit.value = limitTo ((plot.bottom() - position.y) / plot.h, 0.0f, 1.0f);
    return true;
}

int lfoStrokePoints (int lastIndex, float lastValue, CurvePoint hit, CurvePoint (&out)[16]) noexcept
{
    if (lastIndex < 0 || std::abs (hit.index - lastIndex) < 2)
    {
        out[0] = hit;
        return 1;
    }

    // Sorting the two ends by column lets one ascending loop serve strokes in both directions.
    const bool hitIsLow = hit.index < lastIndex;
    const int lo = hitIsLow ? hit.index : lastIndex;
    const int hi = hitIsLow ? lastIndex : hit.index;
    const float vLo = hitIsLow ? hit.value : lastValue;
    const float vHi = hitIsLow ? lastValue : hit.value;
    // From column 2 at 0.2 to column 5 at 0.8 this writes four points: 0.2, 0.4, 0.6 and 0.8. The
    // widest run, 0 to 15, just fills the sixteen places of out.
    for (int k = 0; k <= hi - lo; ++k)
        out[k] = { lo + k, vLo + (float) k * (vHi - vLo) / (float) (hi - lo) };
    return hi - lo + 1;
}

std::uint32_t randomLfoCurve (std::uint32_t state, std::uint32_t milliseconds, float (&curve)[16]) noexcept
{
    std::uint32_t s = state ^ milliseconds;
    // The low 16 bits divided by 65535 cover 0 to 1 with both ends included.
    for (auto& point : curve)
        point = (float) (dsp::xorshift (s) & 0xFFFFu) / 65535.0f;
    return s;
}

void smoothedLfoCurve (const float (&in)[16], float (&out)[16]) noexcept
{
    // Adding 15 steps back one place without a negative remainder: point 0 takes point 15 as its
    // left neighbour. The result needs an array of its own, since each point reads neighbours that
    // must still be unsmoothed. A lone 1 among zeros becomes 0.25, 0.5, 0.25.
    for (int i = 0; i < curvePoints; ++i)
        out[i] = 0.25f * in[(i + 15) % curvePoints] + 0.5f * in[i] + 0.25f * in[(i + 1) % curvePoints];
}

//==============================================================================
DrawableLfoWidget::DrawableLfoWidget (LfoGraphSlice sliceIn) : slice (sliceIn)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // The corners and handles change with hover, which no timer tick would show on its own.
    setRepaintsOnMouseActivity (true);
    startTimerHz (30);
}

DrawableLfoWidget::~DrawableLfoWidget()
{
    stopTimer();
}

int DrawableLfoWidget::currentShape() const
{
    return (int) slice.shape.plain (0.0f);
}

bool DrawableLfoWidget::isOneShot() const
{
    return slice.oneShot.plain (0.0f) > 0.5f;
}

void DrawableLfoWidget::switchToDraw()
{
    // A shape that is already the drawn one is not written again, so further strokes leave the
    // parameter alone.
    if (slice.shape.exists() && currentShape() != drawShape)
        slice.shape.setPlain ((float) drawShape);
}

void DrawableLfoWidget::drawAt (juce::Point<float> position)
{
    CurvePoint hit;
    if (! lfoPointAt (getLocalBounds(), position, hit))
        return;

    CurvePoint run[curvePoints];
    // A fast pointer can skip columns between two events; the run fills them in from the last
    // point touched.
    const int count = lfoStrokePoints (lastDragIndex, lastDragValue, hit, run);
    for (int k = 0; k < count; ++k)
        slice.curve.set (run[k].index, run[k].value);

    lastDragIndex = hit.index;
    lastDragValue = hit.value;
    repaint();
}

void DrawableLfoWidget::mouseDown (const juce::MouseEvent& e)
{
    // Forgets the previous stroke, so that the first point of this one is not joined to it by a
    // straight run.
    lastDragIndex = -1;
    switchToDraw();
    drawAt (e.position);
}

void DrawableLfoWidget::mouseDrag (const juce::MouseEvent& e)
{
    drawAt (e.position);
}

void DrawableLfoWidget::mouseUp (const juce::MouseEvent&)
{
    lastDragIndex = -1;
}

void DrawableLfoWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const float x = (float) bounds.getX(), y = (float) bounds.getY();
    const bool active = isMouseOverOrDragging();

    const float x0 = x + 1.0f, y0 = y + 1.0f;
    const float x1 = x0 + (float) juce::jmax (0, bounds.getWidth() - 2);
    const float y1 = y0 + (float) juce::jmax (0, bounds.getHeight() - 2);
    GraphFrame::drawCorners (g, x0, y0, x1, y1, GraphFrame::cornerColour (active, 0.36f, 0.2f));

    const auto plot = LfoPlot::fromBounds (bounds);
    GraphFrame::drawColumnLines (g, plot.x, plot.y, plot.w, plot.h, 16, juce::Colours::white.withAlpha (0.04f));
    GraphFrame::drawRowLines (g, plot.x, plot.y, plot.w, plot.h, 2, juce::Colours::white.withAlpha (0.08f));

    float curve[curvePoints];
    slice.curve.copyTo (curve);
    const int shape = currentShape();
    const bool oneShot = isOneShot();

    // The fill stands on the plot's bottom for a one-shot LFO and on the middle for a cycling one,
    // truncated to a whole unit just like the middle grid line.
    const float baseline = oneShot ? plot.bottom() : (float) (int) (plot.y + plot.h / 2.0f);
    juce::Path outline, fill;
    for (int k = 0; k <= previewSteps; ++k)
    {
        const float phase = (float) k / (float) previewSteps;
        const juce::Point<float> p { plot.xOf (phase), plot.yOf (lfoPreviewValue (shape, oneShot, phase, curve)) };
        if (k == 0)
        {
            outline.startNewSubPath (p);
            fill.startNewSubPath (p.x, baseline);
        }
        else
        {
            outline.lineTo (p);
        }
        fill.lineTo (p);
    }
    // Drops to the baseline under the last point, so that closing the path runs along the
    // baseline.
    fill.lineTo (plot.x + plot.w, baseline);
    fill.closeSubPath();

    g.setColour (Palette::ink.withAlpha (0.08f));
    g.fillPath (fill);
    g.setColour (Palette::ink.withAlpha (0.88f));
    g.strokePath (outline, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Handles are strong on the drawn shape, faint under the pointer on the others, and otherwise
    // hidden.
    const float handleAlpha = shape == drawShape ? 0.72f : (active ? 0.25f : 0.0f);
    if (handleAlpha > 0.0f)
    {
        constexpr float d = 4.4f;
        g.setColour (Palette::ink.withAlpha (handleAlpha));
        for (int i = 0; i < curvePoints; ++i)
        {
            // Each handle sits in the middle of the column in which lfoPointAt picks its index.
            const float cx = plot.x + ((float) i + 0.5f) * plot.w / 16.0f;
            g.fillEllipse (cx - d / 2.0f, plot.yOf (curve[i]) - d / 2.0f, d, d);
        }
    }

    const float m = limitTo (shownPhase, 0.0f, 1.0f);
    const float mx = plot.xOf (m);
    // The same function as for the outline, so the marker rides on the curve.
    const float my = plot.yOf (lfoPreviewValue (shape, oneShot, m, curve));
    g.setColour (Palette::accent.withAlpha (0.22f));
    g.drawVerticalLine ((int) mx, plot.y, plot.bottom());
    g.setColour (Palette::accent.withAlpha (0.28f));
    g.fillEllipse (mx - 6.0f, my - 6.0f, 12.0f, 12.0f);
    g.setColour (Palette::accent);
    g.fillEllipse (mx - 2.6f, my - 2.6f, 5.2f, 5.2f);
}

void DrawableLfoWidget::timerCallback()
{
    if (! isOnScreen (*this))
        return;

    slice.display.takeNewest();
    const auto& snapshot = slice.display.current();
    const float phase = slice.secondLfo ? snapshot.lfo2Phase : snapshot.lfo1Phase;
    const int revision = slice.curve.revision();
    const int shape = currentShape();

    // The phase is compared with the one last accepted, not with the last tick's, so slow movement
    // adds up: at 0.001 a tick a repaint comes after about five ticks.
    if (std::abs (phase - shownPhase) > 0.004f || revision != shownRevision || shape != shownShape)
    {
        shownPhase = phase;
        shownRevision = revision;
        shownShape = shape;
        repaint();
    }
}

void DrawableLfoWidget::randomizeLfoCurve()
{
    float curve[curvePoints];
    // Keeping the returned state makes the next press continue from it, with the clock only
    // stirring it.
    rngState = randomLfoCurve (rngState, juce::Time::getMillisecondCounter(), curve);
    slice.curve.setAll (curve);
    switchToDraw();
    repaint();
}

void DrawableLfoWidget::smoothLfoCurve()
{
    float current[curvePoints], smoothed[curvePoints];
    slice.curve.copyTo (current);
    smoothedLfoCurve (current, smoothed);
    slice.curve.setAll (smoothed);
    switchToDraw();
    repaint();
}

} // namespace vesk
