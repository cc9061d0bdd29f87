/*
 * Guards one text with its own lock and saves it as a string property.
 */
#include "presets/StateText.h"

namespace vesk
{

StateText::StateText (CustomDataState& data, const char* name) : StateItem (data, name) {}

juce::String StateText::get() const
{
    const juce::ScopedLock hold (lock);
    return text;
}

void StateText::set (const juce::String& newText, bool quiet)
{
    {
        const juce::ScopedLock hold (lock);
        text = newText;
    }
    // Called after the lock is released, so the owner's reaction never runs while this call holds
    // it.
    changed (quiet);
}

void StateText::writeTo (juce::ValueTree& state) const
{
    state.setProperty (name(), get(), nullptr);
}

void StateText::readFrom (const juce::ValueTree& state)
{
    set (state.getProperty (name()).toString(), true);
}

} // namespace vesk
