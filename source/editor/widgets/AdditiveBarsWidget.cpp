/*
 * Draws sixteen partial levels as bars and turns mouse positions, fixed shapes and random draws
 * into new levels. Painting and hit testing share AdditivePlot, so a bar's top lies where a press
 * would set it. The levels live in the list behind the slice, not in the widget; a 20 Hz timer
 * compares the list's revision with the last one seen and repaints for changes made elsewhere. The
 * shape and random buttons also raise a near-silent mix, which mouse edits leave alone.
 */
#include "editor/widgets/AdditiveBarsWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/GraphFrame.h"
#include "editor/widgets/WidgetHelpers.h"
#include "engine/dsp/DspHelpers.h"

#include <algorithm>

namespace vesk
{

namespace
{
constexpr int partials = 16;

constexpr std::array<float, 16> flatLevels { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                             1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
// Odd partial n at 1.5 / (1 + 0.14 (n - 1)), the even ones nearly silent.
constexpr std::array<float, 16> oddLevels { 1.5f,      0.06f, 1.171875f, 0.06f, 0.961538f, 0.06f, 0.815217f, 0.06f,
                                            0.707547f, 0.06f, 0.625f,    0.06f, 0.559702f, 0.06f, 0.506757f, 0.06f };
constexpr std::array<float, 16> vowelLevels { 1.4f,  1.0f, 0.35f, 0.2f,  1.6f,  1.3f, 0.3f,  0.15f,
                                              0.25f, 1.45f, 1.15f, 0.25f, 0.12f, 0.7f, 0.45f, 0.18f };
constexpr std::array<float, 16> octaveLevels { 1.6f,  1.35f, 0.12f, 1.25f, 0.1f,  0.18f, 0.1f,  1.15f,
                                               0.08f, 0.12f, 0.08f, 0.95f, 0.08f, 0.08f, 0.08f, 0.85f };
} // namespace

const std::array<float, 16>& additiveShapeLevels (AdditiveShape shape) noexcept
{
    // There is no default case, so the compiler can warn when a new shape is left out. Flat leaves
    // the switch and shares the final return.
    switch (shape)
    {
        case AdditiveShape::Odd: return oddLevels;
        case AdditiveShape::Vowel: return vowelLevels;
        case AdditiveShape::Octave: return octaveLevels;
        case AdditiveShape::Flat: break;
    }
    return flatLevels;
}

AdditivePlot AdditivePlot::fromBounds (juce::Rectangle<int> bounds) noexcept
{
    AdditivePlot p;
    p.x = (float) bounds.getX() + 10.0f;
    p.y = (float) bounds.getY() + 8.0f;
    p.w = (float) juce::jmax (0, bounds.getWidth() - 20);
    // The bars give up 8 units above and 24 below, where the partial numbers go. A height of 116
    // gives 84 for the bars and a baseline 92 below the top.
    p.barAreaHeight = (float) (juce::jmax (0, bounds.getHeight() - 16) - 16);
    p.columnWidth = p.w / (float) partials;
    // A wide plot leaves 5 units between bars: 320 wide gives columns of 20 and bars of 15. At 144
    // the column is 9 and both branches give 4, so the width does not jump.
    p.barWidth = p.w > 144.0f ? p.columnWidth - 5.0f : 4.0f;
    return p;
}

bool additiveBarAt (juce::Rectangle<int> bounds, juce::Point<float> position, int& partial, float& level) noexcept
{
    const auto plot = AdditivePlot::fromBounds (bounds);
    // Heights under 36 are turned away here, which keeps the divisor barAreaHeight at 4 or more.
    // The output arguments stay untouched.
    if (bounds.getHeight() - 16 < 20 || plot.w < 16.0f)
        return false;

    // Positions beside the plot clamp to the first or last partial, so a drag may run past the
    // edge. In a 320 wide plot, 50 units in gives 2.5, cut to index 2.
    partial = juce::jlimit (0, partials - 1, (int) ((position.x - plot.x) / plot.w * (float) partials));
    // The height fraction is doubled into the 0..2 range: halfway up is level 1, where paint()
    // draws its upper guide line.
    level = limitTo ((plot.baseline() - position.y) / plot.barAreaHeight, 0.0f, 1.0f) * 2.0f;
    return true;
}

std::uint32_t randomAdditiveLevels (std::uint32_t state, std::uint32_t milliseconds, float (&levels)[16]) noexcept
{
    std::uint32_t s = state ^ milliseconds;
    // The low 16 bits, 0..65535, scale to at most 1.65 above the 0.05 floor.
    for (auto& level : levels)
        level = 0.05f + (float) (dsp::xorshift (s) & 0xFFFFu) * 2.5177385e-5f;
    return s;
}

//==============================================================================
AdditiveBarsWidget::AdditiveBarsWidget (AdditiveBarsSlice sliceIn) : slice (sliceIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The corners brighten with hover, which no timer tick would show on its own.
    setRepaintsOnMouseActivity (true);
    startTimerHz (20);
}

AdditiveBarsWidget::~AdditiveBarsWidget()
{
    stopTimer();
}

void AdditiveBarsWidget::editAt (juce::Point<float> position)
{
    int partial = 0;
    float level = 0.0f;
    if (! additiveBarAt (getLocalBounds(), position, partial, level))
        return;
    slice.levels.set (partial, level);
    repaint();
}

void AdditiveBarsWidget::mouseDown (const juce::MouseEvent& e)
{
    editAt (e.position);
}

void AdditiveBarsWidget::mouseDrag (const juce::MouseEvent& e)
{
    editAt (e.position);
}

void AdditiveBarsWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto frame = bounds.reduced (1).toFloat();
    GraphFrame::drawCorners (g, frame.getX(), frame.getY(), frame.getRight(), frame.getBottom(),
                             GraphFrame::cornerColour (isMouseOverOrDragging(), 0.36f, 0.2f));

