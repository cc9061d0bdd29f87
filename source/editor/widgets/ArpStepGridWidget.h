#pragma once

#include "engine/runtime/DisplaySnapshot.h"
#include "engine/runtime/TripleBuffer.h"
#include "presets/StateList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace vesk
{

// The fixed patterns of the INIT, ROLL, CASCADE and POLY buttons.
enum class ArpPattern
{
    Init,
    Roll,
    Cascade,
    Poly
};

struct StepValue
{
    float velocity = 0.0f; // 0 is a rest
    std::uint8_t ratchet = 1;
};

const std::array<StepValue, 16>& arpPatternSteps (ArpPattern pattern) noexcept;

// Sixteen random steps from the state word stirred by the clock: about one in six a rest, one in
// eight a double and one in sixteen a triple strike. Returns the new state.
std::uint32_t randomArpSteps (std::uint32_t state, std::uint32_t milliseconds, StepValue (&steps)[16]) noexcept;

// The lanes of the step grid, from the widget's local bounds.
struct StepGridLayout
{
    float gridX = 0.0f, gridY = 0.0f, columnWidth = 0.0f;
    float laneHeight = 0.0f, laneBottom = 0.0f;
    float ratchetTop = 0.0f;
    float cellWidth = 0.0f, barWidth = 0.0f;

    static constexpr float ratchetHeight = 24.0f;

    static StepGridLayout fromBounds (juce::Rectangle<int> bounds) noexcept;
    float columnX (int step) const noexcept { return gridX + (float) step * columnWidth; }
};

// Hit mapping of a press or drag.
int stepColumnAt (juce::Rectangle<int> bounds, float x) noexcept;
bool isInVelocityLane (juce::Rectangle<int> bounds, float y) noexcept;
// The velocity a press at this height gives: 0 (a rest) for the right button and near the floor.
float stepVelocityAt (juce::Rectangle<int> bounds, float y, bool rightButton) noexcept;
// 1 -> 2 -> 3 -> 1.
std::uint8_t nextRatchetCount (std::uint8_t count) noexcept;

// What the step grid reaches: the two step lists and the engine's display feed for the step playing.
struct StepGridSlice
{
    StateList<float>& velocities;
    StateList<std::uint8_t>& ratchets;
    TripleBuffer<DisplaySnapshot>& display;
};

// The arpeggiator's 16-step velocity lane with its ratchet row.
class ArpStepGridWidget : public juce::Component, public juce::Timer
{
public:
    explicit ArpStepGridWidget (StepGridSlice slice);
    ~ArpStepGridWidget() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The INIT, ROLL, CASCADE, POLY and RND buttons below the grid.
    void applyArpPattern (ArpPattern pattern);
    void randomizeArpPattern();

    int getShownStep() const noexcept { return shownStep; }

private:
    void setVelocityAt (const juce::MouseEvent& e);
    void setSteps (const StepValue* steps);

    int stepsRevision() const noexcept;

    StepGridSlice slice;
    int shownStep = -1;
    int shownRevision = -1;
    bool velocityDrag = false;
    std::uint32_t rngState = 0x8831A9E1u;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpStepGridWidget)
};

} // namespace vesk
