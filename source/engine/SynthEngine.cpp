/*
 * Sets up, clears and reconfigures the synth engine, and takes in patches, tunings and MIDI
 * expression between frames. A new patch is only copied and flagged; the next rendered frame sees
 * the flag and spreads the copy to the voices and shared units. A new tuning choice acts at once,
 * on the active table and the taraf strings. Expression events write targets into the voices they
 * concern and raise a shared flag, while note-offs under the pedal are remembered per voice until
 * it lifts. Rendering stays silent until a prepare has succeeded.
 */
#include "engine/SynthEngine.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vesk
{

namespace
{
// These channels carry per-note expression under MPE; channel 1 takes the whole-instrument path.
// The range also keeps channel - 1 within 1..15, inside the 16-entry channel arrays.
bool isMemberChannel (int channel) noexcept
{
    return channel >= 2 && channel <= 16;
}
} // namespace

SynthEngine::SynthEngine()
{
    // The first note start or patch frame takes this table over.
    tuning.published.publish ({ tuning.active, tuning.wanted, {} });
    for (auto& voice : voices)
    {
        // The pointers lead into this same engine, so they hold only while it stays at its
        // address; the deleted copy operations keep it there.
        voice.sharedTables = &modeTables;
        voice.sharedTriples = &tripleLists;
    }
}

SynthEngine::~SynthEngine() = default;

void SynthEngine::sizeLines()
{
    const double r = sampleRate;
    std::uint32_t seed = 0x9e3779b9u;

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        voice.string.prepare (r);
        voice.prepare (r, seed);
        // Unsigned arithmetic wraps modulo 2^32 here, and the odd step moves the seed to a new
        // value for the next voice.
        seed -= 0x61c8864fu;
    }
    voiceCoupling.clear();

    shell.prepare (r);
    shellUpdated[0] = ModeTables::unset; // prepare left the shell at its own start values
    taraf.prepare (r, tuning, patch.tuningRoot, patch.decaySec);

    stringBus.prepare (r);

    body.prepare (r);
    granular.prepare (r);
    saturation.prepare (r);
    delay.prepare (r);

    reverb.prepare (r);
}

void SynthEngine::prepare (double newSampleRate) noexcept
{
    // Goes down before any line is touched, so the early return below leaves it at 0 and
    // renderFrame gives silence instead of running half-sized lines.
    prepared = 0;
    // The finite test is needed because std::max (NaN, 8000.0) returns NaN. A rate of 4000 becomes
    // 8000, as do NaN and infinity.
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 8000.0) : 8000.0;

    try
    {
        sizeLines();
    }
    catch (const std::bad_alloc&)
    {
        return;
    }

    roomTone.prepare (sampleRate);
    // Set before clearFrameState, whose clearModulation carries the bank's rate and period across
    // its wipe.
    modulation.sampleRate = sampleRate;
    modulation.samplePeriod = 1.0 / sampleRate;
    clearFrameState();

    noteCounter = 0;
    displayCounter = 0;
    // Makes the next frame run takeOverPatch, which configures the freshly prepared units from the
    // patch copy.
    patchChanged = 1;
    prepared = 1;
}

void SynthEngine::reset() noexcept
{
    // Lines only exist once prepared; before that there is nothing in them to clear.
    const bool lines = prepared != 0;

    for (auto& voice : voices)
    {
        if (lines)
            voice.string.reset();
        voice.clearToIdle();
    }

    voiceCoupling.clear();
    std::fill (std::begin (releaseDeferred), std::end (releaseDeferred), std::uint8_t { 0 });
    sustainDown = 0;

    shell.reset();
    if (lines)
        taraf.reset();

    stringBus.clearFilters();
    laneStep = -1;

    body.reset();
    if (lines)
        granular.reset();
    saturation.reset();
    if (lines)
    {
        delay.reset();
        reverb.reset();
    }

    clearFrameState();
    // A strike still counting down would otherwise sound after the reset.
    strikeDelay = 0;
    strikeHoldOff = 0;
    // The modulation bank is back at its defaults, so effect targets computed from the old offsets
    // are stale.
    updateEffectSettings();
}

// What prepare and reset clear alike once the lines and stages are at rest: the room tone, the
// modulation and expression, the output stages, the pans, the frame's carried values and the
// silence watch.
void SynthEngine::clearFrameState() noexcept
{
    roomTone.clear();
    clearModulation();
    clearOutputStage();
    computePans();
    carry.shellFeedback = 0.0;
    silence.restart (sampleRate);
}

