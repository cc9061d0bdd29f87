/*
 * Starts the notes of one voice and returns it to idle. strike decides between a full start, which
 * clears the motion, and a soft one, which adds to what still rings; it then tunes the note, draws
 * the variations, arms the parts and configures the voice. startSympathetic goes the same way
 * without a mallet blow or random variation. The order matters, since later steps read the level,
 * register and trim set by earlier ones. Variations come from two generators, the voice's and the
 * mallet's, so extra draws from either change the strikes that follow.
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
} // namespace

void ModalVoice::prepare (double engineSampleRate, std::uint32_t seed) noexcept
{
    sampleRate = engineSampleRate;
    // Resonators and mallet take two steps per output sample: 48000 Hz gives 96000 steps a second.
    subStepRate = 2.0 * engineSampleRate;
    subStepPeriod = 1.0 / (2.0 * engineSampleRate);
    mallet.rate = 2.0 * engineSampleRate;
    mallet.period = 0.5 / engineSampleRate;
    string.sampleRate = engineSampleRate;
    clearToIdle();
    // Both generators start from the same seed and then advance separately. A zero seed is
    // replaced by a fixed nonzero value.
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

    // With active at 0 the next strike is a full one, whatever its note.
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
    // Read before active is set below, because the envelope must learn whether the voice was
    // already sounding.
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

// Leaves modes, string, filters and expression running; the note number is already the right one.
void ModalVoice::startSoftStrike (int midiChannel, std::uint64_t stamp) noexcept
{
    channel = midiChannel;
    startStamp = stamp;
    held = 1;
    released = 0;
    // Takes the seconds since the last strike, so it must come before the counter is reset: 24000
    // samples at 48000 Hz give 0.5.
    envelope.startSoft (samplesSinceStrike / std::max (sampleRate, 8000.0));
    samplesSinceStrike = 0;
}

// The register, the level trim and the frequency of the note, with the humanize's few cents.
void ModalVoice::tuneNote (const VoiceSettings& s, double tableFrequency) noexcept
{
    // The register is 0 up to note 55 and 1 from note 84. Note 69 gives 14 / 29 = 0.48 and a trim
    // of about 0.00082.
    const double r = clamp ((note - 55) / 29.0, 0.0, 1.0);
    noteRegister = r;
    levelTrim = 0.00105 - 0.00047 * r;

    const double cents = 1.5 * s.humanize * dsp::bipolar (noiseSeed);
    // A table frequency of -1 falls through to equal temperament, where note 60 without humanize
    // gives 261.63 Hz. Both branches apply the same cents, one in octaves, the other in semitones.
    const double f = tableFrequency > 1.0 ? clamp (tableFrequency * std::pow (2.0, cents / 1200.0), 8.0, 18000.0)
                                          : 440.0 * std::pow (2.0, (note - 69 + 0.01 * cents) / 12.0);
    frequency = f;
    omega = dsp::twoPi * f;
    // The mass falls as the note rises: about 0.018 at 261.63 Hz, held at 0.065 below some 72 Hz
    // and at 0.004 above some 1177 Hz.
    surfaceMass = clamp (29.592 / dsp::twoPi / f, 0.004, 0.065);
}

// The humanize's per-strike output level and per-mode drive gains; doublet members move apart.
void ModalVoice::drawModeVariation (const VoiceSettings& s) noexcept
{
    const double hz = clamp (s.humanize, 0.0, 1.0);
    outputLevel = clamp (1.0 + 0.16 * hz * dsp::bipolar (noiseSeed), 0.84, 1.22);

    const InstrumentProfile& row = instrumentProfile (s.profile);
    // Drawn once for all modes, so that opposite signs move opposite ways: at humanize 1 a value
    // of 0.5 scales one doublet member by 1.07 and the other by 0.93.
    const double common = dsp::bipolar (noiseSeed);
    for (int i = 0; i < kNumModes; ++i)
    {
        // The three lowest modes vary by 2.2 percent at most before the doublet shift, the others
        // by 13.5.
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
    // A full reverse swell leaves the mallet 15 percent of its approach speed.
    const double approach = rs > 0.01 ? p * (1.0 - 0.85 * rs) : p;
    // All four are drawn even without humanize, so the setting does not shift the generator's
    // sequence. arm uses three of them again: u1 moves both strike position and contact damping,
    // u2 phase and ping pitch, u4 hardness and stiffness.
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
    // Soft only if this very note still sounds and is not fading out; the channel counts only when
    // matchChannel asks for it.
    const bool soft = active != 0 && note == midiNote && (! matchChannel || midiChannel == channel) && envelope.fading == 0;
    freezeReleased = 0;
    if (soft)
        startSoftStrike (midiChannel, stamp);
    else
        startFullStrike (midiNote, midiChannel, stamp, s);

    // Note values and the per-strike variations, from the voice's generator.
    tuneNote (s, tableFrequency);
    // A soft strike meets the ringing surface where it is now, a full one has just cleared the
    // modes and meets it at 0. This needs the trim from tuneNote and the pitch ratio from before
    // configure.
    const double surfaceNow = soft ? levelTrim * modes.enabledSurface() / pitchRatio : 0.0;

#ifdef VESK_PERTURBED_ROUNDING
    // Measurement builds only: one ulp on the strike's level, a rounding-level change at the start
    // of the signal chain, to sort the patches by how far such a change grows.
    const double p = std::nextafter (std::pow (std::min (std::max (velocity, 0.01), 1.0), 0.32 + 0.88 * s.velocitySens), 2.0);
#else
    // The exponent runs from 0.32 to 1.2 with the sensitivity: velocity 0.5 gives 0.80 at
    // sensitivity 0 and 0.44 at 1. The floor of 0.01 keeps the quietest strike above zero.
    const double p = std::pow (std::min (std::max (velocity, 0.01), 1.0), 0.32 + 0.88 * s.velocitySens);
#endif
    strikeLevel = clamp (p, 0.0, 1.2);
    strikeLevelPow = std::pow (strikeLevel, 2.4);
    drawModeVariation (s);

    const double hz = clamp (s.humanize, 0.0, 1.0);
    nonlinear.armSag (s.pitchGlide, strikeLevel, noteRegister, subStepRate);
    const ProfileTraits& traits = profileTraits (s.profile);
    chaosOrbit.orbitDepth = traits.orbitDepth + traits.orbitDepthHumanize * hz;
    // A soft strike keeps the orbit that is already running.
    if (! soft)
        chaosOrbit.seedOrbit (noiseSeed, sampleRate);

    // Levels: a fresh strike is the last candidate for stealing.
    smoothedLevel = std::max (1.0, smoothedLevel);
    // Wakes the coupling, which startSympathetic leaves dormant.
    nonlinear.ramp = 1.0;
    nonlinear.dormant = 0;
    modalLevel = std::max (1.0, modalLevel);

    armMallet (s, p, surfaceNow);
    // The swell gets the full level p; only the mallet's approach was reduced for it.
    swell.arm (clamp (s.reverseSwell, 0.0, 1.0), p, subStepRate);

    // A full strike starts from the exact values; a soft one glides.
    configure (s, ! soft);
    // The energy depends on the coupling values, so its root is taken after configure. A soft
    // strike keeps the running value.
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
    // Released from the start, so no note-off is needed to let it end.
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
    // The mallet's own clear leaves the click alone. With the phase below 1, isSilent needs this
    // level at zero.
    mallet.clickLevel = 0.0;
    mallet.clickPhase = 0.0;
    mallet.pingLevel = 0.0;
    mallet.pingPhase = 0.0;

    // A steal score of zero, at the other end from the 1 or more of a fresh strike.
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
    // Neutral gains and a fixed orbit take the place of a strike's random draws.
    std::fill (std::begin (modes.modeDriveGain), std::end (modes.modeDriveGain), 1.0);
    chaosOrbit.fixedOrbit (sampleRate);

    // The same tuning rule as tuneNote, without the humanize's cents: note 57 in equal temperament
    // gives 220 Hz.
    const double f = tableFrequency > 1.0 ? clamp (tableFrequency, 8.0, 18000.0)
                                          : 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    frequency = f;
    omega = dsp::twoPi * f;
    surfaceMass = clamp (29.592 / omega, 0.004, 0.065);

    // Forced, so nothing glides over from the voice's last note; the energy root below then
    // matches the new coupling values.
    configure (s, true);
    nonlinear.aux = std::sqrt (2.0 * modalEnergy (modes.displacement));
}

} // namespace vesk
