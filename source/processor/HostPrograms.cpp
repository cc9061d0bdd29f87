#include "presets/FactoryPresets.h"
#include "presets/LiveParameterValues.h"
#include "presets/PatchParameterField.h"
#include "processor/VeskEngineProcessor.h"

#include <type_traits>

namespace vesk
{

namespace
{
// The plain value a preset gives a parameter: switches as 0 or 1, everything else as a float.
template <typename Field>
float plainValueOf (const Field& field)
{
    if constexpr (std::is_same_v<Field, std::uint8_t>)
        return field != 0 ? 1.0f : 0.0f;
    else
        return (float) field;
}

void setPlain (juce::AudioProcessorValueTreeState& state, int index, float value)
{
    if (auto* p = state.getParameter (parameterTable()[(size_t) index].id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void setFromPatch (juce::AudioProcessorValueTreeState& state, const PatchValues& patch, int first, int last)
{
    for (int i = first; i <= last; ++i)
        withPatchField (patch, i, [&] (const auto& field) { setPlain (state, i, plainValueOf (field)); });
}
} // namespace

int VeskEngineProcessor::getNumPrograms()
{
    getFactoryPresets();
    return numFactoryPresets;
}

const juce::String VeskEngineProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return {};
    return getFactoryPresets()[index].name;
}

void VeskEngineProcessor::setCurrentProgram (int index)
{
    getFactoryPresets();
    if (index < 0 || index >= numFactoryPresets || index == program.index())
        return;

    // A host that selects program 0 right after restoring a project would replace the sound.
    if (index == 0 && juce::Time::getMillisecondCounterHiRes() < program.programZeroGuardEnd())
    {
        notifyHostOfProgramChange();
        return;
    }
    applyFactoryPreset (index);
}

void VeskEngineProcessor::applyFactoryPreset (int index)
{
    const auto* bank = getFactoryPresets();
    if (index < 0 || index >= numFactoryPresets)
        return;
    const auto& preset = bank[index];
    const auto& patch = preset.patch;

    program.endProgramZeroGuard();
    setPlain (parameterState, ParamIndex::modalFreeze, 0.0f);
    program.requestReset (ProgramSelection::resetForNewSound);
    {
        const juce::ScopedLock lock (messageLock);
        program.setIndex (index);
        program.setName (preset.name);
    }
    program.countChange();

    // Parameters are set outside the lock: the host may be called back from each of them.
    setFromPatch (parameterState, patch, ParamIndex::profile, ParamIndex::lfo2DepthB);
    setFromPatch (parameterState, patch, ParamIndex::atTarget, ParamIndex::slideDepth);
    setPlain (parameterState, ParamIndex::tuningScale, (float) preset.tuningScale);
    setPlain (parameterState, ParamIndex::tuningRefHz, (float) preset.tuningRefHz);
    setPlain (parameterState, ParamIndex::tuningRoot, (float) preset.tuningRoot);
    // A loaded tuning file never outlives a factory preset.
    for (auto* text : { &customData.sclText, &customData.kbmText, &customData.tunText, &customData.scaleName })
        text->set ({}, true);
    setFromPatch (parameterState, patch, ParamIndex::transposeSemis, ParamIndex::grainSpray);
    setFromPatch (parameterState, patch, ParamIndex::grainFreeze, ParamIndex::rndModDepth);
    setFromPatch (parameterState, patch, ParamIndex::satDrive, ParamIndex::spaceWidth);
    setFromPatch (parameterState, patch, ParamIndex::stringMix, ParamIndex::arpHumanize);
    // The three a preset leaves alone may still hold a host's raw value between two steps.
    settleDiscreteParameters (parameterState);

    // Copied as they are: the lane plays a ratchet count above 3 as 3.
    customData.lfo1Curve.assign (patch.lfo1.curve, true);
    customData.lfo2Curve.assign (patch.lfo2.curve, true);
    customData.additiveLevels.assign (patch.additiveLevels, true);
    customData.arpStepVelocities.assign (patch.arp.stepVelocities, true);
    customData.arpStepRatchets.assign (patch.arp.stepRatchets, true);
    customData.notifyChanged();
    rebuildTuning();
    notifyHostOfProgramChange();
}

} // namespace vesk
