#include "engine/SynthEngine.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

using dsp::clamp;

double SynthEngine::externalExcitation (float inLeft, float inRight) noexcept
{
    const double d = patch.extAudioDrive;
    if (! (d > 1e-5))
        return 0.0;

    const double x = ((double) inLeft + (double) inRight) * 0.5 * (0.4 + 3.6 * d);
    const double y = x >= 1.0 ? 1.0 : (x <= -1.0 ? -1.0 : 1.5 * x * (1.0 - x * x / 3.0));
    const double e = 0.055 * d * y;

    // With nothing sounding the input rings a soft note of its own.
    if (std::abs (e) > 1e-4 && activeVoiceCount() == 0)
    {
        auto& voice = voices[0];
        voicesIdle = 0;
        voice.strike (60, patch.voice(), ++noteCounter, 1, false, 0.02, -1.0);
        voice.held = 0;
        voice.released = 1;
    }
    return e;
}

void SynthEngine::publishDisplay() noexcept
{
    if (++displayCounter <= 255)
        return;
    displayCounter = 0;
    auto& slot = display.writeSlot();
    slot.lfo1Phase = (float) modulation.lfo1.phase;
    slot.lfo2Phase = (float) modulation.lfo2.phase;
    slot.laneStep = laneStep;
    display.commitWriteSlot();
}

void SynthEngine::updateEffectSettings() noexcept
{
    using T = ModulationTarget;
    const auto& p = patch;
    const auto& o = modulation.storedOffsets;
    const bool hq = p.fxHqMode != 0;

    folder.setTarget (clamp (p.wavefold + o.of (T::Wavefold), 0.0, 1.0));
    carry.tarafMixTarget = clamp (p.tarafMix + o.of (T::TarafMix), 0.0, 1.0);
    granular.setSettings ({ hq, p.grainFreeze != 0, p.grainFeedback, clamp (p.grainPitch + o.of (T::GrainPitch), -12.0, 12.0),
                            p.grainSizeMs, p.grainDensity, p.grainReverse, clamp (p.grainInject + o.of (T::GrainInject), 0.0, 1.0),
                            p.grainSpray, p.grainJitter, p.grainShape });
    saturation.setSettings ({ hq, clamp (p.satDrive + o.of (T::SatDrive), 0.0, 1.0), p.satFlux, clamp (p.satTone, -1.0, 1.0),
                              p.satMix });
    delay.setSettings ({ hq, clamp (p.delayMix + o.of (T::DelayMix), 0.0, 1.0), p.delayTimeMs, p.delayInertia,
                         p.delayFeedback, p.delayRotate, p.delayDiffuse, p.delayTone, p.delayReverse });
    reverb.setSettings ({ hq, clamp (p.spaceMix + o.of (T::SpaceMix), 0.0, 1.0), p.spaceSize, p.spaceDecay,
                          p.spacePreDelayMs, p.spaceErBalance, p.spaceLoMidDamp, p.spaceHiDamp, p.spaceWidth });
}

// Every active voice onto the buses, panned by its pitch class.
VoiceBuses SynthEngine::renderVoices (double excitation) noexcept
{
    VoiceBuses b;
    const double shellDrive = patch.sympathy * carry.shellFeedback;
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        if (! voice.active)
            continue;
        double c = 0.0, l = 0.0, r = 0.0, lo = 0.0, hi = 0.0;
        voice.renderSample (activeVoice, c, l, r, lo, hi, excitation, shellDrive + voiceCoupling.input (v));
        b.anyActive = b.anyActive || voice.active != 0; // a voice that ended here no longer counts

        // A note without a pitch class sits in the centre.
        const bool hasPitchClass = voice.note >= 0 && voice.note <= 127;
        const double gl = hasPitchClass ? panLeft[voice.note % 12] : dsp::panCentre;
        const double gr = hasPitchClass ? panRight[voice.note % 12] : dsp::panCentre;
        b.C += c;
        b.L += gl * l;
        b.R += gr * r;
        b.SL += gl * voice.stringOutLeft;
        b.SR += gr * voice.stringOutRight;
        b.S4 += lo;
        b.S5 += hi;
    }
    return b;
}

// The granular unit on the sides and the shell; while off it keeps its rings filled.
void SynthEngine::granularStep (VoiceBuses& b, double shellLeft, double shellRight) noexcept
{
    const auto& p = patch;
    const double gl = 0.5 * (b.L + b.SL) + shellLeft;
    const double gr = 0.5 * (b.R + b.SR) + shellRight;
    const bool running = p.grainFeedback > 1e-4 || p.grainFreeze != 0;
    if (running || carry.grainSounding)
    {
        const auto g = granular.process (gl, gr);
        carry.grainSounding = (running || std::abs (g.left) + std::abs (g.right) > 1e-6) ? 1 : 0;
        b.L += g.left;
        b.R += g.right;
        carry.grainInjectValue = g.inject;
    }
    else
    {
        if (shell.shellLevel > 1e-4 || b.anyActive)
            granular.recordOnly (gl, gr);
        carry.grainInjectValue = 0.0;
    }
}

