/*
 * Saves the sound in force to a user preset file and loads such a file back, and keeps the shown
 * preset name in step. A load passes the file's tree through migration into the live state, then
 * has restoreCustomDataFromState read the name, index and custom data from there. The name itself
 * lives in program, so a change to it reaches the live tree just when the properties are written.
 */
#include "processor/VeskEngineProcessor.h"

#include "presets/LiveParameterValues.h"
#include "presets/StateMigration.h"
#include "presets/StateProperties.h"
#include "presets/StateTreeLock.h"
#include "presets/UserPresetFiles.h"

namespace vesk
{

juce::File VeskEngineProcessor::saveUserPreset (const juce::String& typedName)
{
    const auto cleaned = safePresetName (typedName);

    // The file is written from a copy, so that a failed save leaves the live state alone.
    auto tree = copyWithLiveValues (parameterState);
    {
        const juce::ScopedLock lock (messageLock);
        writeCustomDataProperties (customData, program.name(), program.index(), tree);
    }
    const auto file = writeUserPresetTree (cleaned, tree);
    if (file == juce::File())
        return {};

    {
        // The new name is taken up once the file exists; a failed write has returned above with
        // the old name still in force.
        const juce::ScopedLock lock (messageLock);
        program.setName (cleaned);
    }
    program.countChange();
    // The name set above is in program alone; this brings it into the live tree.
    writeStatePropertiesToTree();
    return file;
}

juce::String VeskEngineProcessor::getPresetName() const
{
    const juce::ScopedLock lock (messageLock);
    return program.name();
}

// Leaves the live tree alone: both kinds of save take the name from program when they write their
// copy.
void VeskEngineProcessor::setPresetName (const juce::String& name)
{
    {
        const juce::ScopedLock lock (messageLock);
        program.setName (name);
    }
    program.countChange();
}

bool VeskEngineProcessor::loadUserPreset (const juce::File& file)
{
    if (auto* freeze = parameterState.getParameter ("modalFreeze"))
        freeze->setValueNotifyingHost (freeze->convertTo0to1 (0.0f));
    program.requestReset (ProgramSelection::resetForNewSound);

    const auto xml = readUserPresetXml (file);
    if (xml == nullptr)
        return false;
    auto loaded = stateTreeFromXml (*xml, juce::Identifier (stateTreeType));
    if (! loaded.isValid())
        return false;
    // Without this, restoreCustomDataFromState would keep the previous sound's name or set the
    // imported one. It goes into the loaded tree, before migration.
    if (! loaded.hasProperty ("presetName"))
        loaded.setProperty ("presetName", file.getFileNameWithoutExtension(), nullptr);

    const auto migrated = migrateStateTree (loaded, *this);
    {
        const StateTreeLock treeLock;
        parameterState.replaceState (migrated);
    }
    settleDiscreteParameters (parameterState);
    restoreCustomDataFromState();
    {
        const juce::ScopedLock lock (messageLock);
        if (program.name().isEmpty())
            program.setName (file.getFileNameWithoutExtension());
    }
    program.guardProgramZeroUntil (juce::Time::getMillisecondCounterHiRes() + programZeroGuardMs);
    // restoreCustomDataFromState has already counted, but before the file's name could step in
    // above.
    program.countChange();
    notifyHostOfProgramChange();
    return true;
}

} // namespace vesk
