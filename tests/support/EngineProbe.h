/*
 * Binds references to a fixed set of SynthEngine members, so a test reads and writes the engine's
 * own storage and nothing is copied. probe() builds the bundle from an engine wherever a test
 * needs one, and discarding it leaves the engine as it is. The references hold only as long as
 * that engine lives.
 */
#pragma once

#include "engine/SynthEngine.h"

namespace vesk
{

// The tests' one view into the engine's state, for what its operations and read views do not
// show: a test reads and sets voices, stages and counters through it, as probe (engine).voices[0].
class EngineProbe
{
public:
    // Only binds, so building a probe changes nothing in the engine. A new field needs both a
    // declaration and an entry here, since a reference member without an initialiser does not
    // compile.
    explicit EngineProbe (SynthEngine& e) noexcept
        : sampleRate (e.sampleRate), patch (e.patch), activeVoice (e.activeVoice), modulation (e.modulation),
          pitchBend (e.pitchBend), smoothBend (e.smoothBend), smoothModWheel (e.smoothModWheel),
          channelPressure (e.channelPressure), smoothPressure (e.smoothPressure), smoothSlide (e.smoothSlide),
          expressionActive (e.expressionActive), channelBend (e.channelBend), channelSlide (e.channelSlide),
          tuning (e.tuning), modulationApplied (e.modulationApplied), patchChanged (e.patchChanged),
          strikeDelay (e.strikeDelay), strikeNote (e.strikeNote), strikeLevel (e.strikeLevel),
          strikeHoldOff (e.strikeHoldOff), strikeRandom (e.strikeRandom), voices (e.voices),
          voiceCoupling (e.voiceCoupling), releaseDeferred (e.releaseDeferred), sustainDown (e.sustainDown),
          shell (e.shell), taraf (e.taraf), stringBus (e.stringBus), body (e.body), granular (e.granular),
          saturation (e.saturation), delay (e.delay), reverb (e.reverb), roomTone (e.roomTone), folder (e.folder),
          output (e.output), panLeft (e.panLeft), panRight (e.panRight), noteCounter (e.noteCounter),
          laneStep (e.laneStep), display (e.display), silence (e.silence), shellFeedback (e.carry.shellFeedback),
          grainInjectValue (e.carry.grainInjectValue), shellMixCurrent (e.carry.shellMixCurrent),
          tarafMixTarget (e.carry.tarafMixTarget), grainSounding (e.carry.grainSounding)
    {
    }

    // Writing here changes the number alone and runs none of the engine's preparation.
    double& sampleRate;
    PatchValues& patch;
    VoiceSettings& activeVoice;
    ModulationBank& modulation;
    double& pitchBend;
    double& smoothBend;
    double& smoothModWheel;
    double& channelPressure;
    double& smoothPressure;
    double& smoothSlide;
    std::uint8_t& expressionActive;
    // The extent is part of the type: an engine array of another size fails to compile here rather
    // than being read past its end.
    double (&channelBend)[16];
    double (&channelSlide)[16];
    TuningState& tuning;
    std::uint8_t& modulationApplied;
    std::uint8_t& patchChanged;
    std::int32_t& strikeDelay;
    std::int32_t& strikeNote;
    double& strikeLevel;
    std::int32_t& strikeHoldOff;
    std::uint32_t& strikeRandom;
    // A loop over probe (engine).voices is valid although the probe is a temporary, because the
    // range is the engine's array itself.
    ModalVoice (&voices)[SynthEngine::numVoices];
    VoiceCoupling& voiceCoupling;
    std::uint8_t (&releaseDeferred)[SynthEngine::numVoices];
    std::uint8_t& sustainDown;
    ShellResonator& shell;
    TarafBank& taraf;
    StringBus& stringBus;
    BodyStage& body;
    GranularUnit& granular;
    AdaaSaturator& saturation;
    StereoDelay& delay;
    Rvx4Reverb& reverb;
    RoomTone& roomTone;
    WaveFolder& folder;
    OutputStage& output;
    double (&panLeft)[12];
    double (&panRight)[12];
    std::uint64_t& noteCounter;
    std::int32_t& laneStep;
    TripleBuffer<DisplaySnapshot>& display;
    SilenceWatch& silence;
    // From here on the fields live in the engine's carry member; the probe drops that level.
    double& shellFeedback;
    double& grainInjectValue;
    double& shellMixCurrent;
    double& tarafMixTarget;
    std::uint8_t& grainSounding;
};

// Needs a non-const engine, because the fields are mutable references into it.
inline EngineProbe probe (SynthEngine& engine) noexcept
{
    return EngineProbe (engine);
}

} // namespace vesk
