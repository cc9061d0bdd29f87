#include "engine/SynthEngine.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vesk
{

namespace
{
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
        voiceCoupling[v] = 0.0;
        seed -= 0x61c8864fu;
    }

    shell.prepare (r);
    shellUpdated[0] = ModeTables::unset; // prepare left the shell at its own start values
    taraf.prepare (r, tuning, patch.tuningRoot, patch.decaySec);

    stringBus.sampleRate = r;
    stringBus.highPass = SvfCoefficients::of (std::tan (dsp::twoPi * 14.0 / r), 1.41421356474619); // about sqrt 2
    stringBus.bandLeft = SvfCoefficients::of (std::tan (dsp::pi * std::min (0.42 * r, 4800.0) / r), 1.0 / 1.9);
    stringBus.bandRight = SvfCoefficients::of (std::tan (dsp::pi * std::min (0.42 * r, 4872.0) / r), 1.0 / 1.9);
    stringBus.clearFilters();

    body.prepare (r);
    granular.prepare (r);
    saturation.prepare (r);
    delay.prepare (r);

    reverb.prepare (r);
}

void SynthEngine::prepare (double newSampleRate) noexcept
{
    prepared = 0;
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 8000.0) : 8000.0;

    try
    {
        sizeLines();
    }
    catch (const std::bad_alloc&)
    {
        return;
    }

    roomTone.sampleRate = sampleRate;
    roomTone.samplePeriod = 1.0 / sampleRate;
    std::fill (std::begin (roomTone.left), std::end (roomTone.left), 0.0);
    std::fill (std::begin (roomTone.right), std::end (roomTone.right), 0.0);
    roomTone.phase = 0.0;

    modulation.sampleRate = sampleRate;
    modulation.samplePeriod = 1.0 / sampleRate;
    clearModulation();
    clearOutputStage();
    computePans();

    output.shellFeedback = 0.0;
    noteCounter = 0;
    displayCounter = 0;
    restartSilenceWatch();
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

    std::fill (std::begin (voiceCoupling), std::end (voiceCoupling), 0.0);
    std::fill (std::begin (releaseDeferred), std::end (releaseDeferred), std::uint8_t { 0 });
    sustainDown = 0;

    shell.reset();
    if (lines)
        taraf.reset();

    stringBus.clearFilters();
    stringBus.displayStep = -1;

    body.reset();
    if (lines)
        granular.reset();
    saturation.reset();
    if (lines)
    {
        delay.reset();
        reverb.reset();
    }

    std::fill (std::begin (roomTone.left), std::end (roomTone.left), 0.0);
    std::fill (std::begin (roomTone.right), std::end (roomTone.right), 0.0);
    roomTone.phase = 0.0;

    clearModulation();
    clearOutputStage();
    computePans();

    output.shellFeedback = 0.0;
    strikeDelay = 0;
    strikeHoldOff = 0;
    restartSilenceWatch();
    updateEffectSettings();
}

void SynthEngine::clearModulation() noexcept
{
    const auto rate = modulation.sampleRate;
    const auto period = modulation.samplePeriod;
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
    output.grainInjectValue = 0.0;
    output.dcLeft.clear();
    output.dcRight.clear();
    std::fill (std::begin (output.foldState), std::end (output.foldState), 0.0);
    output.limiter.envelope = 0.0;
    output.limiter.attack = dsp::onePole (1.0 / 0.0005, r);
    output.limiter.release = dsp::onePole (1.0 / 0.09, r);
    output.gainTarget = output.gainCurrent = dsp::gainFromDb (patch.outputGainDb - 9.5);
    output.dryWetCurrent = patch.dryWet;
    output.shellMixCurrent = patch.shellMix;
    output.wavefoldCurrent = patch.wavefold;
    output.smoothing = dsp::onePole (1.0 / 0.006, r);
    output.grainSounding = 0;
}

// Pitch classes on a circle in circle-of-fifths order, 30 degrees apart.
void SynthEngine::computePans() noexcept
{
    const double s = 0.36 * patch.stereoSpread;
    for (int pc = 0; pc < 12; ++pc)
    {
        const double q = std::sin ((double) pc * 7.0 * dsp::pi / 6.0);
        panLeft[pc] = std::cos ((1.0 - s * q) * dsp::panQuarterTurn);
        panRight[pc] = std::cos ((1.0 + s * q) * dsp::panQuarterTurn);
    }
}

void SynthEngine::applyPatch (const PatchValues& next) noexcept
{
    if (patchesMatch (patch, next))
        return;
    takeFiniteFields (patch, next);
    patchChanged = 1;
}

bool SynthEngine::takeOverTuning() noexcept
{
    if (! tuning.published.takeNewest() && tuning.activeChoice == tuning.wanted)
        return false;

    const auto& newest = tuning.published.current();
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
    {
        stringBus.lastRoot = patch.tuningRoot;
        stringBus.lastDecay = patch.decaySec;
        taraf.tuneToScale (tuning, patch.tuningRoot, patch.decaySec);
    }
}

void SynthEngine::takeOverPatch() noexcept
{
    patchChanged = 0;
    // gainFromDb (outputGainDb - 9.5) as exp (db / 20 x ln 10), which differs from it in the last
    // bit; the take-over has always spelled it so.
    output.gainTarget = std::exp ((patch.outputGainDb - 9.5) * 0.05 * 2.302585092994046);

    activeVoice = patch.voice();

    const bool snap = activeVoiceCount() == 0;
    if (snap)
    {
        output.gainCurrent = output.gainTarget;
        output.dryWetCurrent = patch.dryWet;
        output.shellMixCurrent = patch.shellMix;
        output.wavefoldCurrent = patch.wavefold;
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

    if (takeOverTuning() || patch.tuningRoot != stringBus.lastRoot
        || std::abs (patch.decaySec - stringBus.lastDecay) > 0.15)
    {
        stringBus.lastRoot = patch.tuningRoot;
        stringBus.lastDecay = patch.decaySec;
        taraf.tuneToScale (tuning, patch.tuningRoot, patch.decaySec);
    }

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
    if (patch.mpeEnabled == 0 || ! isMemberChannel (channel))
    {
        pitchBend = bend;
        return;
    }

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
    std::fill (std::begin (releaseDeferred), std::end (releaseDeferred), std::uint8_t { 0 });
}

} // namespace vesk
