#include "engine/voice/ModalVoice.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/InlineMath.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk
{

namespace
{
using dsp::clamp;
} // namespace

void ModalVoice::prepare (double engineSampleRate, std::uint32_t seed) noexcept
{
    sampleRate = engineSampleRate;
    subStepRate = 2.0 * engineSampleRate;
    subStepPeriod = 1.0 / (2.0 * engineSampleRate);
    mallet.rate = 2.0 * engineSampleRate;
    mallet.period = 0.5 / engineSampleRate;
    string.sampleRate = engineSampleRate;
    clearToIdle();
    mallet.exciterSeed = seed != 0 ? seed : 0x9e3779b9u;
    noiseSeed = seed != 0 ? seed : 0xcafebabeu;
}

void ModalVoice::clearToIdle() noexcept
{
    strikeLevel = strikeLevelPow = 0.0;
    highBandLevel = 0.0;
    glidePending = 0;
    glideFloor = -1.0;
    pitchMoving = 0;
    pitchRatio = pitchRatioTarget = pitchReference = 1.0;
    configured = 0;
    modalLevel = 0.0;
    samplesSinceStrike = 0;
    analysisCounter = 0;
    positionJitter = phaseJitter = 0.0;
    smoothedLevel = 0.0;
    freezeReleased = 0;
    std::fill (std::begin (decimatorState), std::end (decimatorState), 0.0);

    modes.clearToIdle();
    nonlinear.clearToIdle (omega);
    envelope.clearToIdle();
    chaosOrbit.clearToIdle();
    fm.clearToIdle();
    shimmer.clearToIdle();
    swell.clearToIdle();
    mallet.clearToIdle();
    string.reset();
    stringMixTarget = stringMixLevel = 0.0;
    stringShellCouple = 0.55;
    exciterFeed = 0.0;
    stringOutLeft = stringOutRight = 0.0;

    active = held = released = 0;
    note = -1;
    channel = 1;
    startStamp = 0;
    expression.clear();
}

//==================================================================================================
// Strike.

void ModalVoice::startFullStrike (int midiNote, int midiChannel, std::uint64_t stamp, const VoiceSettings& s) noexcept
{
    const bool wasActive = active != 0;
    note = midiNote;
    channel = midiChannel;
    startStamp = stamp;
    held = 1;
    released = 0;
    active = 1;
    envelope.startFull (wasActive, s.attackMs, profileTraits (s.profile).minimumAttackMs, sampleRate);

    // Mode and running state.
    modes.clearMotion();
    string.reset();
    exciterFeed = 0.0;
    std::fill (std::begin (decimatorState), std::end (decimatorState), 0.0);
    fm.smoothed[0] = fm.smoothed[1] = fm.smoothed[2] = 0.0;
    fm.phase = 0.0;
    expression.clear();
    highBandLevel = shimmer.level = 0.0;
    samplesSinceStrike = 0;
}

void ModalVoice::startSoftStrike (int midiChannel, std::uint64_t stamp) noexcept
{
    channel = midiChannel;
    startStamp = stamp;
    held = 1;
    released = 0;
    envelope.startSoft (samplesSinceStrike / std::max (sampleRate, 8000.0));
    samplesSinceStrike = 0;
}

// The register, the level trim and the frequency of the note, with the humanize's few cents.
void ModalVoice::tuneNote (const VoiceSettings& s, double tableFrequency) noexcept
{
    const double r = clamp ((note - 55) / 29.0, 0.0, 1.0);
    noteRegister = r;
    levelTrim = 0.00105 - 0.00047 * r;

    const double cents = 1.5 * s.humanize * dsp::bipolar (noiseSeed);
    const double f = tableFrequency > 1.0 ? clamp (tableFrequency * std::pow (2.0, cents / 1200.0), 8.0, 18000.0)
                                          : 440.0 * std::pow (2.0, (note - 69 + 0.01 * cents) / 12.0);
    frequency = f;
    omega = dsp::twoPi * f;
    surfaceMass = clamp (29.592 / dsp::twoPi / f, 0.004, 0.065);
}

// The humanize's per-strike output level and per-mode drive gains; doublet members move apart.
void ModalVoice::drawModeVariation (const VoiceSettings& s) noexcept
{
    const double hz = clamp (s.humanize, 0.0, 1.0);
    outputLevel = clamp (1.0 + 0.16 * hz * dsp::bipolar (noiseSeed), 0.84, 1.22);

    const InstrumentProfile& row = instrumentProfile (s.profile);
    const double common = dsp::bipolar (noiseSeed);
    for (int i = 0; i < kNumModes; ++i)
    {
        const double spread = i <= 2 ? 0.022 : 0.135;
        const double u = dsp::bipolar (noiseSeed);
        modes.modeDriveGain[i] = clamp ((1.0 + hz * spread * u) * (1.0 + row.sign[i] * 0.14 * hz * common), 0.78, 1.32);
    }
}

// Strike speed and hardness with their variations, from the mallet's generator, then the mallet.
void ModalVoice::armMallet (const VoiceSettings& s, double p, double surfaceNow) noexcept
{
    const double hz = clamp (s.humanize, 0.0, 1.0);
    const double rs = clamp (s.reverseSwell, 0.0, 1.0);
    const double approach = rs > 0.01 ? p * (1.0 - 0.85 * rs) : p;
    const double u1 = dsp::bipolar (mallet.exciterSeed);
    const double u2 = dsp::bipolar (mallet.exciterSeed);
    const double u3 = dsp::bipolar (mallet.exciterSeed);
    const double u4 = dsp::bipolar (mallet.exciterSeed);
    positionJitter = 0.14 * hz * u1;
    phaseJitter = 1.15 * hz * u2;
    const double hard = clamp (s.malletHardness + 0.05 * hz * u4, 0.0, 1.0);
    const double v = clamp (approach * (1.0 + 0.045 * hz * u3), 0.02, 1.15);
    mallet.arm ({ hard, v, clamp (s.clapperMetal, 0.0, 1.0), hz, s.malletMass, s.malletNoise, surfaceNow, u1, u2, u4 });
}

void ModalVoice::strike (int midiNote, const VoiceSettings& s, std::uint64_t stamp, int midiChannel, bool matchChannel,
                         double velocity, double tableFrequency) noexcept
{
    const bool soft = active != 0 && note == midiNote && (! matchChannel || midiChannel == channel) && envelope.fading == 0;
    freezeReleased = 0;
    if (soft)
        startSoftStrike (midiChannel, stamp);
    else
        startFullStrike (midiNote, midiChannel, stamp, s);

    // Note values and the per-strike variations, from the voice's generator.
    tuneNote (s, tableFrequency);
    const double surfaceNow = soft ? levelTrim * modes.enabledSurface() / pitchRatio : 0.0;

#ifdef VESK_PERTURBED_ROUNDING
    // Measurement builds only: one ulp on the strike's level, a rounding-level change at the start
    // of the signal chain, to sort the patches by how far such a change grows.
    const double p = std::nextafter (std::pow (std::min (std::max (velocity, 0.01), 1.0), 0.32 + 0.88 * s.velocitySens), 2.0);
#else
    const double p = std::pow (std::min (std::max (velocity, 0.01), 1.0), 0.32 + 0.88 * s.velocitySens);
#endif
    strikeLevel = clamp (p, 0.0, 1.2);
    strikeLevelPow = std::pow (strikeLevel, 2.4);
    drawModeVariation (s);

    const double hz = clamp (s.humanize, 0.0, 1.0);
    nonlinear.armSag (s.pitchGlide, strikeLevel, noteRegister, subStepRate);
    const ProfileTraits& traits = profileTraits (s.profile);
    chaosOrbit.orbitDepth = traits.orbitDepth + traits.orbitDepthHumanize * hz;
    if (! soft)
        chaosOrbit.seedOrbit (noiseSeed, sampleRate);

    // Levels: a fresh strike is the last candidate for stealing.
    smoothedLevel = std::max (1.0, smoothedLevel);
    nonlinear.ramp = 1.0;
    nonlinear.dormant = 0;
    modalLevel = std::max (1.0, modalLevel);

    armMallet (s, p, surfaceNow);
    swell.arm (clamp (s.reverseSwell, 0.0, 1.0), p, subStepRate);

    // A full strike starts from the exact values; a soft one glides.
    configure (s, ! soft);
    if (! soft)
        nonlinear.aux = std::sqrt (2.0 * modalEnergy (modes.displacement));

    // Pluck the string when it is mixed in.
    if (s.stringMix > 1e-4)
    {
        string.pluck (s.strikePos, p);
        // A full strike's forced configuration has already snapped the loop to these values.
        if (soft)
            configureString (s, frequency * pitchFactor (s), true);
    }
}

void ModalVoice::startSympathetic (int midiNote, std::uint64_t stamp, double tableFrequency, const VoiceSettings& s) noexcept
{
    startStamp = stamp;
    note = midiNote;
    channel = 1;
    active = 1;
    held = 0;
    released = 1;
    freezeReleased = 0;

    // What a voice that last ended through its release or mid-strike leaves behind.
    envelope.startSympathetic();
    swell.clearToIdle();
    if (string.active)
        string.reset(); // the last note's string still rings; the partner starts at rest
    expression.clear();
    modes.clearMotion();
    mallet.clearToIdle();
    mallet.clickLevel = 0.0;
    mallet.clickPhase = 0.0;
    mallet.pingLevel = 0.0;
    mallet.pingPhase = 0.0;

    smoothedLevel = 0.0;
    modalLevel = 0.0;
    samplesSinceStrike = 0;
    highBandLevel = 0.0;
    shimmer.level = 0.0;
    nonlinear.pitchSag = 0.0;
    nonlinear.dormant = 1;
    nonlinear.ramp = 0.0;

    const double r = clamp ((midiNote - 55) / 29.0, 0.0, 1.0);
    noteRegister = r;
    levelTrim = 0.00105 - 0.00047 * r;
    strikeLevel = 0.25;
    strikeLevelPow = 0.03589682359365735; // 0.25^2.4
    std::fill (std::begin (modes.modeDriveGain), std::end (modes.modeDriveGain), 1.0);
    chaosOrbit.fixedOrbit (sampleRate);

    const double f = tableFrequency > 1.0 ? clamp (tableFrequency, 8.0, 18000.0)
                                          : 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    frequency = f;
    omega = dsp::twoPi * f;
    surfaceMass = clamp (29.592 / omega, 0.004, 0.065);

    configure (s, true);
    nonlinear.aux = std::sqrt (2.0 * modalEnergy (modes.displacement));
}

//==================================================================================================
// Output sample.

// The current values glide toward the targets after a patch change, and snap once close: once the
// sum of their distances from the targets, taken before the step, is below 1e-6. That sum is taken
// only when a lower bound of it, carried from the last one, no longer shows it above 1e-6: each
// distance shrinks by the glide's factor but for the step's rounding, bounded by glideSlack.
// While the mode frequencies move, each mode's energy is carried across the step.
VESK_HOT_INLINE void ModalVoice::glideToTargets() noexcept
{
    constexpr double k = 0.0055;
    constexpr double end = 1e-6;
    bool done = false;
    if (! (glideFloor >= end * (1.0 + 1e-9)))
    {
        const double distance = modes.glideDistance();
        done = std::max (std::abs (fm.depthTarget - fm.depth), distance) < end;
        // The sum's own rounding is below 1e-13 of it; the slack bounds the rounding of the five
        // values' glide steps (a few units in the last place of each value and target).
        glideFloor = distance * (1.0 - 1e-12);
        glideSlack = 1e-15 * modes.glideMagnitude();
    }
    glideFloor = glideFloor * ((1.0 - k) * (1.0 - 1e-12)) - glideSlack;

    dsp::glide (fm.depth, fm.depthTarget, k);
    if (done)
    {
        modes.snapGains();
        fm.depth = fm.depthTarget;
        glidePending = 0;
    }
    else
    {
        modes.glideGains (k);
    }

    if (! pitchMoving)
    {
        modes.glideFeedback (k, done);
        return;
    }

    // The ratio glides as the squared frequency of a low mode does under the glide of its b1.
    const double before = pitchRatio;
    if (glidePending)
    {
        const double squared = before * before;
        pitchRatio = std::sqrt (squared + k * (pitchRatioTarget * pitchRatioTarget - squared));
    }
    else
    {
        pitchRatio = pitchRatioTarget;
    }
    const double ratio = pitchRatio / before;
    modes.glideFeedbackCarrying (k, done, ratio);
    if (pitchRatio != before)
    {
        // Otherwise ratio is 1 and what follows the pitch stays as it is.
        nonlinear.aux *= ratio;
        followPitch();
        modes.refreshDrives (pitchRatio);
    }
    pitchMoving = glidePending;
}

// The string, excited by the mallet and the input and driven by the shell, in place of part of
// the modes' output; it also feeds the shell.
VESK_HOT_INLINE void ModalVoice::blendString (const VoiceSettings& settings, double* out, double& lowSend, double& highSend,
                              double g, double centre, double externalExcitation, double couplingInput,
                              double bowAmount) noexcept
{
    dsp::glide (stringMixLevel, stringMixTarget, 0.008);
    if (! (stringMixLevel > 1e-4 || string.active != 0))
    {
        stringOutLeft = stringOutRight = 0.0;
        return;
    }

    double sl = 0.0, sr = 0.0, shell = 0.0;
    string.process (0.45 * externalExcitation + 0.5 * exciterFeed,
                    0.28 * stringShellCouple * dsp::inlineTanh (0.8 * (centre + couplingInput)), bowAmount,
                    settings.stereoSpread, sl, sr, shell);
    const double M = stringMixLevel;
    for (int k = 0; k < 3; ++k)
        out[k] *= 1.0 - 0.88 * M;
    stringOutLeft = 1.35 * M * g * sl;
    stringOutRight = 1.35 * M * g * sr;
    lowSend += 0.24 * stringShellCouple * M * g * shell;
    highSend += 0.16 * stringShellCouple * M * g * shell;
}

// The levels the steal score, the shimmer and the nonlinear gating follow; a runaway auxiliary
// variable is re-anchored.
VESK_HOT_INLINE void ModalVoice::analyse() noexcept
{
    const ModeBank::Energies e = modes.analyse (velocityScale);
    if (! (std::abs (nonlinear.aux) <= 12.0 * std::sqrt (8.0 * stiffnessOmega * stiffnessOmega)))
        nonlinear.aux = std::sqrt (2.0 * modalEnergy (modes.displacement));

    smoothedLevel = 0.85 * smoothedLevel + 0.15 * e.total;
    highBandLevel = 0.72 * highBandLevel + 0.28 * e.high;
    modalLevel = std::max (0.992 * modalLevel, e.low);
}

VESK_HOT_CLONES void ModalVoice::renderSample (const VoiceSettings& settings, double& centre, double& left, double& right,
                               double& lowShellSend, double& highShellSend, double externalExcitation,
                               double couplingInput) noexcept
{
    if (active == 0)
    {
        centre = left = right = lowShellSend = highShellSend = 0.0;
        return;
    }

    if (samplesSinceStrike < std::numeric_limits<std::int32_t>::max())
        ++samplesSinceStrike;

    if (! envelope.advance (released != 0, sampleRate))
    {
        active = 0;
        centre = left = right = lowShellSend = highShellSend = 0.0;
        return;
    }

    if (glidePending)
        glideToTargets();
    chaosOrbit.advance (noiseSeed, subStepPeriod);

    // Two sub-steps, decimated back to the output rate.
    exciterFeed = 0.0;
    const double bowAmount = settings.bowDrive * envelope.bowLevel;
    double lowTaps = 0.0, highTaps = 0.0;
    for (int sub = 0; sub < 2; ++sub)
    {
        double tap[3], lowOut, highOut;
        stepResonators (sub == 0, externalExcitation, couplingInput, bowAmount, tap[0], tap[1], tap[2], lowOut, highOut);
        for (int ch = 0; ch < 3; ++ch)
        {
            double& y1 = decimatorState[2 * ch];
            double& y2 = decimatorState[2 * ch + 1];
            y1 += 0.86 * (tap[ch] - y1);
            y2 += 0.86 * (y1 - y2);
        }
        lowTaps += lowOut;
        highTaps += highOut;
    }
    const double C = decimatorState[1], L = decimatorState[3], R = decimatorState[5];

    // Voice gain, modal frequency modulation and the tail of a cut-off note.
    const double g = envelope.gain();
    double out[3] = { C * g, L * g, R * g };
    fm.process (out, modes.displacement);
    envelope.declick (out);

    // Shell sends, and the string.
    double lowSend = 0.5 * g * lowTaps;
    double highSend = 0.5 * g * highTaps;
    blendString (settings, out, lowSend, highSend, g, C, externalExcitation, couplingInput, bowAmount);

    // Mode analysis every eighth sample. A non-finite state ends the voice at once.
    analysisCounter = dsp::nextCount (analysisCounter);
    if (analysisCounter % 8 == 0)
    {
        analyse();
        if (! std::isfinite (smoothedLevel) || ! std::isfinite (nonlinear.aux)
            || ! std::isfinite (out[0] + out[1] + out[2] + lowSend + highSend))
        {
            const int keptNote = note; // the caller reads the pitch class after the call
            clearToIdle();
            note = keptNote;
            centre = left = right = lowShellSend = highShellSend = 0.0;
            return;
        }
    }

    shimmer.process (out, highBandLevel, envelope.fadeGain, noiseSeed);

    // Silence test.
    const bool sounding = held || ! mallet.isIdle() || string.active != 0 || freezeAmount >= 0.05 || swell.running()
                       || smoothedLevel >= 1e-9 || std::abs (externalExcitation) >= 1e-7 || std::abs (couplingInput) >= 1e-6;
    if (! sounding)
        envelope.fading = 1;

    centre = out[0];
    left = out[1];
    right = out[2];
    lowShellSend = lowSend;
    highShellSend = highSend;
}

} // namespace vesk
