#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

void SynthEngine::watchSilence() noexcept
{
    if (! silence.lookDue())
        return;
    if (silence.judge (silence.voicesQuiet() && everyStageSilent() && onlyRingingOut()))
        cutSilentTails();
}

// No key or pedal holds a voice, no mallet is still in contact, no freeze holds and no swell is
// still to come, and no extra strike waits: what sounds can only die away.
bool SynthEngine::onlyRingingOut() const noexcept
{
    if (strikeDelay > 0)
        return false;
    for (const auto& voice : voices)
        if (voice.active && (voice.held || ! voice.mallet.isIdle() || voice.freezeAmount >= 0.05 || voice.swell.running()))
            return false;
    return true;
}

// The output and each stage's own level: those with a mix of zero ring on inside unheard.
bool SynthEngine::everyStageSilent() const noexcept
{
    constexpr double floor = SilenceWatch::floor;
    const bool grainsRun = patch.grainFeedback > 1e-4 || patch.grainFreeze != 0 || carry.grainSounding != 0;
    return output.limiterLevel() < floor && shell.shellLevel < floor && taraf.energy < floor * floor
        && stringBus.level() < floor && (! grainsRun || granular.level < floor) && delay.level < floor
        && reverb.level < floor;
}

// Everything that still carries sound is cleared where it stands; settings, glides, positions,
// the modulation and the room tone carry on. A frozen granular ring keeps what it holds.
void SynthEngine::cutSilentTails() noexcept
{
    for (auto& voice : voices)
        if (voice.active)
            voice.clearToIdle();
    voiceCoupling.clear();
    shell.reset();
    taraf.silence();
    stringBus.clearFilters();
    body.clearSignal();
    if (patch.grainFreeze == 0)
    {
        granular.silence();
        carry.grainSounding = 0;
        carry.grainInjectValue = 0.0;
    }
    delay.silence();
    reverb.silence();

    carry.shellFeedback = 0.0;
    output.clearSignal();
    folder.clear();
}

} // namespace vesk
