#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

void SynthEngine::restartSilenceWatch() noexcept
{
    silence.voicePeak = 0.0;
    silence.untilLook = SilenceWatch::lookEvery;
    silence.quietFrames = 0;
    silence.holdFrames = (std::int32_t) std::ceil (SilenceWatch::holdSeconds * sampleRate);
}

void SynthEngine::watchSilence() noexcept
{
    if (--silence.untilLook > 0)
        return;
    silence.untilLook = SilenceWatch::lookEvery;

    const bool quiet = silence.voicePeak < SilenceWatch::floor && everyStageSilent() && onlyRingingOut();
    silence.voicePeak = 0.0;
    if (! quiet)
    {
        silence.quietFrames = 0;
        return;
    }
    if (silence.quietFrames >= silence.holdFrames)
        return; // cut already, or nothing has sounded since
    silence.quietFrames += SilenceWatch::lookEvery;
    if (silence.quietFrames >= silence.holdFrames)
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
    const bool grainsRun = patch.grainFeedback > 1e-4 || patch.grainFreeze != 0 || output.grainSounding != 0;
    return output.limiter.envelope < floor && shell.shellLevel < floor && taraf.energy < floor * floor
        && stringBus.follower < floor && (! grainsRun || granular.level < floor) && delay.level < floor
        && reverb.level < floor;
}

// Everything that still carries sound is cleared where it stands; settings, glides, positions,
// the modulation and the room tone carry on. A frozen granular ring keeps what it holds.
void SynthEngine::cutSilentTails() noexcept
{
    for (int v = 0; v < numVoices; ++v)
    {
        if (voices[v].active)
            voices[v].clearToIdle();
        voiceCoupling[v] = 0.0;
    }
    shell.reset();
    taraf.silence();
    stringBus.clearFilters();
    body.clearSignal();
    if (patch.grainFreeze == 0)
    {
        granular.silence();
        output.grainSounding = 0;
        output.grainInjectValue = 0.0;
    }
    delay.silence();
    reverb.silence();

    output.shellFeedback = 0.0;
    output.dcLeft.clear();
    output.dcRight.clear();
    std::fill (std::begin (output.foldState), std::end (output.foldState), 0.0);
    output.limiter.envelope = 0.0;
}

} // namespace vesk
