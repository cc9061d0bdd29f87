/*
 * Brings an AudioProcessorValueTreeState's live values into line with two other holders of them: a
 * copied tree, and the discrete parameters' own normalised values. Both functions take
 * getRawParameterValue as the truth, skip whatever has no live value, and write only where
 * something differs.
 */
#include "presets/LiveParameterValues.h"

#include "presets/StateTreeLock.h"

namespace vesk
{

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
} // namespace

juce::ValueTree copyWithLiveValues (juce::AudioProcessorValueTreeState& state)
{
    juce::ValueTree copy;
    {
        // Only the copying needs the lock; the copy belongs to this call alone, so the loop below
        // runs without it.
        const StateTreeLock treeLock;
        copy = state.state.createCopy();
    }

    for (auto child : copy)
    {
        const auto* live = state.getRawParameterValue (child.getProperty (idProperty).toString());
        if (live == nullptr)
            continue;
        // Written only where it differs, so that a restored value keeps its stored form.
        const float value = live->load();
        const auto* stored = child.getPropertyPointer (valueProperty);
        if (stored == nullptr || (float) *stored != value)
            child.setProperty (valueProperty, value, nullptr);
    }
    return copy;
}

void settleDiscreteParameters (juce::AudioProcessorValueTreeState& state)
{
    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || ! ranged->isDiscrete())
            continue;
        const auto* live = state.getRawParameterValue (ranged->getParameterID());
        if (live == nullptr)
            continue;
        // A switch left at 0.7 plays as 1, so exact is 1.0 and is sent; one already at 1.0 causes
        // no notification.
        const float exact = ranged->convertTo0to1 (live->load());
        if (ranged->getValue() != exact)
            ranged->setValueNotifyingHost (exact);
    }
}

} // namespace vesk
