/*
 * Shows and edits sixteen arpeggiator steps, a velocity lane above a row of ratchet counts. Free
 * functions hold the patterns, the geometry and the mouse mapping, and the widget writes their
 * results into two shared lists. A press picks the lane or the row, and velocityDrag remembers the
 * choice for the drag that follows. Fixed and random patterns both pass through setSteps(). A 30
 * Hz timer takes the engine's newest display snapshot and repaints when the playing step or the
 * lists' revision differs from what was last shown.
 */
#include "editor/widgets/ArpStepGridWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/GraphFrame.h"
#include "editor/widgets/WidgetHelpers.h"
#include "engine/dsp/DspHelpers.h"

namespace vesk
{

namespace
{
constexpr int steps = 16;

// The strongest hit opens each group of four, with a lesser accent halfway: 0.96, 0.72, 0.84,
// 0.72.
constexpr std::array<StepValue, 16> initPattern { { { 0.96f, 1 }, { 0.72f, 1 }, { 0.84f, 1 }, { 0.72f, 1 },
                                                    { 0.96f, 1 }, { 0.72f, 1 }, { 0.84f, 1 }, { 0.72f, 1 },
                                                    { 0.96f, 1 }, { 0.72f, 1 }, { 0.84f, 1 }, { 0.72f, 1 },
                                                    { 0.96f, 1 }, { 0.72f, 1 }, { 0.84f, 1 }, { 0.72f, 1 } } };
// Strong and weak steps alternate, and steps 4, 12 and 16 strike twice.
constexpr std::array<StepValue, 16> rollPattern { { { 0.95f, 1 }, { 0.76f, 1 }, { 0.95f, 1 }, { 0.76f, 2 },
                                                    { 0.95f, 1 }, { 0.76f, 1 }, { 0.95f, 1 }, { 0.76f, 1 },
                                                    { 0.95f, 1 }, { 0.76f, 1 }, { 0.95f, 1 }, { 0.76f, 2 },
                                                    { 0.95f, 1 }, { 0.76f, 1 }, { 0.95f, 1 }, { 0.76f, 2 } } };
// Falling runs set apart by rests on steps 5, 9 and 15; step 10 strikes twice.
constexpr std::array<StepValue, 16> cascadePattern { { { 1.0f, 1 }, { 0.86f, 1 }, { 0.72f, 1 }, { 0.56f, 1 },
                                                       { 0.0f, 1 }, { 0.92f, 1 }, { 0.78f, 1 }, { 0.62f, 1 },
                                                       { 0.0f, 1 }, { 0.96f, 2 }, { 0.84f, 1 }, { 0.70f, 1 },
                                                       { 0.54f, 1 }, { 0.40f, 1 }, { 0.0f, 1 }, { 0.82f, 1 } } };
// The accents on steps 1, 4, 7, 10, 13 and 16 run in threes across the grid's groups of four.
constexpr std::array<StepValue, 16> polyPattern { { { 0.98f, 1 }, { 0.68f, 1 }, { 0.68f, 1 }, { 0.98f, 1 },
                                                    { 0.68f, 1 }, { 0.0f, 1 }, { 0.98f, 3 }, { 0.68f, 1 },
                                                    { 0.68f, 1 }, { 0.98f, 1 }, { 0.0f, 1 }, { 0.68f, 1 },
                                                    { 0.98f, 1 }, { 0.68f, 1 }, { 0.68f, 3 }, { 0.98f, 1 } } };

void drawCountCell (juce::Graphics& g, juce::Rectangle<float> cell, std::uint8_t count)
{
    juce::Colour fill, text;
    switch (count)
    {
        case 0: fill = Palette::accent.withAlpha (0.05f); text = Palette::accent; break;
        case 1: fill = Palette::textDim.withAlpha (0.05f); text = Palette::textDim.withAlpha (0.55f); break;
        case 2: fill = Palette::ink.withAlpha (0.16f); text = Palette::ink; break;
        default: fill = Palette::accent.withAlpha (0.16f); text = Palette::accent; break;
    }
    g.setColour (fill);
    g.fillRoundedRectangle (cell, 3.0f);
    g.setColour (text);
    g.setFont (makeMonoFont (8.4f, 0.02f));
    g.drawText (juce::String ((int) count) + "x", cell, juce::Justification::centred, false);
}
} // namespace

const std::array<StepValue, 16>& arpPatternSteps (ArpPattern pattern) noexcept
{
    switch (pattern)
    {
        case ArpPattern::Roll: return rollPattern;
        case ArpPattern::Cascade: return cascadePattern;
        case ArpPattern::Poly: return polyPattern;
        case ArpPattern::Init: break;
    }
    return initPattern;
}

std::uint32_t randomArpSteps (std::uint32_t state, std::uint32_t milliseconds, StepValue (&out)[16]) noexcept
{
    std::uint32_t s = state ^ milliseconds;
    for (auto& step : out)
    {
        dsp::xorshift (s);
        const std::uint32_t r = s & 0xFFFFu;
        // 10485.6 is 0.16 of 65535, which sets the share of rests. The smallest sounding r, 10486,
        // gives about 0.454 and the largest gives 1.0.
        step.velocity = (float) r < 10485.6f ? 0.0f : 0.35f + (float) r * 9.9183635e-6f;
        // The two tests cannot both hold, as a value whose low four bits are 1 has no zero in its
        // low three. Low four bits of 8 give a double, 1 a triple and 9 a single. A rest gets a
        // ratchet count too.
        step.ratchet = (s & 7u) == 0 ? 2 : ((s & 15u) == 1 ? 3 : 1);
    }
    return s;
}

StepGridLayout StepGridLayout::fromBounds (juce::Rectangle<int> bounds) noexcept
{
    StepGridLayout l;
    // Margins of 9 frame the grid, and the 28 units taken off the lane hold a gap of 4 and the
    // ratchet row of 24. A height of 118 gives a lane of 72 that ends 81 below the top, and a row
    // from 85 to 109.
    const int available = juce::jmax (0, bounds.getHeight() - 18);
    l.gridX = (float) bounds.getX() + 9.0f;
    l.gridY = (float) bounds.getY() + 9.0f;
    const float gridW = (float) juce::jmax (0, bounds.getWidth() - 18);
    l.columnWidth = gridW / (float) steps;
    l.laneHeight = (float) juce::jmax (0, available - 28);
    l.laneBottom = l.gridY + l.laneHeight;
    // The row sits on the grid's bottom edge; in a grid under 24 high it starts at gridY instead
    // of above it.
    l.ratchetTop = l.gridY + (float) (available - juce::jmin (available, (int) ratchetHeight));
    // A 320 wide grid gives columns of 20, cells of 14 and bars of 8, each centred in the one
    // before. At the thresholds both branches agree (10 - 6 is 4, 8 - 6 is 2), so resizing causes
    // no jump.
    l.cellWidth = gridW > 160.0f ? l.columnWidth - 6.0f : 4.0f;
    l.barWidth = l.cellWidth > 8.0f ? l.cellWidth - 6.0f : 2.0f;
    return l;
}

int stepColumnAt (juce::Rectangle<int> bounds, float x) noexcept
{
    // The divisor stays at 1 or more even when the widget is no wider than its margins. Positions
    // beside the grid clamp to the first or last step.
    const float u = (x - (float) bounds.getX() - 9.0f) / (float) juce::jmax (1, bounds.getWidth() - 18);
    return juce::jlimit (0, steps - 1, (int) (u * (float) steps));
}

bool isInVelocityLane (juce::Rectangle<int> bounds, float y) noexcept
{
    // The border lies 2 units below the lane's floor, midway in the gap above the ratchet row: 83
    // below the top at a height of 118.
    return y < (float) (bounds.getY() - 17 + juce::jmax (0, bounds.getHeight() - 18));
}

float stepVelocityAt (juce::Rectangle<int> bounds, float y, bool rightButton) noexcept
{
    if (rightButton)
        return 0.0f;
    const auto layout = StepGridLayout::fromBounds (bounds);
    // The lane's top 14 units belong to the step number, so full velocity is reached below them. A
    // lane of 72 has a span of 58, and a press 29 above the floor gives 0.5.
    const float divisor = layout.laneHeight > 22.0f ? layout.laneHeight - 14.0f : 8.0f;
    const float v = limitTo ((layout.laneBottom - y) / divisor, 0.0f, 1.0f);
    // Low presses snap to an exact 0, which makes a rest easy to hit: about the lowest 4 units of
    // a 58 unit span.
    return v < 0.07f ? 0.0f : v;
}

std::uint8_t nextRatchetCount (std::uint8_t count) noexcept
{
    // The result stays within 1..3 whatever was stored; a 0 moves on to 1.
    return (std::uint8_t) (count % 3 + 1);
}

//==============================================================================
ArpStepGridWidget::ArpStepGridWidget (StepGridSlice sliceIn) : slice (sliceIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The corners brighten with hover, which no timer tick would show on its own.
    setRepaintsOnMouseActivity (true);
    startTimerHz (30);
}

ArpStepGridWidget::~ArpStepGridWidget()
{
    stopTimer();
}

void ArpStepGridWidget::setVelocityAt (const juce::MouseEvent& e)
{
    const auto bounds = getLocalBounds();
    // The button is read from each event, so dragging with the right one sweeps rests across the
    // steps it reaches.
    slice.velocities.set (stepColumnAt (bounds, e.position.x),
                          stepVelocityAt (bounds, e.position.y, e.mods.isRightButtonDown()));
}

void ArpStepGridWidget::mouseDown (const juce::MouseEvent& e)
{
    const auto bounds = getLocalBounds();
    if (isInVelocityLane (bounds, e.position.y))
    {
        // Held until mouseUp(), so a drag that slips down into the ratchet row goes on editing
        // velocities, giving rests there.
        velocityDrag = true;
        setVelocityAt (e);
    }
    else
    {
        // A press in the row advances the count once; with the flag clear, mouseDrag() ignores the
        // movement that follows.
        velocityDrag = false;
        const int step = stepColumnAt (bounds, e.position.x);
        slice.ratchets.set (step, nextRatchetCount (slice.ratchets.get (step)));
    }
    repaint();
}

void ArpStepGridWidget::mouseDrag (const juce::MouseEvent& e)
{
    if (! velocityDrag)
        return;
    setVelocityAt (e);
    repaint();
}

void ArpStepGridWidget::mouseUp (const juce::MouseEvent&)
{
    velocityDrag = false;
}

void ArpStepGridWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto frame = bounds.reduced (1).toFloat();
    GraphFrame::drawCorners (g, frame.getX(), frame.getY(), frame.getRight(), frame.getBottom(),
                             GraphFrame::cornerColour (isMouseOverOrDragging(), 0.34f, 0.18f));