    // Without a mix parameter the bars look as they would at mix 0, since 0.26 * 0.55 is 0.143. A
    // full mix gives a cap alpha of 0.98 and a body alpha of 0.451.
    float capAlpha = 0.52f, bodyAlpha = 0.143f;
    if (slice.mix.exists())
    {
        const float m = limitTo (slice.mix.plain (0.0f), 0.0f, 1.0f);
        capAlpha = 0.52f + 0.46f * m;
        bodyAlpha = (0.26f + 0.56f * m) * 0.55f;
    }

    const auto plot = AdditivePlot::fromBounds (bounds);
    const float H = plot.barAreaHeight;
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine ((int) (plot.y + H / 2.0f), plot.x, plot.x + plot.w);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine ((int) (plot.y + H), plot.x, plot.x + plot.w);

    const auto numberFont = makeMonoFont (7.8f, 0.0f);
    for (int i = 0; i < partials; ++i)
    {
        const float level = limitTo (slice.levels.get (i), 0.0f, 2.0f);
        // Two units is the cap's height, so a partial at level 0 still shows its cap on the
        // baseline.
        const float barHeight = juce::jmax (2.0f, level * H / 2.0f);
        const float barX = plot.columnX (i);
        const float left = barX + 2.5f;

        g.setColour (juce::Colours::white.withAlpha (0.045f));
        g.fillRect (left, plot.y, plot.barWidth, H);
        g.setColour (Palette::ink.withAlpha (bodyAlpha));
        g.fillRect (left, plot.baseline() - barHeight, plot.barWidth, barHeight);
        g.setColour (Palette::ink.withAlpha (capAlpha));
        g.fillRect (left, plot.baseline() - barHeight, plot.barWidth, 2.0f);

        g.setColour (Palette::textMid.withAlpha (0.75f));
        g.setFont (numberFont);
        g.drawText (juce::String (i + 1), juce::Rectangle<int> ((int) (barX + 0.5f), (int) (plot.y + H + 4.0f),
                                                                (int) (plot.barWidth + 4.0f), 11),
                    juce::Justification::centred, true);
    }
}

void AdditiveBarsWidget::timerCallback()
{
    // Returning before the revision is noted lets a change made while hidden be caught by the
    // first tick back on screen.
    if (! isOnScreen (*this))
        return;
    const int revision = slice.levels.revision();
    if (revision != shownRevision)
    {
        shownRevision = revision;
        repaint();
    }
}

void AdditiveBarsWidget::raiseMixIfSilent()
{
    // Below 0.05 the mix goes to 0.75 of its normalised range; from 0.05 up the present setting
    // stays.
    if (slice.mix.exists() && slice.mix.plain (0.0f) < 0.05f)
        slice.mix.setNormalised (0.75f);
}

void AdditiveBarsWidget::applyAdditiveShape (AdditiveShape shape)
{
    float levels[partials];
    // Both calls return the same static array, so the two iterators belong together.
    std::copy (additiveShapeLevels (shape).begin(), additiveShapeLevels (shape).end(), levels);
    slice.levels.setAll (levels);
    raiseMixIfSilent();
    repaint();
}

void AdditiveBarsWidget::randomizeAdditiveBars()
{
    float levels[partials];
    // The returned state is kept, so the next draw goes on from here, stirred again by the clock.
    rngState = randomAdditiveLevels (rngState, juce::Time::getMillisecondCounter(), levels);
    slice.levels.setAll (levels);
    raiseMixIfSilent();
    repaint();
}

} // namespace vesk
