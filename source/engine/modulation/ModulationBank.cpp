/*
 * Turns the LFOs, the random source and the mod wheel into one summed offset per destination, then
 * applies the voice-level offsets to a copy of the patch's voice settings. ModulationBank::process
 * fills the offsets at the control rate through addModulationOffset, which scales them into each
 * destination's unit; modulatedVoice then adds them to the base settings along with the bend.
 * applyVoiceModulation is a separate path for per-note amounts: it takes raw amounts and uses
 * factors of its own. Both voice paths clamp their results to fixed ranges, the comb phase
 * excepted.
 */
#include "engine/modulation/ModulationBank.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

using dsp::clamp;

void addModulationOffset (ModulationTarget target, ModulationOffsets& out, double amount) noexcept
{
    // The target check must come before the table and array reads, since None and out-of-range
    // values have no slot.
    if (std::abs (amount) < 1e-5 || ! isModulationTarget (target))
        return;
    const int t = static_cast<int> (target);
    // None takes no slot, hence t - 1. Pitch is 3, so an amount of 0.5 adds 6 semitones to
    // amount[2]. Sources that share a destination add up, with no clamp at this point.
    out.amount[t - 1] += amount * modulationTargetTraits[t].scale;
}

void applyVoiceModulation (VoiceSettings& s, ModulationTarget target, double a) noexcept
{
    // Effects are shared by all voices, so a per-note amount cannot act on them and is dropped
    // here.
    if (! isModulationTarget (target) || std::abs (a) < 1e-5 || isEffectTarget (target))
        return;

    using T = ModulationTarget;
    switch (target)
    {
        case T::Dispersion: s.ratioStretch = clamp (s.ratioStretch + 0.6 * a, -0.5, 1.0); break;
        case T::Brightness: s.brightness = clamp (s.brightness + 0.82 * a, 0.0, 1.0); break;
        case T::Pitch: s.pitchOffsetSemis = clamp (s.pitchOffsetSemis + 12.0 * a, -48.0, 48.0); break;
        case T::ModalFm: s.modalFmDepth = clamp (s.modalFmDepth + 0.92 * a, 0.0, 1.0); break;
        case T::SpectralComb:
            // The amount's size sets a floor under the comb depth and then adds to it, while its
            // sign matters only to the phase. From a depth of 0, a = 0.5 gives a floor of 0.425
            // plus 0.175, so 0.6.
            s.spectralComb = clamp (std::max (s.spectralComb, std::min (0.85 * std::abs (a), 0.82)) + 0.35 * std::abs (a), 0.0, 1.0);
            s.combPhase += 1.05 * a;
            break;
        // The amount works in octaves, two per unit: a = 0.5 doubles 3.2 s to 6.4 s, and a = -0.5
        // halves it to 1.6 s.
        case T::Decay: s.decaySec = clamp (s.decaySec * std::pow (2.0, 2.0 * a), 0.15, 30.0); break;
        case T::ModeDetune:
            // The two modes move in opposite directions, so the amount spreads them apart instead
            // of shifting both.
            s.detune2 = clamp (s.detune2 + 0.85 * a, -1.0, 1.0);
            s.detune3 = clamp (s.detune3 - 0.85 * a, -1.0, 1.0);
            break;
        case T::Orbit3D: s.modalOrbit = clamp (s.modalOrbit + 0.95 * a, 0.0, 1.0); break;
        case T::AdditiveMix: s.additiveMix = clamp (s.additiveMix + 0.92 * a, 0.0, 1.0); break;
        case T::StringMix: s.stringMix = clamp (s.stringMix + 0.92 * a, 0.0, 1.0); break;
        case T::JawariBuzz: s.stringJawari = clamp (s.stringJawari + 0.92 * a, 0.0, 1.0); break;
        default: break;
    }
}

