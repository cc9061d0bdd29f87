#pragma once

#include "editor/widgets/PianoKeyLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk
{

// The on-screen keyboard: plays notes 24..96 by mouse, with a velocity from how far down the key
// was hit, slides from key to key while the button is held, and lights every sounding key from
// the level and pressure it polls at 30 Hz. Any callback may be empty.
class MinimalPianoStrip : public juce::Component, public juce::Timer
{
public:
    using NoteOn = std::function<void (int note, float velocity)>;
    using NoteOff = std::function<void (int note)>;
    using Level = std::function<float (int note)>;

    MinimalPianoStrip (NoteOn noteOn, NoteOff noteOff, Level levelOfNote, Level pressureOfNote);
    ~MinimalPianoStrip() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    PianoKeyLayout layout() const noexcept { return PianoKeyLayout (getLocalBounds().toFloat()); }
    void moveHeldNote (const PianoKeyLayout::Hit& hit);
    void releaseHeldNote();

    NoteOn onNoteOn;
    NoteOff onNoteOff;
    Level levelSource;
    Level pressureSource;
    float keyLevels[PianoKeyLayout::keyCount] {};
    float keyPressures[PianoKeyLayout::keyCount] {};
    int heldNote = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalPianoStrip)
};

} // namespace vesk
