/*
 * Turns a patch into the values the render loop reads, recomputing the costly per-mode groups
 * where a moved setting reaches them. configure drives it: changesFor compares the patch with the
 * one applied last, modeInputs derives the inputs that depend on register and rate, and
 * configureModes hands them to the mode bank in dependency order. Ratios must be current before
 * frequencies, and frequencies before coefficients and gains. A forced call jumps to the new
 * values; an unforced one sets glidePending when targets moved, so that the sample loop glides
 * there. appliedSettings, overwritten near the end of configure, is the baseline of the next
 * comparison.
 */
#include "engine/voice/ModalVoice.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

inline bool changed (double now, double before, double tolerance) noexcept
{
    return std::abs (now - before) > tolerance;
}
} // namespace

// Converts the summed semitone shift to a frequency factor and keeps the last result, because the
// power is costly and the shift rarely moves. An offset of 12, a transpose of -5 and 50 cents give
// 7.5 semitones, so 2^(7.5/12), about 1.542.
double ModalVoice::pitchFactor (const VoiceSettings& s) noexcept
{
    const double shift = s.pitchOffsetSemis + s.transposeSemis + 0.01 * s.fineTuneCents;
    if (std::abs (shift) <= 1e-4)
        return 1.0;
    // The limits are four octaves each way: 2^-4 = 0.0625 and 2^4 = 16, so the factor has no step
    // at the edge. These exits leave the remembered shift and factor as they were.
    if (shift < -48.0)
        return 0.0625;
    if (shift > 48.0)
        return 16.0;
    if (! (shift == pitchShiftKey))
    {
        pitchShiftKey = shift;
        pitchShiftFactor = std::pow (2.0, shift / 12.0);
    }
    return pitchShiftFactor;
}

// The voice-level values that follow the current pitch ratio.
void ModalVoice::followPitch() noexcept
{
    // The floor of 60 on omega keeps the divisions finite for a very low or zero pitch. When
    // pitchRatio doubles, this value and velocityScale halve while stiffnessOmega doubles, so the
    // three must be refreshed together.
    halfStepsPerRadian = 0.5 / (std::max (omega, 60.0) * subStepPeriod) / pitchRatio;
    velocityScale = subStepRate / std::max (omega, 60.0) / pitchRatio;
    stiffnessOmega = omega * pitchRatio;
}

void ModalVoice::configureString (const VoiceSettings& s, double baseFrequency, bool force) noexcept
{
    // The same values again change nothing but for the jump of the delays, which only a forced
    // call or a delay below its range makes.
    const double key[8] = { baseFrequency, s.doubletSplit, s.stringDamp, s.hfDamping, s.stringStiff, s.stringJawari,
                            s.decaySec, string.sampleRate };
    // The comparison is exact, without tolerance, and the sample rate is part of the key, so a
    // rate change alone also reconfigures the string.
    bool same = ! force && string.delay[0] >= 4.5;
    for (int k = 0; k < 8 && same; ++k)
        same = key[k] == stringKey[k];
    if (same)
        return;
    std::copy (std::begin (key), std::end (key), stringKey);
    string.configure (baseFrequency, s.doubletSplit, s.stringDamp, s.hfDamping, s.stringStiff, s.stringJawari,
                      s.decaySec, force);
}

