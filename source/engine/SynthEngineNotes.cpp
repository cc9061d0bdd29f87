/*
 * Starts voices for played notes, for a delayed quiet strike of the hand and for sympathetic
 * partners. A played note first takes over pending patch and tuning changes, then picks a slot,
 * strikes it and inherits channel expression before it may arm the extra strike and start its
 * partners. Only played notes steal sounding voices; the other two kinds need a free slot and
 * otherwise stay silent. All three draw on one voice pool and one note counter.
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

// Semitone intervals of the hand-noise strike.
constexpr int extraStrikeIntervals[8] = { -12, -7, -5, -2, 2, 5, 7, 12 };

double shapedVelocity (double velocity, double curve) noexcept
{
    if (std::abs (curve) <= 1e-4)
        return velocity;
    // Positive curves soften and negative ones lift: velocity 0.5 becomes 0.177 at curve 1 and
    // 0.758 at curve -1.
    const double power = curve < -1.0 ? 0.4 : (curve > 1.0 ? 2.5 : std::exp (curve * 0.9162907318741551)); // 2.5^curve
    return std::pow (clamp (velocity, 0.001, 1.0), power);
}
} // namespace

int SynthEngine::activeVoiceCount() const noexcept
{
    int count = 0;
    for (const auto& voice : voices)
        count += voice.active != 0 ? 1 : 0;
    return count;
}

int SynthEngine::chooseVoice (int note, int channel) const noexcept
{
    const bool mpe = patch.mpeEnabled != 0;
    const bool slow = patch.attackMs > 5.0 || patch.releaseSec > 0.01;
    const int count = activeVoiceCount();

    // Retrigger: a slow envelope keeps a released voice ringing unless voices run short.
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[v];
        if (voice.active && voice.note == note && (! mpe || voice.channel == channel)
            && (! slow || voice.held || count > 9))
            return v;
    }

    for (int v = 0; v < numVoices; ++v)
        if (! voices[v].active)
            return v;

    // Steal the quietest, held voices last; ties go to the lower index.
    double best = 1e30;
    int choice = 0;
    for (int v = 0; v < numVoices; ++v)
    {
        const double score = voices[v].smoothedLevel + (voices[v].held ? 100.0 : 0.0);
        if (score < best)
        {
            best = score;
            choice = v;
        }
    }
    return choice;
}

void SynthEngine::noteOn (int note, int channel, double velocity) noexcept
{
    if (! prepared)
        return;

    // Patch and tuning come first because the slot choice, velocity curve and scale check below
    // read them; they are taken over even when the note is then rejected.
    if (patchChanged)
        takeOverPatch();
    if (takeOverTuning())
        taraf.tuneToScale (tuning, patch.tuningRoot, patch.decaySec);

    if (note < 0 || note > 127 || tuning.active.inScale[note] == 0)
        return;

    const int ch = std::clamp (channel, 1, 16);
    const int v = chooseVoice (note, ch);
    velocity = shapedVelocity (velocity, patch.velCurve);
    modulation.restartEnvelopes (patch);

    const double frequency = tuning.active.isStandard ? -1.0 : tuning.active.frequencies[note];
    releaseDeferred[v] = 0;
    auto& voice = voices[v];
    const bool mpe = patch.mpeEnabled != 0;
    voicesIdle = 0;
    voice.strike (note, activeVoice, ++noteCounter, ch, mpe, velocity, frequency);

    // The channel's current expression carries over to the new note.
    if (mpe && channel > 1)
    {
        // Only targets are set, so the value glides in on control ticks, and expressionActive
        // makes those ticks visit the voice. Channel 1 is left out in MPE mode, and pressure is
        // not carried over there.
        const double b = channelBend[ch - 1];
        if (std::abs (b) > 1e-4)
        {
            voice.expression.bendTarget = clamp (b, -48.0, 48.0);
            expressionActive = 1;
        }
        const double s = channelSlide[ch - 1];
        if (s > 1e-4)
        {
            voice.expression.slideTarget = clamp (s, 0.0, 1.0);
            expressionActive = 1;
        }
    }
    else if (! mpe && channelPressure > 1e-4)
    {
        voice.expression.pressureTarget = clamp (channelPressure, 0.0, 1.0);
        expressionActive = 1;
    }

    armExtraStrike (note, velocity);
    startSympatheticPartners (note);
}

void SynthEngine::armExtraStrike (int note, double velocity) noexcept
{
    const double h = patch.humanNoise;
    if (! (h > 1e-4) || strikeHoldOff != 0 || strikeDelay != 0)
        return;

    const std::uint32_t chance = dsp::xorshift (strikeRandom);
    // The chance grows with h: 0.41 at h = 0.5 and 0.62 at h = 1. A miss leaves both counters at
    // zero, so the next note may try again.
    if ((double) chance * (1.0 / 4294967296.0) >= 0.2 + 0.42 * h)
        return;

    const int interval = extraStrikeIntervals[dsp::xorshift (strikeRandom) >> 29];
    strikeLevel = (0.06 + 0.16 * h) * (0.45 + 0.55 * velocity);
    strikeNote = std::clamp (note + interval, 36, 88);
    // The delay lies between 0.045 and 0.21 s, 2160 to 10080 frames at 48 kHz; the hold-off of
    // 0.38 to 1 s is longer and spaces the strikes.
    strikeDelay = (std::int32_t) ((0.045 + (double) dsp::xorshift (strikeRandom) * (0.165 / 4294967296.0)) * sampleRate);
    strikeHoldOff = (std::int32_t) (sampleRate * (0.38 + (double) dsp::xorshift (strikeRandom) * (0.62 / 4294967296.0)));
}

void SynthEngine::playExtraStrike() noexcept
{
    if (! (patch.humanNoise > 1e-4))
        return;

    int v = 0;
    while (v < numVoices && voices[v].active)
        ++v;
    if (v == numVoices)
        return; // never steals

    // A soft, short, damped touch of the hand.
    VoiceSettings s = patch.voice();
    // The result stays within 0.16 to 0.42 s: a decay of 2 s becomes 0.28, one of 1 s is raised to
    // 0.16 and one of 4 s is capped at 0.42.
    s.decaySec = s.decaySec < 0.16 / 0.14 ? 0.16 : std::min (0.14 * s.decaySec, 0.42);
    s.hfDamping = s.hfDamping < 0.55 - 0.42 ? 0.55 : std::min (s.hfDamping + 0.42, 0.96);
    s.bloomQuad *= 0.18;
    s.nonlinearDrive *= 0.25;
    s.malletHardness = 0.08;
    s.malletMass = 0.22;
    s.strikePos = 0.74;
    s.malletNoise = 0.0;
    s.clapperMetal = 0.0;
    s.reverseSwell = 0.0;
    s.modalFreeze = 0.0;
    s.velocitySens = 0.95;
    s.ratioStretch = s.ratioStretch < -0.59 ? -0.5 : std::min (s.ratioStretch + 0.09, 1.0);

    auto& voice = voices[v];
    voicesIdle = 0;
    voice.strike (strikeNote, s, ++noteCounter, 1, false, clamp (strikeLevel, 0.04, 0.24), -1.0);
    // No key stands behind this voice; left as held, it would be among the last that chooseVoice
    // steals.
    voice.held = 0;
    voice.released = 1;
}

void SynthEngine::startSympatheticPartners (int note) noexcept
{
    const double sympathy = patch.sympathy;
    const double density = patch.resDensity;
    const int count = activeVoiceCount();
    if (sympathy <= 0.25 || density <= 0.22 || count > 14)
        return;

    if (note >= 16 && note <= 84)
        startSympatheticVoice (note + 12);
    if (count > 10)
        return;

    // For note 60, sympathy 0.5 and density 0.6 ask for 72 and 67; raising sympathy to 1.1 adds 79
    // and 48.
    if (density > 0.55 && sympathy > 0.48)
        startSympatheticVoice (note + 7);
    if (sympathy > 1.05 || (density > 0.85 && sympathy > 0.5))
    {
        startSympatheticVoice (note + 19);
        startSympatheticVoice (note - 12);
    }
}

void SynthEngine::startSympatheticVoice (int note) noexcept
{
    if (note < 28 || note > 96 || tuning.active.inScale[note] == 0)
        return;

    int free = -1;
    for (int v = 0; v < numVoices; ++v)
    {
        if (voices[v].active)
        {
            // The scan goes on past the first free slot because a later one may already sound this
            // note, and a pitch is not doubled.
            if (voices[v].note == note)
                return;
        }
        else if (free < 0)
        {
            free = v;
        }
    }
    if (free < 0)
        return;

    const double tableFrequency = tuning.active.isStandard ? -1.0 : tuning.active.frequencies[note];
    voicesIdle = 0;
    voices[free].startSympathetic (note, ++noteCounter, tableFrequency, patch.voice());
}

} // namespace vesk
