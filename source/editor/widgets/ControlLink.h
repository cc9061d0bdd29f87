#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

// One control bound to one parameter without listening to it: a host may change the value on any
// thread, the audio thread included. A message-thread timer compares what the control shows with
// the parameter's value and shows the value where they differ, without sending it back; so does
// the pointer's arrival, so that the user always starts from the value. The user's changes reach
// the host as one gesture at a time on the parameter.
class ControlLink : private juce::Timer, private juce::MouseListener
{
public:
    ControlLink (juce::RangedAudioParameter& parameterIn, juce::Component& controlIn);
    // A gesture still open (the editor closed mid-drag) ends here, so the host's touch ends too.
    ~ControlLink() override;

protected:
    // Shows the parameter's value if the control shows another. The derived class calls it once
    // it is set up; the timer calls it after that.
    void follow();

    virtual bool shows (float plainValue) const = 0;
    virtual void show (float plainValue) = 0;

    // The control's own notifications while it is being shown a value are not the user's.
    bool isShowingValue() const noexcept { return showingValue; }

    void beginGesture();
    void endGesture();
    // The user's value: part of the open gesture, or a gesture of its own.
    void setPlain (float plainValue);

    juce::RangedAudioParameter& parameter;

private:
    void timerCallback() override { follow(); }
    void mouseEnter (const juce::MouseEvent&) override { follow(); }

    juce::Component& control;

    int openGestures = 0;
    bool showingValue = false;

    JUCE_DECLARE_NON_COPYABLE (ControlLink)
};

} // namespace vesk