// The offsets are already in the destinations' units, so they are added without further scaling.
// Each call starts from base, so nothing builds up from one call to the next.
VoiceSettings modulatedVoice (const VoiceSettings& base, const ModulationOffsets& o, double smoothBend,
                              double pitchBendRange) noexcept
{
    VoiceSettings v = base;
    // A range of 2 with the bend at 0.5 gives 1 semitone.
    const double bendSemis = clamp (pitchBendRange, 1.0, 24.0) * smoothBend;
    // Bending up brightens by up to 0.09 at a full bend of 1, while bending down darkens by up to
    // 0.06 at -1.
    const double brightnessPerBend = smoothBend > 0.0 ? 0.09 : 0.06;

    using T = ModulationTarget;
    v.ratioStretch = clamp (base.ratioStretch + o.of (T::Dispersion) + 0.035 * smoothBend, -0.5, 1.0);
    v.brightness = clamp (base.brightness + o.of (T::Brightness) + brightnessPerBend * smoothBend, 0.0, 1.0);
    v.pitchOffsetSemis = clamp (base.pitchOffsetSemis + o.of (T::Pitch) + bendSemis, -48.0, 48.0);
    v.modalFmDepth = clamp (base.modalFmDepth + o.of (T::ModalFm), 0.0, 1.0);
    // The offset is a floor under the base depth, not an addition: a base of 0.2 with an offset of
    // -0.46 gives 0.46, and a base of 0.8 is left as it is.
    v.spectralComb = std::min (std::max (base.spectralComb, std::min (std::abs (o.of (T::SpectralComb)), 0.75)), 1.0);
    v.combPhase = base.combPhase + o.of (T::SpectralComb);
    // A full amount of 1 arrives as 0.8 after the table's scale, so the decay is multiplied by 2
    // to the power 1.6, about 3.03.
    v.decaySec = clamp (base.decaySec * std::pow (2.0, 2.0 * o.of (T::Decay)), 0.15, 30.0);
    v.detune2 = clamp (base.detune2 + o.of (T::ModeDetune), -1.0, 1.0);
    v.detune3 = clamp (base.detune3 - o.of (T::ModeDetune), -1.0, 1.0);
    v.modalOrbit = clamp (base.modalOrbit + o.of (T::Orbit3D), 0.0, 1.0);
    v.additiveMix = clamp (base.additiveMix + o.of (T::AdditiveMix), 0.0, 1.0);
    v.stringMix = clamp (base.stringMix + o.of (T::StringMix), 0.0, 1.0);
    v.stringJawari = clamp (base.stringJawari + o.of (T::JawariBuzz), 0.0, 1.0);
    return v;
}

// Called for every note start; restartEnvelope itself leaves free-running LFOs alone.
void ModulationBank::restartEnvelopes (const PatchValues& patch) noexcept
{
    lfo1.restartEnvelope (patch.lfo1);
    lfo2.restartEnvelope (patch.lfo2);
}

void ModulationBank::process (int n, const PatchValues& p, double modWheel, ModulationOffsets& out) noexcept
{
    // Seconds covered by this call, so rates hold whatever the block length. samplePeriod has to
    // match the running sample rate.
    const double h = n * samplePeriod;
    const bool a1 = Lfo::isRouted (p.lfo1);
    const bool a2 = Lfo::isRouted (p.lfo2);
    const bool r = hasRoute (p.rndModTarget, p.rndModDepth);
    const bool w = hasRoute (p.mwTarget, p.mwDepth) && modWheel > 1e-4;
    // The fraction of the gap an LFO closes per call: 32 frames at 48 kHz give h = 0.00067 and
    // about 0.167. It stays within 0.02 and 0.35, so very short steps still move and long ones
    // stay smooth.
    const double smoothing = h < 8e-5 ? 0.02 : std::min (250.0 * h, 0.35);

    // Advanced before the early return, so that phases and envelopes keep their timing while
    // nothing is routed.
    lfo1.advance (p.lfo1, h, smoothing, randomState);
    lfo2.advance (p.lfo2, h, smoothing, randomState);

    // Leaves out untouched, so active stays 0 as the caller cleared it.
    if (! a1 && ! a2 && ! r && ! w)
        return;

    out.active = 1;
    const auto addLfo = [&out] (const Lfo& lfo, const LfoSettings& settings) noexcept {
        addModulationOffset (settings.targetA, out, lfo.value * settings.depthA);
        addModulationOffset (settings.targetB, out, lfo.value * settings.depthB);
    };
    if (a1)
        addLfo (lfo1, p.lfo1);
    if (a2)
        addLfo (lfo2, p.lfo2);
    if (r)
    {
        // Unlike the LFO phases, this one moves only while the random source is routed.
        randomPhase += h * clamp (p.rndModRate, 0.05, 24.0);
        if (randomPhase >= 1.0)
        {
            // The floor keeps the phase in 0..1 even after a step of more than one cycle; such a
            // step still makes a single draw.
            randomPhase -= std::floor (randomPhase);
            randomHeld = dsp::bipolar (randomState);
        }
        const double s = clamp (p.rndModSmooth, 0.0, 1.0);
        // Below 0.04 the value jumps straight to each draw. Above, it glides at 7.5 * (1 + 8 * (1
        // - s)) per second: s = 1 gives a time constant of about 133 ms and s = 0.5 about 27 ms.
        // The exponential keeps that speed the same for any h.
        if (s < 0.04)
            randomValue = randomHeld;
        else
            randomValue += (1.0 - std::exp (-7.5 * h * (1.0 + 8.0 * (1.0 - s)))) * (randomHeld - randomValue);
        addModulationOffset (p.rndModTarget, out, randomValue * p.rndModDepth);
    }
    if (w)
        addModulationOffset (p.mwTarget, out, modWheel * p.mwDepth);
}

} // namespace vesk