void SynthEngine::clearModulation() noexcept
{
    const auto rate = modulation.sampleRate;
    const auto period = modulation.samplePeriod;
    // The random state outlives the wipe, so the sequence goes on from where it was rather than
    // starting over at each reset.
    const auto state = modulation.randomState;
    modulation = ModulationBank {};
    modulation.sampleRate = rate;
    modulation.samplePeriod = period;
    modulation.randomState = state;
    modulation.randomHeld = modulation.randomValue = dsp::bipolar (modulation.randomState);

    pitchBend = smoothBend = smoothModWheel = 0.0;
    channelPressure = smoothPressure = smoothSlide = 0.0;
    expressionActive = 0;
    std::fill (std::begin (channelBend), std::end (channelBend), 0.0);
    std::fill (std::begin (channelSlide), std::end (channelSlide), 0.0);
}

void SynthEngine::clearOutputStage() noexcept
{
    const double r = sampleRate;
    output.prepare (r, patch.outputGainDb, patch.dryWet);
    folder.prepare (r, patch.wavefold);
    carry.grainInjectValue = 0.0;
    carry.shellMixCurrent = patch.shellMix;
    carry.smoothing = dsp::onePole (1.0 / 0.006, r);
    carry.grainSounding = 0;
}

// Pitch classes on a circle in circle-of-fifths order, 30 degrees apart.
void SynthEngine::computePans() noexcept
{
    const double s = 0.36 * patch.stereoSpread;
    for (int pc = 0; pc < 12; ++pc)
    {
        // C has q = 0 and equal gains. A, pitch class 9, has q = sin (10.5 pi) = 1, so at a
        // stereoSpread of 1 its angles are 0.64 and 1.36 times panQuarterTurn.
        const double q = std::sin ((double) pc * 7.0 * dsp::pi / 6.0);
        panLeft[pc] = std::cos ((1.0 - s * q) * dsp::panQuarterTurn);
        panRight[pc] = std::cos ((1.0 + s * q) * dsp::panQuarterTurn);
    }
}

void SynthEngine::applyPatch (const PatchValues& next) noexcept
{
    // An unchanged patch leaves patchChanged alone, which spares the next frame a full take-over.
    if (patchesMatch (patch, next))
        return;
    takeFiniteFields (patch, next);
    patchChanged = 1;
}

bool SynthEngine::takeOverTuning() noexcept
{
    // takeNewest stands first so that it runs on each call; behind the comparison, a changed
    // choice would skip it and leave an older publication current.
    if (! tuning.published.takeNewest() && tuning.activeChoice == tuning.wanted)
        return false;

    const auto& newest = tuning.published.current();
    // A table published for the wanted choice is copied as it is. Otherwise the publication was
    // built for another choice, and the table is made here from its sources.
    if (newest.choice == tuning.wanted)
        tuning.active = newest.table;
    else
        buildChosenTuning (tuning.active, newest.sources, tuning.wanted);
    tuning.activeChoice = tuning.wanted;
    return true;
}

void SynthEngine::chooseTuning (const TuningChoice& choice) noexcept
{
    if (choice == tuning.wanted)
        return;
    tuning.wanted = choice;
    if (takeOverTuning())
        retuneTaraf();
}

void SynthEngine::retuneTaraf() noexcept
{
    // The string bus is told the root and decay because takeOverPatch later asks it, through
    // retuneWanted, whether the taraf needs tuning again.
    stringBus.recordTuning (patch.tuningRoot, patch.decaySec);
    taraf.tuneToScale (tuning, patch.tuningRoot, patch.decaySec);
}

void SynthEngine::retuneTarafToActiveTable() noexcept
{
    taraf.tuneToScale (tuning, patch.tuningRoot, patch.decaySec);
}

void SynthEngine::takeOverPatch() noexcept
{
    patchChanged = 0;
    // gainFromDb (outputGainDb - 9.5) as exp (db / 20 x ln 10), which differs from it in the last
    // bit; the take-over has always spelled it so.
    output.setGainTarget (std::exp ((patch.outputGainDb - 9.5) * 0.05 * 2.302585092994046));

    activeVoice = patch.voice();

    // With no voice active the smoothed mixes and the folder jump to the patch's values; otherwise
    // they are left to glide, so a sounding note hears no step.
    const bool snap = activeVoiceCount() == 0;
    if (snap)
    {
        output.snap (patch.dryWet);
        carry.shellMixCurrent = patch.shellMix;
        folder.snap (patch.wavefold);
    }

    computePans();

    for (auto& voice : voices)
        if (voice.active)
            voice.configure (patch.voice(), false);

    // The same values give the same coefficients; the shell's rate only changes in prepare.
    const double shellInputs[5] = { patch.shellSize, patch.decaySec, patch.hfDamping, patch.resDensity, shell.sampleRate };
    if (! std::equal (std::begin (shellInputs), std::end (shellInputs), std::begin (shellUpdated)))
    {
        shell.update (patch.shellSize, patch.decaySec, patch.hfDamping, patch.resDensity);
        std::copy (std::begin (shellInputs), std::end (shellInputs), shellUpdated);
    }

    // When takeOverTuning returns true, retuneWanted is not asked, but retuneTaraf records the
    // root and decay in either case.
    if (takeOverTuning() || stringBus.retuneWanted (patch.tuningRoot, patch.decaySec))
        retuneTaraf();

    body.update (snap, patch.cavityFreq, patch.bodyAir, patch.radiationSheen, profileTraits (patch.profile).bodySwirlHz,
                 patch.stereoSpread, dsp::clamp (patch.subBody, 0.0, 1.0));
    updateEffectSettings();
}