    const auto l = StepGridLayout::fromBounds (bounds);
    // The same 14 units as in stepVelocityAt(), so in lanes over 22 high a bar's top meets the
    // pointer that set it.
    const float barSpan = l.laneHeight - 14.0f;
    const auto restFont = makeMonoFont (7.8f, 0.0f);
    const auto numberFont = makeMonoFont (7.5f, 0.0f);

    for (int i = 0; i < steps; ++i)
    {
        const float v = slice.velocities.get (i);
        const auto count = slice.ratchets.get (i);
        const bool playing = i == shownStep;
        const bool beat = i % 4 == 0;
        const float colX = l.columnX (i);
        const juce::Rectangle<float> laneCell { colX + 3.0f, l.gridY, l.cellWidth, l.laneHeight };

        g.setColour (playing ? Palette::accent.withAlpha (0.14f) : juce::Colours::white.withAlpha (beat ? 0.045f : 0.02f));
        g.fillRoundedRectangle (laneCell, 3.0f);

        if (v > 0.02f)
        {
            // At least 4 units high, so a quiet step still reads as a bar and not as a rest.
            const float hb = juce::jmax (4.0f, barSpan * v);
            const juce::Rectangle<float> bar { colX + 6.0f, l.laneBottom - hb, l.barWidth, hb };
            g.setColour (playing ? Palette::accent.withAlpha (0.88f) : Palette::ink.withAlpha ((1.0f + v) * 0.45f));
            g.fillRoundedRectangle (bar, 2.0f);
            g.setColour (playing ? Palette::textBright : Palette::ink.brighter (0.25f));
            g.fillRect (bar.withHeight (2.0f));
        }
        else
        {
            g.setColour (Palette::textDim.withAlpha (0.45f));
            g.setFont (restFont);
            g.drawText ("REST", laneCell, juce::Justification::centred, true);
        }

        g.setColour (playing ? Palette::accent : (beat ? Palette::textMid : Palette::textDim));
        g.setFont (numberFont);
        g.drawText (juce::String (i + 1),
                    juce::Rectangle<int> ((int) (colX + 3.0f), bounds.getY() + 10, (int) l.cellWidth, 11),
                    juce::Justification::centred, true);

        drawCountCell (g, { colX + 3.0f, l.ratchetTop, l.cellWidth, StepGridLayout::ratchetHeight }, count);
    }
}

