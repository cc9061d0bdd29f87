/*
 * Moves the plug-in's state between the host's binary chunk, the live state tree and the objects
 * that hold the custom data, the preset name and the program index. A save works on a copy of the
 * tree, while a restore replaces the tree first and then reads those objects back from it. Where
 * both locks are held here, the tree lock is taken before messageLock; the opposite order on
 * another thread could deadlock.
 */
#include "processor/VeskEngineProcessor.h"

#include "presets/CustomDataLists.h"
#include "presets/FactoryPresets.h"
#include "presets/LiveParameterValues.h"
#include "presets/StateMigration.h"
#include "presets/StateProperties.h"
#include "presets/StateTreeLock.h"
#include "presets/StateXmlReader.h"

namespace vesk
{

void VeskEngineProcessor::writeStatePropertiesToTree()
{
    const StateTreeLock treeLock;
    const juce::ScopedLock lock (messageLock);
    // A ValueTree is a handle to shared data, so writing through this local changes the live tree.
    auto state = parameterState.state;
    writeCustomDataProperties (customData, program.name(), program.index(), state);
}

// An edit writes its own property; one the tree lacks yet, or several at once, write them all,
// in their fixed order.
void VeskEngineProcessor::customDataChanged (const StateItem* item)
{
    {
        // The scope releases the tree lock before writeStatePropertiesToTree takes both locks in
        // their order.
        const StateTreeLock treeLock;
        auto state = parameterState.state;
        if (item != nullptr && state.hasProperty (item->name()))
        {
            item->writeTo (state);
            return;
        }
    }
    writeStatePropertiesToTree();
}

void VeskEngineProcessor::restoreCustomDataFromState()
{
    {
        const StateTreeLock treeLock;
        const juce::ScopedLock lock (messageLock);
        const auto state = parameterState.state;
        customData.readFrom (state);

        const auto name = state.getProperty ("presetName").toString();
        // An empty name in a state that has schemaVersion leaves the current name as it was.
        if (name.isNotEmpty())
            program.setName (name);
        else if (! state.hasProperty ("schemaVersion"))
            program.setName ("Imported 2.7.4"); // a project state from before the schema field

        // The range is checked as a double, before the cast, so that a huge number cannot overflow
        // the int. With -1 or numFactoryPresets the old index stays.
        double index = 0.0;
        if (state.hasProperty ("currentPreset") && readWholeNumber (state.getProperty ("currentPreset"), index)
            && index >= 0.0 && index < (double) numFactoryPresets)
            program.setIndex ((int) index);
    }

    editorInput.forgetWheel();
    program.countChange();
    rebuildTuning();
}

void VeskEngineProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The custom data go into the copy: a save leaves the live tree alone.
    auto state = copyWithLiveValues (parameterState);
    {
        const juce::ScopedLock lock (messageLock);
        writeCustomDataProperties (customData, program.name(), program.index(), state);
    }
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeskEngineProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Each early return comes before the first change, so a chunk that cannot be read leaves the
    // live state as it was.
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
    // Reads the tree that replaceState has just put in place, so it has to follow it.
    restoreCustomDataFromState();
    // Set before the host is told, so that a program 0 selected in answer to the notice finds the
    // guard in place.
    program.guardProgramZeroUntil (juce::Time::getMillisecondCounterHiRes() + programZeroGuardMs);
    notifyHostOfProgramChange();
}

void VeskEngineProcessor::notifyHostOfProgramChange()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // The thread test comes before hostNotifyBusy, so the plain bool is touched on the message
    // thread alone. It stops a second notice when the host calls back into the processor during
    // the first.
    if (mm == nullptr || ! mm->isThisTheMessageThread() || hostNotifyBusy)
        return;

    hostNotifyBusy = true;
    updateHostDisplay (ChangeDetails().withProgramChanged (true).withNonParameterStateChanged (true));
    hostNotifyBusy = false;
}

} // namespace vesk
