#pragma once

#include "editor/widgets/ParameterLink.h"
#include "engine/runtime/DisplaySnapshot.h"
#include "engine/runtime/TripleBuffer.h"
#include "presets/StateList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace vesk
{

// The plot area of an LFO graph, from the widget's local bounds.
struct LfoPlot
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    static LfoPlot fromBounds (juce::Rectangle<int> bounds) noexcept;
    float bottom() const noexcept { return y + h; }
    float xOf (float phase) const noexcept { return x + phase * w; }
    float yOf (float value) const noexcept { return bottom() - value * h; }
};

struct CurvePoint
{
    int index = 0;
    float value = 0.0f;
};

// The waveform preview at a phase: shapes 0..4 are the fixed LFO shapes, 5 (and any other index)
// the drawn curve, which wraps from its last point to its first unless the LFO runs once.
float lfoPreviewValue (int shape, bool oneShot, float phase, const float (&curve)[16]) noexcept;

// The curve point under a position; false when the plot is too small to draw in.
bool lfoPointAt (juce::Rectangle<int> bounds, juce::Point<float> position, CurvePoint& hit) noexcept;

// The points that a drawing stroke sets on reaching `hit` from the point it touched last (index -1:
// none): just the hit point, or the straight run between the two when they lie two or more columns
// apart. Returns the number of points written to `out`.
int lfoStrokePoints (int lastIndex, float lastValue, CurvePoint hit, CurvePoint (&out)[16]) noexcept;

// Sixteen random points in 0..1 from the state word stirred by the clock; returns the new state.
std::uint32_t randomLfoCurve (std::uint32_t state, std::uint32_t milliseconds, float (&curve)[16]) noexcept;

// Each point averaged with its two neighbours (1/4, 1/2, 1/4), the ends wrapping round.
void smoothedLfoCurve (const float (&in)[16], float (&out)[16]) noexcept;

// What the curve editor of one LFO reaches: its curve, the shape and one-shot switches, and the
// engine's display feed for the running phase.
struct LfoGraphSlice
{
    StateList<float>& curve;
    ParameterLink shape;
    ParameterLink oneShot;
    TripleBuffer<DisplaySnapshot>& display;
    bool secondLfo;
};

// Curve editor and live display of one LFO.
class DrawableLfoWidget : public juce::Component, public juce::Timer
{
public:
    explicit DrawableLfoWidget (LfoGraphSlice slice);
    ~DrawableLfoWidget() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The LFO's RND and SMTH buttons.
    void randomizeLfoCurve();
    void smoothLfoCurve();

    float getShownPhase() const noexcept { return shownPhase; }

private:
    int currentShape() const;
    bool isOneShot() const;
    void switchToDraw();
    void drawAt (juce::Point<float> position);

    LfoGraphSlice slice;
    float shownPhase = 0.0f;
    int shownRevision = -1;
    int shownShape = -1;
    int lastDragIndex = -1;
    float lastDragValue = 0.5f;
    std::uint32_t rngState = 0x51A7F319u;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableLfoWidget)
};

} // namespace vesk