void SynthEngine::noteOff (int note, int channel) noexcept
{
    const bool mpe = patch.mpeEnabled != 0;
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        if (! voice.active || voice.note != note || ! voice.held || (mpe && voice.channel != channel))
            continue;

        if (sustainDown)
        {
            // held stays 1, so a voice kept only by the pedal still follows channel pressure and
            // slide outside MPE.
            releaseDeferred[v] = 1;
        }
        else
        {
            voice.held = 0;
            voice.released = 1;
        }
    }
}

void SynthEngine::setSustain (bool down) noexcept
{
    const std::uint8_t state = down ? 1 : 0;
    if (state == sustainDown)
        return;

    sustainDown = state;
    if (down)
        return;

    for (int v = 0; v < numVoices; ++v)
    {
        // Only voices whose note-off came while the pedal was down are let go; keys still pressed
        // play on.
        if (! releaseDeferred[v])
            continue;
        releaseDeferred[v] = 0;
        voices[v].held = 0;
        voices[v].released = 1;
    }
}

void SynthEngine::polyPressure (int note, int channel, double pressure) noexcept
{
    const bool mpe = patch.mpeEnabled != 0;
    for (auto& voice : voices)
    {
        // held is not asked for, so a released voice that is still active follows its pressure
        // too.
        if (! voice.active || voice.note != note || (mpe && voice.channel != channel))
            continue;
        voice.expression.pressureTarget = pressure;
        expressionActive = 1;
    }
}

void SynthEngine::channelPressureChange (int channel, double pressure) noexcept
{
    if (patch.mpeEnabled != 0 && isMemberChannel (channel))
    {
        for (auto& voice : voices)
        {
            if (! voice.active || voice.channel != channel)
                continue;
            voice.expression.pressureTarget = pressure;
            expressionActive = 1;
        }
        return;
    }

    channelPressure = pressure;
    // A value near zero raises no flag by itself, yet the loop below still sends it to held
    // voices, so letting go of the pressure reaches them.
    if (pressure > 0.0001)
        expressionActive = 1;
    for (auto& voice : voices)
    {
        if (! voice.active || ! voice.held)
            continue;
        voice.expression.pressureTarget = pressure;
        expressionActive = 1;
    }
}

void SynthEngine::pitchWheel (int channel, double bend) noexcept
{
    // pitchBend keeps the raw wheel value, while channelBend holds semitones.
    if (patch.mpeEnabled == 0 || ! isMemberChannel (channel))
    {
        pitchBend = bend;
        return;
    }

    // A range of 48 and a bend of 0.5 give 24 semitones; a range of 0 counts as 1. The clamp on
    // bendTarget below acts only if bend lies outside -1..1.
    const double semitones = dsp::clamp (patch.mpeBendRange, 1.0, 48.0) * bend;
    channelBend[channel - 1] = semitones;
    for (auto& voice : voices)
    {
        if (! voice.active || voice.channel != channel)
            continue;
        voice.expression.bendTarget = dsp::clamp (semitones, -48.0, 48.0);
        expressionActive = 1;
    }
}

void SynthEngine::slideChange (int channel, double value) noexcept
{
    const bool perChannel = patch.mpeEnabled != 0 && isMemberChannel (channel);
    if (perChannel)
        channelSlide[channel - 1] = value;

    for (auto& voice : voices)
    {
        // Under MPE a member channel reaches its own voices, held or not; otherwise the value goes
        // to held voices on all channels.
        if (! voice.active || (perChannel ? voice.channel != channel : ! voice.held))
            continue;
        voice.expression.slideTarget = value;
        expressionActive = 1;
    }
}

void SynthEngine::releaseAllVoices() noexcept
{
    for (auto& voice : voices)
    {
        voice.held = 0;
        voice.released = 1;
        voice.releaseFromFreeze();
    }
    sustainDown = 0;
    // A flag left behind would release a later note on that voice at the next pedal lift, even
    // with its key still down.
    std::fill (std::begin (releaseDeferred), std::end (releaseDeferred), std::uint8_t { 0 });
}

} // namespace vesk
