#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class EditorConnection;

// The spring-loaded pitch-bend wheel, the mod wheel and the bend-range label (a button and a
// scroll target) at the left of the bottom strip. The bend wheel drives the processor's on-screen
// bend; the mod wheel sets the modWheel parameter and follows MIDI controller 1.
class PitchModWheelsWidget : public juce::Component, public juce::TooltipClient, public juce::Timer
{
public:
    explicit PitchModWheelsWidget (EditorConnection& processorIn);
    ~PitchModWheelsWidget() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;
    void timerCallback() override;

    void showBendRangeMenu();
    void handleBendRangeMenuResult (int result);

    // The range menu as shown: the current range is ticked.
    static juce::PopupMenu createBendRangeMenu (int currentRange);

private:
    void drawWheel (juce::Graphics& g, const juce::String& caption, juce::Rectangle<float> r, float value,
                    bool bipolar, bool highlighted) const;
    void bendStep (const juce::MouseEvent& e);
    void modStep (const juce::MouseEvent& e);
    void setParameter (const char* paramID, float plainValue);

    EditorConnection& processor;
    int dragMode = 0;
    int hoverZone = 0;
    float bendShown = 0.0f;
    float modShown = 0.0f;
    int rangeShown = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchModWheelsWidget)
};

} // namespace vesk
