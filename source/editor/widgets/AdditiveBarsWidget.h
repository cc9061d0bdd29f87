#pragma once

#include "editor/widgets/ParameterLink.h"
#include "presets/StateList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace vesk
{

// The fixed spectra of the FLAT, ODD, VOWEL and OCT buttons.
enum class AdditiveShape
{
    Flat,
    Odd,
    Vowel,
    Octave
};

const std::array<float, 16>& additiveShapeLevels (AdditiveShape shape) noexcept;

// The bar area of the additive graph, from the widget's local bounds.
struct AdditivePlot
{
    float x = 0.0f, y = 0.0f, w = 0.0f;
    float barAreaHeight = 0.0f; // level 2 at y, level 0 at y + barAreaHeight
    float columnWidth = 0.0f;
    float barWidth = 0.0f;

    static AdditivePlot fromBounds (juce::Rectangle<int> bounds) noexcept;
    float baseline() const noexcept { return y + barAreaHeight; }
    float columnX (int partial) const noexcept { return x + (float) partial * columnWidth; }
};

// The partial under a position and the level (0..2) for its height; false when the widget is too
// small to edit.
bool additiveBarAt (juce::Rectangle<int> bounds, juce::Point<float> position, int& partial, float& level) noexcept;

// Sixteen random levels (0.05 .. 1.70) from the state word stirred by the clock; returns the new state.
std::uint32_t randomAdditiveLevels (std::uint32_t state, std::uint32_t milliseconds, float (&levels)[16]) noexcept;

// What the bars reach: the partial levels and the mix they brighten with and raise.
struct AdditiveBarsSlice
{
    StateList<float>& levels;
    ParameterLink mix;
};

// One bar per additive partial, drawn and edited with the mouse.
class AdditiveBarsWidget : public juce::Component, public juce::Timer
{
public:
    explicit AdditiveBarsWidget (AdditiveBarsSlice slice);
    ~AdditiveBarsWidget() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The FLAT, ODD, VOWEL, OCT and RND buttons below the bars.
    void applyAdditiveShape (AdditiveShape shape);
    void randomizeAdditiveBars();

private:
    void editAt (juce::Point<float> position);
    void raiseMixIfSilent();

    AdditiveBarsSlice slice;
    int shownRevision = -1;
    std::uint32_t rngState = 0xC0FFEE11u;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdditiveBarsWidget)
};

} // namespace vesk
