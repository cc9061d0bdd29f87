#include "processor/VeskEngineProcessor.h"

#include "presets/CustomDataLists.h"
#include "presets/FactoryPresets.h"
#include "presets/LiveParameterValues.h"
#include "presets/StateMigration.h"
#include "presets/StateProperties.h"
#include "presets/StateTreeLock.h"
#include "processor/CustomDataWriter.h"
#include "presets/StateXmlReader.h"

namespace vesk
{

namespace
{
template <typename Atomic, typename Value>
void storeSixteen (Atomic* dst, const Value* src)
{
    for (int i = 0; i < 16; ++i)
        dst[i].store (src[i], std::memory_order_relaxed);
}
} // namespace

void VeskEngineProcessor::syncCustomDataToState()
{
    const StateTreeLock treeLock;
    const juce::ScopedLock lock (messageLock);
    auto state = parameterState.state;
    writeCustomDataProperties (*this, state);
}

void VeskEngineProcessor::restoreCustomDataFromState()
{
    {
        const StateTreeLock treeLock;
        const juce::ScopedLock lock (messageLock);
        const auto state = parameterState.state;

        float values[16];
        for (int row = 0; row < 2; ++row)
        {
            readFloatList (state.getProperty (row == 0 ? "lfo1Curve" : "lfo2Curve").toString(), defaultLfoCurve, 0.0f,
                           1.0f, values);
            storeSixteen (lfoCurves[row], values);
        }
        readFloatList (state.getProperty ("additiveBars").toString(), defaultPatch.additiveLevels, 0.0f, 2.0f, values);
        storeSixteen (additiveLevels, values);
        readFloatList (state.getProperty ("arpStepVel").toString(), defaultArpStepVelocities, 0.0f, 1.0f, values);
        storeSixteen (arpStepVelocities, values);

        std::uint8_t counts[16];
        readRatchetList (state.getProperty ("arpStepRatchet").toString(), counts);
        storeSixteen (arpStepRatchets, counts);

        customSclText = state.getProperty ("customSclText").toString();
        customKbmText = state.getProperty ("customKbmText").toString();
        customTunText = state.getProperty ("customTunText").toString();
        customScaleName = state.getProperty ("customScaleName").toString();

        const auto name = state.getProperty ("presetName").toString();
        if (name.isNotEmpty())
            presetName = name;
        else if (! state.hasProperty ("schemaVersion"))
            presetName = "Imported 2.7.4"; // a project state from before the schema field

        double index = 0.0;
        if (state.hasProperty ("currentPreset") && readWholeNumber (state.getProperty ("currentPreset"), index)
            && index >= 0.0 && index < (double) numFactoryPresets)
            currentPreset = (int) index;
    }

    modWheelOverride.store (-1.0f);
    lastModWheelParam.store (-1.0f);
    uiStateCounter.fetch_add (1);
    presetChangeCounter.fetch_add (1);
    rebuildTuning();
}

void VeskEngineProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The custom data go into the copy: a save leaves the live tree alone.
    auto state = copyWithLiveValues (parameterState);
    {
        const juce::ScopedLock lock (messageLock);
        writeCustomDataProperties (*this, state);
    }
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeskEngineProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateChunkXml (data, sizeInBytes);
    if (xml == nullptr)
        return;
    const auto loaded = stateTreeFromXml (*xml, juce::Identifier (stateTreeType));
    if (! loaded.isValid())
        return;

    const auto migrated = migrateStateTree (loaded, *this);
    {
        const StateTreeLock treeLock;
        parameterState.replaceState (migrated);
    }
    settleDiscreteParameters (parameterState);
    restoreCustomDataFromState();
    programChangeGuardUntilMs.store (juce::Time::getMillisecondCounterHiRes() + programZeroGuardMs);
    notifyHostOfProgramChange();
}

void VeskEngineProcessor::notifyHostOfProgramChange()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread() || hostNotifyBusy)
        return;

    hostNotifyBusy = true;
    updateHostDisplay (ChangeDetails().withProgramChanged (true).withNonParameterStateChanged (true));
    hostNotifyBusy = false;
}

} // namespace vesk
