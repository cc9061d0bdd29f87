/*
 * Handles the processor's program selection and the saving and restoring of its state. The curves,
 * step lists, tuning texts and preset details live in members outside the parameter tree, so they
 * are copied into its root properties before the tree is turned into XML. Restoring replaces the
 * tree first, then reads the preset name and index from it and rebuilds the tuning. The functions
 * that touch this state hold messageLock, and call one another while holding it, which works
 * because a JUCE CriticalSection is re-entrant.
 */
#include "presets/FactoryPresets.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

namespace
{
// Joins sixteen atomics with three decimals each, so 0.12345 is saved as 0.123.
template <typename Atomic>
juce::String joinFloats (const Atomic* values)
{
    juce::StringArray parts;
    for (int i = 0; i < 16; ++i)
        parts.add (juce::String (values[i].load (std::memory_order_relaxed), 3));
    return parts.joinIntoString (",");
}
} // namespace

void VeskEngineProcessor::syncCustomDataToState()
{
    const juce::ScopedLock lock (messageLock);
    // A ValueTree is a reference to shared data, so these writes go into the live tree, not into a
    // copy.
    auto state = parameterState.state;
    state.setProperty ("lfo1Curve", joinFloats (lfoCurves[0]), nullptr);
    state.setProperty ("lfo2Curve", joinFloats (lfoCurves[1]), nullptr);
    state.setProperty ("additiveBars", joinFloats (additiveLevels), nullptr);
    state.setProperty ("arpStepVel", joinFloats (arpStepVelocities), nullptr);

    juce::StringArray ratchets;
    for (int i = 0; i < 16; ++i)
        ratchets.add (juce::String ((int) arpStepRatchets[i].load (std::memory_order_relaxed)));
    state.setProperty ("arpStepRatchet", ratchets.joinIntoString (","), nullptr);

    state.setProperty ("customSclText", customSclText, nullptr);
    state.setProperty ("customKbmText", customKbmText, nullptr);
    state.setProperty ("customTunText", customTunText, nullptr);
    state.setProperty ("customScaleName", customScaleName, nullptr);
    state.setProperty ("presetName", presetName, nullptr);
    state.setProperty ("currentPreset", currentPreset, nullptr);
    state.setProperty ("schemaVersion", "2.7.5", nullptr);
}

int VeskEngineProcessor::getNumPrograms()
{
    factoryPresetBank();
    return numFactoryPresets;
}

const juce::String VeskEngineProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return {};
    return factoryPresetBank()[index].name;
}

void VeskEngineProcessor::setCurrentProgram (int index)
{
    factoryPresetBank();
    // Selecting the program that is already current does nothing, so a host that repeats its
    // selection does not trigger a preset change.
    if (index < 0 || index >= numFactoryPresets || index == currentPreset)
        return;
    applyFactoryPreset (index);
}

void VeskEngineProcessor::applyFactoryPreset (int index)
{
    const juce::ScopedLock lock (messageLock);
    // The index is not checked here; callers pass one within the table, as setCurrentProgram does.
    const auto& preset = factoryPresetBank()[index];
    currentPreset = index;
    presetName = preset.name;
    presetChangeCounter.fetch_add (1);
    syncCustomDataToState();
}

void VeskEngineProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (messageLock);
    syncCustomDataToState();
    const auto state = parameterState.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeskEngineProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (messageLock);
    auto xml = getXmlFromBinary (data, sizeInBytes);
    // Data that does not parse, or has another root tag, leaves the present state as it was.
    if (xml == nullptr || ! xml->hasTagName (parameterState.state.getType()))
        return;

    parameterState.replaceState (juce::ValueTree::fromXml (*xml));
    // Read after replaceState, so that the values come from the restored tree; a missing property
    // keeps the present name, and likewise the index below.
    presetName = parameterState.state.getProperty ("presetName", presetName).toString();
    // A stored index of 250 becomes 99 and -1 becomes 0, which keeps later table lookups in range.
    currentPreset = juce::jlimit (0, numFactoryPresets - 1,
                                  (int) parameterState.state.getProperty ("currentPreset", currentPreset));
    programChangeGuardUntilMs.store (juce::Time::getMillisecondCounterHiRes() + 60000.0);
    rebuildTuning();
}

} // namespace vesk
