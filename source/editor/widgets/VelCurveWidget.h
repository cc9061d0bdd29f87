#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class EditorConnection;

// The areas of the velocity-curve widget, from its local bounds.
struct VelCurveLayout
{
    juce::Rectangle<float> caption, valueStrip, frame;
    float plotX = 0.0f, plotY = 0.0f, plotW = 0.0f, plotH = 0.0f;

    static VelCurveLayout fromBounds (juce::Rectangle<int> bounds) noexcept;
    float plotBottom() const noexcept { return plotY + plotH; }
    float plotRight() const noexcept { return plotX + plotW; }
};

// The exponent 2.5^c of the strike response v^p for a curve value c (-1..1).
float velCurveExponent (float curve) noexcept;
// "LINEAR" near 0, else the value with two decimals and its sign ("+0.50", "-0.30").
juce::String velCurveValueText (float curve);
// The parameter value after a vertical drag: down raises it, Shift makes it finer; limited to -1..1.
float velCurveDragValue (float startValue, float startY, float y, bool fine) noexcept;

// The fading mark of the latest played note's velocity.
struct StrikeIndicator
{
    int lastNoteCounter = 0;
    float velocity = 0.75f;
    float level = 0.0f;

    // One tick: a new note lights it at full level, otherwise it fades. True when it changed.
    bool tick (int noteCounter, float lastNoteVelocity) noexcept;
};

// The strike-velocity response of the velCurve parameter, morphed by dragging.
class VelCurveWidget : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit VelCurveWidget (EditorConnection& processor);
    ~VelCurveWidget() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Called by the backdrop's timer 30 times a second.
    void updateStrikeIndicator();

    float getStrikeLevel() const noexcept { return strike.level; }
    float getStrikeVelocity() const noexcept { return strike.velocity; }

private:
    float currentValue() const;

    EditorConnection& processor;
    juce::RangedAudioParameter* parameter;
    bool hovered = false;
    bool dragging = false;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    StrikeIndicator strike;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelCurveWidget)
};

} // namespace vesk
