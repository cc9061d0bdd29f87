/*
 * Shows the two output peaks as columns of segments that jump up and fall back gradually. The
 * timer merges each channel's peak into a held level, and painting turns those levels into segment
 * counts, areas and colours. Once both levels count as silent, the ticks go on but repainting
 * stops.
 */
#include "editor/widgets/HeaderPeakMeter.h"

#include "editor/Palette.h"
#include "editor/widgets/WidgetHelpers.h"
#include "processor/EditorConnection.h"

#include <cmath>

namespace vesk
{

namespace
{
constexpr int segments = 10;
constexpr float segmentGap = 1.2f;
constexpr float silentLevel = 1.0e-4f;
} // namespace

float meterLevelAfterTick (float shownLevel, float blockPeak) noexcept
{
    // A fall of 16 % is about 1.5 dB a tick, so at 25 ticks a second the 48 dB scale empties in
    // roughly 1.3 seconds.
    return blockPeak > shownLevel ? blockPeak : shownLevel * 0.84f;
}

int meterLitSegments (float level) noexcept
{
    // The floor keeps log10 away from zero. A level of 0.5 is about -6 dB, which is 8.75 segments
    // and rounds to 9.
    const float db = 20.0f * std::log10 (juce::jmax (level, 1.0e-5f));
    return (int) std::lround (limitTo ((db + 48.0f) / 48.0f, 0.0f, 1.0f) * (float) segments);
}

juce::Rectangle<float> meterSegmentArea (juce::Rectangle<int> bounds, int column, int segment) noexcept
{
    const float x = (float) bounds.getX(), y = (float) bounds.getY();
    const float cw = ((float) juce::jmax (0, bounds.getWidth() - 1) - 2.5f) / 2.0f;
    const float H = (float) juce::jmax (0, bounds.getHeight() - 2);
    // Ten segments have nine gaps of 1.2 between them, 10.8 in all.
    const float sh = (H - 10.8f) / (float) segments;
    const float left = column == 0 ? x + 0.5f : x + 3.0f + cw;
    const float top = y + 1.0f + H - segmentGap * (float) segment - (float) (segment + 1) * sh;
    // At H = 23.8 a segment is exactly 1.3 high; below that the height stays at 1.3.
    return { left, top, juce::jmax (0.0f, cw), H > 23.8f ? sh : 1.3f };
}

juce::Colour meterSegmentColour (int segment, bool lit) noexcept
{
    if (! lit)
        return juce::Colours::white.withAlpha (0.16f);
    if (segment >= 9)
        return Palette::danger;
    if (segment >= 7)
        return Palette::accent;
    return Palette::ink.withAlpha (0.92f);
}

//==============================================================================
HeaderPeakMeter::HeaderPeakMeter (const EditorConnection& processorIn) : processor (processorIn)
{
    startTimerHz (25);
}

HeaderPeakMeter::~HeaderPeakMeter()
{
    stopTimer();
}

void HeaderPeakMeter::timerCallback()
{
    if (! isOnScreen (*this))
        return;

    levelLeft = meterLevelAfterTick (levelLeft, processor.getOutputPeak (0));
    levelRight = meterLevelAfterTick (levelRight, processor.getOutputPeak (1));
    const bool nowIdle = levelLeft < silentLevel && levelRight < silentLevel;
    // The tick that turns silent still repaints, to clear the last state; later silent ticks do
    // not.
    if (! nowIdle || ! idle)
    {
        idle = nowIdle;
        repaint();
    }
}

void HeaderPeakMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const float levels[2] = { levelLeft, levelRight };
    for (int column = 0; column < 2; ++column)
    {
        const int lit = meterLitSegments (levels[column]);
        for (int i = 0; i < segments; ++i)
        {
            g.setColour (meterSegmentColour (i, i < lit));
            g.fillRect (meterSegmentArea (bounds, column, i));
        }
    }
}

} // namespace vesk
