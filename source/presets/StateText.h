#pragma once

#include "presets/StateItem.h"

namespace vesk
{

// A text saved as it stands, empty by default; never read on the audio thread.
class StateText : public StateItem
{
public:
    StateText (CustomDataState& data, const char* name);

    juce::String get() const;
    void set (const juce::String& text, bool quiet = false);

    void writeTo (juce::ValueTree& state) const override;
    void readFrom (const juce::ValueTree& state) override;

private:
    juce::CriticalSection lock;
    juce::String text;
};

} // namespace vesk