void ArpStepGridWidget::timerCallback()
{
    // Off screen the shown step and revision keep their values, so the next visible tick still
    // finds the difference.
    if (! isOnScreen (*this))
        return;

    // Taken before current() is read; otherwise the highlight would follow an older snapshot.
    slice.display.takeNewest();
    const int step = slice.display.current().laneStep;
    const int revision = stepsRevision();
    if (step != shownStep || revision != shownRevision)
    {
        shownStep = step;
        shownRevision = revision;
        repaint();
    }
}

int ArpStepGridWidget::stepsRevision() const noexcept
{
    // One number stands for both lists: while revisions only count up, a change in either one
    // moves the sum.
    return slice.velocities.revision() + slice.ratchets.revision();
}

void ArpStepGridWidget::setSteps (const StepValue* values)
{
    // The argument must point to sixteen steps. The pairs are split because velocities and
    // ratchets are separate lists, each replaced in a single call.
    float velocities[steps];
    std::uint8_t ratchets[steps];
    for (int i = 0; i < steps; ++i)
    {
        velocities[i] = values[i].velocity;
        ratchets[i] = values[i].ratchet;
    }
    slice.velocities.setAll (velocities);
    slice.ratchets.setAll (ratchets);
    repaint();
}

void ArpStepGridWidget::applyArpPattern (ArpPattern pattern)
{
    // The fixed pattern does not depend on the random state; the press just stirs it for a later
    // randomizeArpPattern().
    rngState ^= juce::Time::getMillisecondCounter();
    setSteps (arpPatternSteps (pattern).data());
}

void ArpStepGridWidget::randomizeArpPattern()
{
    StepValue values[steps];
    rngState = randomArpSteps (rngState, juce::Time::getMillisecondCounter(), values);
    setSteps (values);
}

} // namespace vesk