// A full configuration recomputes everything; otherwise what the settings that moved reach, in
// order from the ratios (which reach every mode value) down to the decay alone.
ModalVoice::Changes ModalVoice::changesFor (const VoiceSettings& s, bool full) const noexcept
{
    Changes c;
    if (full)
    {
        c.ratios = c.freqs = c.coefs = c.pan = c.gains = c.exc = c.loop = c.glide = true;
        return c;
    }

    const VoiceSettings& was = appliedSettings;
    if (s.profile != was.profile)
    {
        c.ratios = c.freqs = c.coefs = c.pan = c.gains = c.glide = true;
    }
    else
    {
        // dd means that the loss of the modes moved, ds that their stereo positions did. The
        // branches below test the widest effect first, and each adds dd or ds where its own group
        // does not already cover it.
        const bool dd = changed (s.decaySec, was.decaySec, 1e-5) || changed (s.hfDamping, was.hfDamping, 1e-5);
        const bool ds = changed (s.stereoSpread, was.stereoSpread, 1e-5);
        bool levelsMoved = false;
        // Below this mix the gain computation ignores the additive levels, so edits to them need
        // no work. Raising the mix later is itself seen as a change and brings the current levels
        // in.
        if (s.additiveMix > 1e-4)
            for (int i = 0; i < 16; ++i)
                levelsMoved = levelsMoved || s.additiveLevels[i] != was.additiveLevels[i];

        if (changed (s.ratioStretch, was.ratioStretch, 1e-6) || changed (s.detune2, was.detune2, 1e-6)
            || changed (s.detune3, was.detune3, 1e-6) || changed (s.doubletSplit, was.doubletSplit, 1e-6))
        {
            c.ratios = c.freqs = c.coefs = c.gains = c.glide = true;
            c.pan = ds;
        }
        else if (changed (s.pitchOffsetSemis, was.pitchOffsetSemis, 1e-5)
                 || changed (s.transposeSemis, was.transposeSemis, 1e-5)
                 || changed (s.fineTuneCents, was.fineTuneCents, 1e-4))
        {
            c.freqs = c.coefs = c.gains = c.glide = true;
            c.pan = ds;
        }
        else if (ds)
        {
            // Output gains are products with the pans, so new pans force new gains. Coefficients
            // do not depend on the pans and follow dd alone.
            c.coefs = dd;
            c.pan = c.gains = c.glide = true;
        }
        else if (changed (s.brightness, was.brightness, 1e-5) || changed (s.additiveMix, was.additiveMix, 1e-5)
                 || changed (s.spectralComb, was.spectralComb, 1e-5) || changed (s.combPhase, was.combPhase, 1e-5)
                 || changed (s.resDensity, was.resDensity, 1e-5) || levelsMoved)
        {
            c.coefs = dd;
            c.gains = c.glide = true;
        }
        else
        {
            c.coefs = c.glide = dd;
        }
    }

    // An idle mallet does not read the strike point: a position change waits for the next strike.
    if (mallet.isIdle())
    {
        c.exc = false;
        // With no excitation to refresh, the mode pass is needed just when a target moved, which
        // glide records.
        c.loop = c.glide;
    }
    else if (c.ratios)
    {
        c.exc = c.loop = true;
    }
    else
    {
        c.exc = changed (s.strikePos, was.strikePos, 1e-5) || changed (s.brightness, was.brightness, 1e-5);
        c.loop = c.exc || c.glide;
    }
    return c;
}

ModeInputs ModalVoice::modeInputs (const VoiceSettings& s) noexcept
{
    // The register r tilts the patch so that high notes ring shorter and low notes longer. A
    // decaySec of 2 gives a Teff of 2.44 s at r = 0 and 1.56 s at r = 1; the clamp then bounds
    // what the loss formula divides by.
    ModeInputs in;
    const double r = noteRegister;
    in.T = subStepPeriod;
    in.r = r;
    in.B = clamp ((0.9 + 0.2 * r) * s.brightness, 0.05, 1.0);
    // Upper-register amount: 0 up to r = 0.35, then linear to 1 at r = 1.
    in.A = clamp ((r - 0.35) / 0.65, 0.0, 1.0);
    in.D = clamp (s.resDensity, 0.0, 1.0);
    in.Y = clamp (s.additiveMix, 0.0, 1.0);
    in.C = clamp (s.spectralComb, 0.0, 1.0);
    in.position = clamp (s.strikePos + positionJitter, 0.02, 0.98);
    in.phase = 0.52 + phaseJitter;
    in.Teff = clamp ((1.22 - 0.44 * r) * s.decaySec, 0.15, 35.0);
    in.H = clamp ((1.18 - 0.32 * r) * s.hfDamping, 0.02, 1.0);
    // Both rates bound the band. With a 48000 Hz output and a 96000 Hz sub-step the limits are
    // 22560 and 42240 Hz, and the lower one wins.
    in.bandLimit = std::min (0.47 * sampleRate, 0.44 * subStepRate);
    // The switch is continuous, as 0.16 * 81250 is 13000: the limit grows with the sub-step rate
    // and then stays at 13000 Hz.
    in.couplingLimit = subStepRate > 81250.0 ? 13000.0 : 0.16 * subStepRate;
    in.P = pitchFactor (s);
    in.fb = frequency * in.P;
    const ProfileTraits& traits = profileTraits (s.profile);
    in.fc = traits.radiationCentreHz;
    in.steelpan = traits.steelpan;
    return in;
}

// The per-mode pass, one group of values after the other.
void ModalVoice::configureModes (const VoiceSettings& s, const InstrumentProfile& row, const ModeInputs& in,
                                 const Changes& c, bool force) noexcept
{
    // This order is required: coefficients read the frequencies, and gains read the distance to
    // the radiation centre that setFrequencies stores.
    if (c.freqs)
        modes.setFrequencies (in.fb, in.fc);
    if (c.coefs)
        modes.setCoefficients (row, in, force);
    if (c.exc)
        modes.setExcitation (profileTraits (s.profile).strikeCurve, row, in);
    if (c.gains)
        modes.setGains (row, s, in, tables());
    else if (! c.coefs && ! c.exc)
        modes.silenceOutOfBand (in.bandLimit);

    if (c.freqs)
    {
        modes.countModes (in.bandLimit);
        // The selection reads modeCouplable, which setCoefficients writes. It must follow that
        // call, and changesFor sets coefs wherever it sets freqs.
        nonlinear.selectActiveTriples (modes.modeCouplable);
    }
}

