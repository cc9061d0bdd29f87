/*
 * Turns bend, mod wheel, pressure, slide and modulation routes into voice settings at a control
 * rate instead of on each frame. A frame counter decides when a control tick is due and how large
 * its glide step is. The tick smooths the controllers, gathers offsets and rebuilds the shared
 * activeVoice, then reconfigures sounding voices with their own expression layered on top.
 * modulationApplied and expressionActive carry over between ticks, so the fast rate lasts until
 * everything has settled back.
 */
#include "engine/SynthEngine.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

// The voice's own bend, pressure and slide over the modulated settings.
VoiceSettings expressionCopy (const VoiceSettings& active, const ModalVoice& voice, const PatchValues& patch) noexcept
{
    VoiceSettings copy = active;
    // The bend shifts pitch in semitones and also tints the tone, but the tint saturates at an
    // octave: a bend of 24 moves pitch by 24 while k stays 1, adding 0.025 to ratioStretch and
    // 0.07 to brightness.
    if (std::abs (voice.expression.bend) > 1e-4)
    {
        copy.pitchOffsetSemis = clamp (copy.pitchOffsetSemis + voice.expression.bend, -48.0, 48.0);
        const double k = clamp (voice.expression.bend / 12.0, -1.0, 1.0);
        copy.ratioStretch = clamp (copy.ratioStretch + 0.025 * k, -0.5, 1.0);
        copy.brightness = clamp (copy.brightness + 0.07 * k, 0.0, 1.0);
    }
    applyVoiceModulation (copy, patch.atTarget, voice.expression.pressure * patch.atDepth);
    applyVoiceModulation (copy, patch.slideTarget, voice.expression.slide * patch.slideDepth);
    return copy;
}

// value glides toward target; both near zero snaps it to exact zero.
void glideExpression (double& value, double target, double f) noexcept
{
    dsp::glide (value, target, f);
    if (std::abs (value) < 1e-5 && std::abs (target) < 1e-5)
        value = 0.0;
}
} // namespace

void SynthEngine::scheduleControlTick() noexcept
{
    const std::int32_t k = modulation.controlCounter;
    // Wraps inside the int32 range; 2^31 is a multiple of both tick lengths.
    modulation.controlCounter = (std::int32_t) (((std::uint32_t) k + 1u) & 0x7fffffffu);

    // Both tick lengths are multiples of 32: between those frames nothing is due, busy or not.
    if (k % 32 != 0)
        return;

    const auto& p = patch;
    // modulationApplied keeps the fast rate while smoothBend still glides back after pitchBend has
    // reached zero; the raw inputs are tested as well, so a new movement speeds up the ticks
    // before any smoothing has begun.
    const bool busy = modulationApplied || expressionActive || std::abs (pitchBend) > 1e-4 || smoothPressure > 1e-4
                   || smoothSlide > 1e-4 || channelPressure > 1e-4
                   || (hasRoute (p.mwTarget, p.mwDepth) && (p.modWheel > 1e-4 || smoothModWheel > 1e-4))
                   || Lfo::isRouted (p.lfo1) || Lfo::isRouted (p.lfo2)
                   || hasRoute (p.rndModTarget, p.rndModDepth);

    if (busy)
    {
        controlTick (32, 0.082);
    }
    else if (k % 64 == 0)
    {
        // Half as many ticks take about twice the step, so glide times hardly change: two steps of
        // 0.082 cover 1 - 0.918^2 = 0.157 of the distance, against 0.16 here.
        controlTick (64, 0.16);
    }
}

