#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class EditorConnection;

// The shown level after one tick: it jumps up to a higher block peak, else falls by 16 %.
float meterLevelAfterTick (float shownLevel, float blockPeak) noexcept;
// Lit segments (0..10) of a column: -48 .. 0 dB in 4.8 dB steps.
int meterLitSegments (float level) noexcept;
// Segment 0 (lowest) .. 9 of column 0 (left) or 1 (right).
juce::Rectangle<float> meterSegmentArea (juce::Rectangle<int> bounds, int column, int segment) noexcept;
juce::Colour meterSegmentColour (int segment, bool lit) noexcept;

// Two ten-segment columns showing the output peaks of the left and right channel.
class HeaderPeakMeter : public juce::Component, public juce::Timer
{
public:
    explicit HeaderPeakMeter (const EditorConnection& processor);
    ~HeaderPeakMeter() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    float getLevelLeft() const noexcept { return levelLeft; }
    float getLevelRight() const noexcept { return levelRight; }
    bool isIdle() const noexcept { return idle; }

private:
    const EditorConnection& processor;
    float levelLeft = 0.0f;
    float levelRight = 0.0f;
    bool idle = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderPeakMeter)
};

} // namespace vesk