// DC blocker, gain, limiter, clip, dry/wet and the room tone. Inline, so that the silent frame
// takes the output stage's silent branch without a call.
inline void SynthEngine::outputStep (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                              float* outLeft, float* outRight) noexcept
{
    const bool humanNoise = patch.humanNoise > 1e-4 || patch.humanHallTone > 1e-4;
    output.process (room, inLeft, inRight, noiseLeft, noiseRight, patch.dryWet, humanNoise, outLeft, outRight);
}

// With no voice, no input and every stage at rest, a frame is silence: each stage does only what
// its process would do on silence, without the calls. False, changing nothing, when any stage
// would do more.
bool SynthEngine::silentFrame (float inLeft, float inRight, float* outLeft, float* outRight) noexcept
{
    using dsp::isPositiveZero;
    const auto& p = patch;
    const bool grainsRun = p.grainFeedback > 1e-4 || p.grainFreeze != 0 || carry.grainSounding != 0;
    if (! (isPositiveZero ((double) inLeft) && isPositiveZero ((double) inRight) && p.humanHallTone < 1e-4
           && isPositiveZero (carry.grainInjectValue) && shell.resting != 0 && shell.shellLevel <= 1e-4 && ! grainsRun
           && folder.resting() && stringBus.level() < 1e-10 && taraf.passesSilence (carry.tarafMixTarget) && body.restsOnSilence()
           && saturation.passesSilence() && delay.passesSilence() && reverb.passesSilence()))
        return false;

    voiceCoupling.computeIdle (voices, patch.sympathy);
    shell.restStep();
    carry.shellFeedback = 0.0;
    VoiceBuses b;
    folder.process (b);
    // The granular unit has nothing to do: it is not running, the shell is quiet, no voice
    // plays and its inject value is already +0.
    dsp::glide (carry.shellMixCurrent, p.shellMix, carry.smoothing);
    body.restStep();
    saturation.silenceStep();
    delay.silenceStep();
    outputStep ({ 0.0, 0.0 }, inLeft, inRight, 0.0, 0.0, outLeft, outRight);
    publishDisplay();
    watchSilence();
    return true;
}

void SynthEngine::renderFrame (float* outLeft, float* outRight, float inLeft, float inRight) noexcept
{
    *outLeft = 0.0f;
    *outRight = 0.0f;
    if (! prepared)
        return;

    if (patchChanged)
        takeOverPatch();

    // The queued hand-noise strike.
    if (strikeHoldOff > 0)
        --strikeHoldOff;
    if (strikeDelay > 0 && --strikeDelay == 0)
        playExtraStrike();

    scheduleControlTick();
    if (voicesIdle != 0 && silentFrame (inLeft, inRight, outLeft, outRight))
        return;

    const auto& p = patch;
    const double e = externalExcitation (inLeft, inRight);
    VoiceBuses b;
    if (voicesIdle == 0)
    {
        voiceCoupling.compute (voices, patch.sympathy);
        b = renderVoices (e);
        if (! b.anyActive)
        {
            // What the next computeCoupling would leave, once.
            voicesIdle = 1;
            voiceCoupling.clear();
        }
    }
    else
    {
        voiceCoupling.computeIdle (voices, patch.sympathy);
    }
    if (b.anyActive)
        silence.hear (std::abs (b.C) + std::abs (b.L) + std::abs (b.R) + std::abs (b.SL)
                                                             + std::abs (b.SR) + std::abs (b.S4) + std::abs (b.S5));

    double noiseLeft, noiseRight;
    roomTone.process (patch.humanHallTone, patch.humanNoise, noiseLeft, noiseRight);

    // Shell, fed by the voices, the granular unit's band of the last frame and the input.
    const double inject = carry.grainInjectValue;
    const auto shellOut = shell.process ((0.45 + 0.95 * p.sympathy) * b.S4 + inject + 0.75 * e,
                                         (0.65 + 0.75 * p.brightness) * b.S5 + 0.5 * inject + 0.45 * e);
    carry.shellFeedback = shellOut.feedback;
    const double shellLeft = shellOut.left, shellRight = shellOut.right;

    folder.process (b);
    const double L0 = b.L, R0 = b.R;
    granularStep (b, shellLeft, shellRight);

    // Taraf strings, then the string bus.
    const double tarafIn = b.C + 0.35 * (shellLeft + shellRight) + 0.5 * (L0 + R0 + b.SL + b.SR);
    taraf.process (tarafIn, activeVoice.stringJawari, carry.tarafMixTarget, b.SL, b.SR);
    stringBus.process (b.SL, b.SR, b.L, b.R);

    // Body, saturation, delay and reverb.
    dsp::glide (carry.shellMixCurrent, p.shellMix, carry.smoothing);
    const auto bodyOut = body.process (b.C, b.L, b.R, carry.shellMixCurrent * shellLeft,
                                       carry.shellMixCurrent * shellRight);
    const auto sat = saturation.process (bodyOut.left, bodyOut.right);
    const auto echo = delay.process (sat.left, sat.right);
    const auto room = reverb.process (echo.left, echo.right);

    outputStep (room, inLeft, inRight, noiseLeft, noiseRight, outLeft, outRight);
    publishDisplay();
    watchSilence();
}

} // namespace vesk