// Whether the active triples differ from those the last refresh of their scales saw; keeps them.
bool ModalVoice::activeTriplesMoved() noexcept
{
    // Comparing the counts first also keeps the loop inside the filled part of the stored list.
    // The copy is written only on a difference, so an unchanged list costs one comparison pass.
    bool moved = nonlinear.activeTripleCount != refreshedTripleCount;
    for (int k = 0; k < nonlinear.activeTripleCount && ! moved; ++k)
    {
        const CouplingTriple& a = nonlinear.activeTriples[k];
        const CouplingTriple& b = refreshedTriples[k];
        moved = a.a != b.a || a.b != b.b || a.c != b.c || ! (a.weight == b.weight);
    }
    if (moved)
    {
        refreshedTripleCount = nonlinear.activeTripleCount;
        std::copy (nonlinear.activeTriples, nonlinear.activeTriples + refreshedTripleCount, refreshedTriples);
    }
    return moved;
}

void ModalVoice::configure (const VoiceSettings& s, bool force) noexcept
{
    const InstrumentProfile& row = instrumentProfile (s.profile);
    // full and force differ: a first, unforced configuration recomputes everything but does not
    // make the forced jumps.
    const bool full = force || configured == 0;
    const Changes c = changesFor (s, full);
    const ModeInputs in = modeInputs (s);

    if (c.ratios)
    {
        modes.setRatios (row, s, tables());
        nonlinear.rebuildTriples (s, modes.modeRatio, full, sharedTriples);
    }
    if (c.pan)
        modes.setPans (row, s.stereoSpread, tables());

    // Voice-level values.
    decayRate = dsp::ln1000 / clamp (s.decaySec, 0.15, 35.0);
    // Flat at 0.55 for low notes, then proportional to frequency and capped at 4.2 from about 1099
    // Hz; 440 Hz gives about 1.68.
    pitchScale = frequency < 143.8943 ? 0.55 : std::min (frequency * 0.003822250082178377, 4.2); // 0.55 / 143.8943 but for the last bit
    pitchScaleInv = 1.0 / pitchScale;
    if (full)
    {
        // The pitch factor of a full configuration becomes the reference, and later shifts are
        // ratios to it. A voice started unshifted and then moved up 12 semitones gets a target of
        // 2, which pitchRatio approaches in the glide.
        pitchReference = in.P;
        pitchRatio = pitchRatioTarget = 1.0;
    }
    else if (c.freqs)
    {
        pitchRatioTarget = in.P / pitchReference;
    }
    // Uses the current ratio, not the target, and so must come after the reset above.
    followPitch();
    registerGain = 1.0 + 1.45 * in.r;

    if (c.loop)
        configureModes (s, row, in, c, force);

    // The nonlinear path, the effects and the release.
    const double bloomBefore = nonlinear.bloomAmount, curvatureBefore = nonlinear.curvatureAmount;
    nonlinear.setAmounts (s, in.r, profileTraits (s.profile).quadBloom);
    // Kept as a statement of its own: inside the next expression, a true full would short-circuit
    // the call and leave the stored list outdated.
    const bool listMoved = (full || c.freqs) && activeTriplesMoved(); // keeps the copy of the list current
    const bool triplesMoved = full || listMoved || ! (nonlinear.bloomAmount == bloomBefore)
                           || ! (nonlinear.curvatureAmount == curvatureBefore);
    shimmer.amount = s.crashShimmer;
    malletHardness = s.malletHardness;
    chaosOrbit.chaosAmount = clamp (s.modalChaos, 0.0, 1.0);
    chaosOrbit.orbitAmount = clamp (s.modalOrbit, 0.0, 1.0);
    freezeAmount = freezeReleased ? 0.0 : clamp (s.modalFreeze, 0.0, 1.0);

    // Called unconditionally because it also sets the depth; its result matters only for an
    // unforced update of a configured voice.
    const bool fmMoved = fm.setDepth (s.modalFmDepth, force);
    if (force)
        glidePending = 0;
    else if (c.glide || (! full && fmMoved))
        glidePending = 1;
    // A ringing voice whose mode frequencies move; a first configuration starts from rest.
    pitchMoving = full ? 0 : (c.freqs ? 1 : pitchMoving);
    fm.setRatio (s.modalFmRatio, in.fb, sampleRate);

    envelope.setRelease (s.releaseSec, sampleRate);

    stringMixTarget = clamp (s.stringMix, 0.0, 1.0);
    if (force)
        stringMixLevel = stringMixTarget;
    stringShellCouple = clamp (s.stringShellCouple, 0.0, 1.0);

    // The string's loop for the base frequency.
    if (stringMixTarget > 1e-4 || string.active != 0)
        configureString (s, in.fb, force);

    appliedSettings = s;
    configured = 1;
    // Must follow the mode pass, because the caches combine the excitation weights with the
    // resonator denominators.
    modes.refreshStepCaches (pitchRatio, force);
    glideFloor = -1.0; // the targets may have moved: the next glide step measures again
    if (triplesMoved)
        nonlinear.refreshTripleScales();
}

} // namespace vesk
