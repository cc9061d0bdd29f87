/*
 * Turns two LFOs, a random source and the mod wheel into offsets per destination, and applies
 * offsets to voice settings. process advances the sources by one control block and sums value
 * times depth into the caller's offsets, scaled per target. modulatedVoice then builds a fresh
 * voice from the patch, those offsets and the bend, while applyVoiceModulation changes a single
 * field of an existing copy with scales of its own. Both LFOs and the random source draw from the
 * same randomState, so a draw by one shifts what the others get next.
 */
#include "engine/ModulationBank.h"

#include "engine/DspHelpers.h"
#include "engine/LfoShape.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

// Linear read of the drawn curve at x in 0..1; wrap joins point 15 back to point 0.
double curveAt (const float* curve, double x, bool wrap) noexcept
{
    // The limit just below 1 keeps the index at 15 or less.
    const double y = clamp (x, 0.0, 0.999999) * 16.0;
    const int i = (int) y;
    const double u = y - (double) i;
    // At x = 0.97, y is 15.52: with wrap the result blends 48% of point 15 with 52% of point 0,
    // without it point 15 is held to the end.
    const int j = wrap ? (i + 1) % 16 : std::min (i + 1, 15);
    return (double) curve[i] * (1.0 - u) + (double) curve[j] * u;
}
} // namespace

void addModulationOffset (int target, ModulationOffsets& out, double amount) noexcept
{
    if (std::abs (amount) < 1e-5 || ! isModulationTarget (target))
        return;
    // Targets count from 1, entries from 0. Sources aimed at one target add up, and nothing is
    // limited until the offset is applied.
    out.amount[target - 1] += amount * modulationTargetTraits[target].scale;
}