void SynthEngine::controlTick (int frames, double c) noexcept
{
    const auto& p = patch;

    // Bend and mod wheel.
    dsp::glide (smoothBend, pitchBend, c);
    dsp::glide (smoothModWheel, clamp (p.modWheel, 0.0, 1.0), c);
    if (std::abs (smoothBend) < 1e-5 && std::abs (pitchBend) < 1e-5)
        smoothBend = 0.0;
    if (p.modWheel < 1e-5 && smoothModWheel < 1e-5)
        smoothModWheel = 0.0;

    // Aftertouch and slide sources over the sounding voices.
    double pressureSource = 0.0, slideSource = 0.0;
    bool anyActive = false, anyHeld = false;
    for (const auto& voice : voices)
    {
        if (! voice.active)
            continue;
        anyActive = true;
        anyHeld = anyHeld || voice.held != 0;
        // A pressed voice counts with its target; once that drops to zero the still fading
        // pressure takes over, so the source does not fall away in one jump.
        pressureSource = std::max (pressureSource, voice.expression.pressureTarget > 1e-4 ? voice.expression.pressureTarget : voice.expression.pressure);
        slideSource = std::max (slideSource, voice.expression.slide);
    }
    // Channel pressure joins in only without MPE, and only while a voice is held or the
    // arpeggiator is enabled, so ringing tails alone do not follow it.
    if (! p.mpeEnabled && anyActive && (anyHeld || p.arp.arpEnabled))
        pressureSource = std::max (pressureSource, channelPressure);

    dsp::glide (smoothPressure, pressureSource, c);
    dsp::glide (smoothSlide, slideSource, c);
    if (smoothPressure < 1e-5 && pressureSource < 1e-5)
        smoothPressure = 0.0;
    if (smoothSlide < 1e-5 && slideSource < 1e-5)
        smoothSlide = 0.0;

    ModulationOffsets out;
    modulation.process (frames, p, smoothModWheel, out);

    // Effect-level aftertouch and slide; voice-level ones act per voice below.
    if (isEffectTarget (p.atTarget) && smoothPressure > 1e-4 && std::abs (p.atDepth) > 1e-4)
    {
        addModulationOffset (p.atTarget, out, smoothPressure * p.atDepth);
        out.active = 1;
    }
    if (isEffectTarget (p.slideTarget) && smoothSlide > 1e-4 && std::abs (p.slideDepth) > 1e-4)
    {
        addModulationOffset (p.slideTarget, out, smoothSlide * p.slideDepth);
        out.active = 1;
    }

    bool changed = false;
    if (std::abs (smoothBend) > 1e-4 || out.active)
    {
        modulationApplied = 1;
        modulation.storedOffsets = out;
        const VoiceSettings previous = activeVoice;
        activeVoice = modulatedVoice (p.voice(), out, smoothBend, p.pitchBendRange);
        // An equal result leaves changed false, which spares voices without expression a
        // reconfigure on ticks where nothing moved.
        changed = ! (activeVoice == previous);
    }
    else if (modulationApplied)
    {
        // The first tick after modulation ends restores the plain patch settings once; with
        // modulationApplied cleared, later ticks skip this branch.
        modulation.storedOffsets = ModulationOffsets {};
        modulationApplied = 0;
        const VoiceSettings previous = activeVoice;
        activeVoice = p.voice();
        changed = ! (activeVoice == previous);
    }

    if (changed || expressionActive)
        updateVoiceExpression (c, changed);
    updateEffectSettings();
}

void SynthEngine::updateVoiceExpression (double c, bool changed) noexcept
{
    const double f = 1.15 * c;
    bool anyExpressive = false;

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        const bool hasState = voice.expression.active || std::abs (voice.expression.bendTarget) > 1e-4 || std::abs (voice.expression.bend) > 1e-4
                           || voice.expression.pressureTarget > 1e-4 || voice.expression.pressure > 1e-4 || voice.expression.slideTarget > 1e-4
                           || voice.expression.slide > 1e-4;
        if (! hasState)
        {
            if (changed)
                voice.configure (activeVoice, false);
            continue;
        }

        const bool wasExpressive = voice.expression.active != 0;
        glideExpression (voice.expression.bend, voice.expression.bendTarget, f);
        glideExpression (voice.expression.pressure, voice.expression.pressureTarget, f);
        glideExpression (voice.expression.slide, voice.expression.slideTarget, f);

        if (std::abs (voice.expression.bend) > 1e-4 || voice.expression.pressure > 1e-4 || voice.expression.slide > 1e-4)
        {
            voice.expression.active = 1;
            anyExpressive = true;
            voice.configure (expressionCopy (activeVoice, voice, patch), false);
        }
        else
        {
            voice.expression.active = 0;
            // A small target may need several steps to cross the threshold: 0.001 gives only
            // 0.0000943 after the first fast step. Keeping anyExpressive set makes the next tick
            // continue the glide.
            if (std::abs (voice.expression.bendTarget) > 1e-4 || voice.expression.pressureTarget > 1e-4 || voice.expression.slideTarget > 1e-4)
                anyExpressive = true;
            // wasExpressive forces one last configure as the expression fades out; otherwise the
            // voice would keep its last bent or pressed settings.
            if (wasExpressive || changed)
                voice.configure (expressionCopy (activeVoice, voice, patch), false);
        }
    }

    expressionActive = anyExpressive ? 1 : 0;
}

} // namespace vesk