// Works in place, so repeated calls build on each other. Effect targets are skipped because they
// have no field in the voice settings handled here.
void applyVoiceModulation (VoiceSettings& s, int target, double a) noexcept
{
    if (! isModulationTarget (target) || std::abs (a) < 1e-5 || isEffectTarget (target))
        return;

    using T = ModulationTarget;
    switch (static_cast<T> (target))
    {
        case T::Dispersion: s.ratioStretch = clamp (s.ratioStretch + 0.6 * a, -0.5, 1.0); break;
        case T::Brightness: s.brightness = clamp (s.brightness + 0.82 * a, 0.0, 1.0); break;
        case T::Pitch: s.pitchOffsetSemis = clamp (s.pitchOffsetSemis + 12.0 * a, -48.0, 48.0); break;
        case T::ModalFm: s.modalFmDepth = clamp (s.modalFmDepth + 0.92 * a, 0.0, 1.0); break;
        case T::SpectralComb:
            // Either sign of the amount deepens the comb; the sign only steers the phase. With no
            // comb set, an amount of 0.5 gives 0.425 + 0.175 = 0.6.
            s.spectralComb = clamp (std::max (s.spectralComb, std::min (0.85 * std::abs (a), 0.82)) + 0.35 * std::abs (a), 0.0, 1.0);
            s.combPhase += 1.05 * a;
            break;
        // The amount counts in double octaves: 1 makes the decay four times as long, -1 a quarter.
        case T::Decay: s.decaySec = clamp (s.decaySec * std::pow (2.0, 2.0 * a), 0.15, 30.0); break;
        case T::ModeDetune:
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

VoiceSettings modulatedVoice (const VoiceSettings& base, const ModulationOffsets& o, double smoothBend,
                              double pitchBendRange) noexcept
{
    // Each field is computed from base, never from an earlier result, so offsets do not pile up
    // from block to block.
    VoiceSettings v = base;
    const double bendSemis = clamp (pitchBendRange, 1.0, 24.0) * smoothBend;
    // The bend also colours the sound: a bend of 1 adds 0.09 brightness, one of -1 takes away
    // 0.06.
    const double brightnessPerBend = smoothBend > 0.0 ? 0.09 : 0.06;

    using T = ModulationTarget;
    v.ratioStretch = clamp (base.ratioStretch + o.of (T::Dispersion) + 0.035 * smoothBend, -0.5, 1.0);
    v.brightness = clamp (base.brightness + o.of (T::Brightness) + brightnessPerBend * smoothBend, 0.0, 1.0);
    v.pitchOffsetSemis = clamp (base.pitchOffsetSemis + o.of (T::Pitch) + bendSemis, -48.0, 48.0);
    v.modalFmDepth = clamp (base.modalFmDepth + o.of (T::ModalFm), 0.0, 1.0);
    // The offset acts as a lower bound, not a sum: with a base of 0.3 an offset of -0.5 gives 0.5,
    // with a base of 0.6 it changes nothing.
    v.spectralComb = std::min (std::max (base.spectralComb, std::min (std::abs (o.of (T::SpectralComb)), 0.75)), 1.0);
    v.combPhase = base.combPhase + o.of (T::SpectralComb);
    v.decaySec = clamp (base.decaySec * std::pow (2.0, 2.0 * o.of (T::Decay)), 0.15, 30.0);
    v.detune2 = clamp (base.detune2 + o.of (T::ModeDetune), -1.0, 1.0);
    v.detune3 = clamp (base.detune3 - o.of (T::ModeDetune), -1.0, 1.0);
    v.modalOrbit = clamp (base.modalOrbit + o.of (T::Orbit3D), 0.0, 1.0);
    v.additiveMix = clamp (base.additiveMix + o.of (T::AdditiveMix), 0.0, 1.0);
    v.stringMix = clamp (base.stringMix + o.of (T::StringMix), 0.0, 1.0);
    v.stringJawari = clamp (base.stringJawari + o.of (T::JawariBuzz), 0.0, 1.0);
    return v;
}

bool ModulationBank::isRouted (const LfoSettings& lfo) noexcept
{
    return hasRoute (lfo.targetA, lfo.depthA) || hasRoute (lfo.targetB, lfo.depthB);
}

void ModulationBank::restartEnvelopes (const LfoSettings& lfo1, const LfoSettings& lfo2) noexcept
{
    // Only phase and end flag go back. The smoothed value stays, so the output glides to the new
    // start instead of jumping. Looping LFOs run on.
    if (lfo1.oneShot)
    {
        lfo1Phase = 0.0;
        lfo1Done = 0;
    }
    if (lfo2.oneShot)
    {
        lfo2Phase = 0.0;
        lfo2Done = 0;
    }
}

void ModulationBank::advanceLfo (const LfoSettings& lfo, LfoState s, double h, double smoothing) noexcept
{
    // Phase step in cycles: 2 Hz over 1 ms moves it by 0.002.
    const double f = clamp (lfo.rate, 0.05, 24.0) * h;
    const double next = s.phase + f;
    const bool envelope = lfo.oneShot != 0;
    bool wrapped = false;

    if (! envelope)
    {
        // Looping clears the end flag, so a later switch to envelope mode can run again.
        s.done = 0;
        wrapped = next >= 1.0;
        s.phase = wrapped ? next - std::floor (next) : next;
    }
    else if (! s.done)
    {
        if (next < 1.0)
        {
            s.phase = next;
        }
        else
        {
            // The envelope parks at exactly 1 and holds its final shape value until a restart.
            s.phase = 1.0;
            s.done = 1;
        }
    }

    // The phase has moved by now, so an LFO routed later joins in step. Its value stays as it was,
    // and process does not read it while unrouted.
    if (! isRouted (lfo))
        return;

    const double x = s.phase;
    // Loops span -1..1 and envelopes 0..1; an unlisted shape rests in the middle of its span.
    double g = envelope ? 0.5 : 0.0;
    switch (static_cast<LfoShape> (lfo.shape))
    {
        case LfoShape::Sine:
        {
            const double sn = std::sin (dsp::twoPi * x);
            g = envelope ? (sn + 1.0) / 2.0 : sn;
            break;
        }
        case LfoShape::Triangle:
        {
            const double t = x < 0.25 ? 4.0 * x : (x < 0.75 ? 2.0 - 4.0 * x : 4.0 * (x - 1.0));
            g = envelope ? (t + 1.0) / 2.0 : t;
            break;
        }
        case LfoShape::Saw:
            g = envelope ? 1.0 - x : 1.0 - 2.0 * x;
            break;
        case LfoShape::SampleHold:
            if (! envelope)
            {
                if (wrapped)
                    s.held = dsp::bipolar (randomState);
                g = s.held;
            }
            else if (x < 1.5 * f)
            {
                // After a restart the first block leaves the phase at f and the second at 2f, so
                // at a steady rate the limit of 1.5f gives one draw per note start.
                s.held = dsp::bipolar (randomState);
                g = (s.held + 1.0) / 2.0;
            }
            else
            {
                g = (1.0 + s.held) / 2.0;
            }
            break;
        case LfoShape::Chaos:
        {
            // Share of the distance to the target covered per block, proportional to the rate: f =
            // 0.01 gives 0.065, and from about 0.023 on it stays at 0.15. Envelope mode draws no
            // new target and glides to the present one.
            const double v = f < 1e-4 / 6.5 ? 1e-4 : std::min (6.5 * f, 0.15);
            if (! envelope && wrapped)
                s.chaosTarget = dsp::bipolar (randomState);
            s.chaos += v * (s.chaosTarget - s.chaos);
            g = envelope ? (s.chaos + 1.0) / 2.0 : s.chaos;
            break;
        }
        case LfoShape::Draw:
        {
            const double d = curveAt (lfo.curve, x, ! envelope);
            g = envelope ? d : 2.0 * d - 1.0;
            break;
        }
        default: break;
    }

    // One-pole smoothing rounds off the jumps of the saw and of held values.
    s.smoothed += smoothing * (g - s.smoothed);
    s.value = s.smoothed;
}

void ModulationBank::process (int n, const LfoSettings& lfo1, const LfoSettings& lfo2, double rndModRate,
                              double rndModSmooth, int rndModTarget, double rndModDepth, int mwTarget, double mwDepth,
                              double modWheel, ModulationOffsets& out) noexcept
{
    const double h = n * samplePeriod;
    const bool a1 = isRouted (lfo1);
    const bool a2 = isRouted (lfo2);
    const bool r = hasRoute (rndModTarget, rndModDepth);
    const bool w = hasRoute (mwTarget, mwDepth) && modWheel > 1e-4;
    // 250 * 8e-5 is 0.02, so the lower bound joins the slope without a step. 32 frames at 48 kHz
    // give about 0.17.
    const double smoothing = h < 8e-5 ? 0.02 : std::min (250.0 * h, 0.35);

    // The temporary holds references, so the results land in the bank's own fields. The order must
    // match LfoState, as swapped doubles would still compile.
    advanceLfo (lfo1, { lfo1Phase, lfo1Value, lfo1Smoothed, lfo1Held, lfo1Chaos, lfo1ChaosTarget, lfo1Done }, h, smoothing);
    advanceLfo (lfo2, { lfo2Phase, lfo2Value, lfo2Smoothed, lfo2Held, lfo2Chaos, lfo2ChaosTarget, lfo2Done }, h, smoothing);

    // Returning here leaves out.active untouched. The random source also stands still while
    // unrouted, unlike the LFO phases.
    if (! a1 && ! a2 && ! r && ! w)
        return;

    out.active = 1;
    if (a1)
    {
        addModulationOffset (lfo1.targetA, out, lfo1Value * lfo1.depthA);
        addModulationOffset (lfo1.targetB, out, lfo1Value * lfo1.depthB);
    }
    if (a2)
    {
        addModulationOffset (lfo2.targetA, out, lfo2Value * lfo2.depthA);
        addModulationOffset (lfo2.targetB, out, lfo2Value * lfo2.depthB);
    }
    if (r)
    {
        randomPhase += h * clamp (rndModRate, 0.05, 24.0);
        if (randomPhase >= 1.0)
        {
            randomPhase -= std::floor (randomPhase);
            randomHeld = dsp::bipolar (randomState);
        }
        const double s = clamp (rndModSmooth, 0.0, 1.0);
        // Below 0.04 the value steps. Above, it approaches the held value at 7.5 per second for
        // full smoothing and 37.5 for half; the exponential keeps that speed the same for any
        // block length.
        if (s < 0.04)
            randomValue = randomHeld;
        else
            randomValue += (1.0 - std::exp (-7.5 * h * (1.0 + 8.0 * (1.0 - s)))) * (randomHeld - randomValue);
        addModulationOffset (rndModTarget, out, randomValue * rndModDepth);
    }
    if (w)
        addModulationOffset (mwTarget, out, modWheel * mwDepth);
}

} // namespace vesk
