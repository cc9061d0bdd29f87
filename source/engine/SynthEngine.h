#pragma once

#include "engine/fx/AdaaSaturator.h"
#include "engine/fx/GranularUnit.h"
#include "engine/fx/Rvx4Reverb.h"
#include "engine/fx/StereoDelay.h"
#include "engine/modulation/ModulationBank.h"
#include "engine/patch/PatchValues.h"
#include "engine/runtime/DisplaySnapshot.h"
#include "engine/runtime/TripleBuffer.h"
#include "engine/runtime/TuningState.h"
#include "engine/stages/BodyStage.h"
#include "engine/stages/OutputStage.h"
#include "engine/stages/RoomTone.h"
#include "engine/stages/ShellResonator.h"
#include "engine/stages/SilenceWatch.h"
#include "engine/stages/StringBus.h"
#include "engine/stages/TarafBank.h"
#include "engine/stages/VoiceBuses.h"
#include "engine/stages/VoiceCoupling.h"
#include "engine/stages/WaveFolder.h"
#include "engine/voice/ModalVoice.h"

#include <cstdint>

namespace vesk
{

// The whole sound engine in one object, held by value by the processor.
class SynthEngine
{
public:
    static constexpr int numVoices = 16;

    SynthEngine();
    ~SynthEngine();

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    // Sizes every line for the rate and clears all signal state. Out of memory leaves the
    // engine unprepared (silent, starting no notes) rather than throwing.
    void prepare (double newSampleRate) noexcept;

    // Silences everything in place; never allocates.
    void reset() noexcept;

    bool isPrepared() const noexcept { return prepared != 0; }

    void applyPatch (const PatchValues& next) noexcept;
    // Starts a note: retrigger, free voice or steal; may queue a hand-noise strike and start
    // sympathetic partners.
    void noteOn (int note, int channel, double velocity) noexcept;
    void noteOff (int note, int channel) noexcept;

    // One stereo output frame with the host's input samples of this position.
    void renderFrame (float* outLeft, float* outRight, float inLeft, float inRight) noexcept;

    // A voice that is never struck: it rings only by coupling. Never steals.
    void startSympatheticVoice (int note) noexcept;

    // Reconfigures voices and shared units from the patch copy; clears patchChanged.
    void takeOverPatch() noexcept;

    // Makes the active table that of the newest publication and the wanted tuning parameters,
    // when either changed since it was made; true when it did.
    bool takeOverTuning() noexcept;

    // The tuning parameters as a block starts: a change takes the active table and the taraf
    // strings to them at once.
    void chooseTuning (const TuningChoice& choice) noexcept;

    // MIDI expression, written at the event's sample position.
    void setSustain (bool down) noexcept;
    void polyPressure (int note, int channel, double pressure) noexcept;
    void channelPressureChange (int channel, double pressure) noexcept;
    void pitchWheel (int channel, double bend) noexcept;
    void slideChange (int channel, double value) noexcept;
    // All notes off or all sound off: every voice released, and none held by freeze.
    void releaseAllVoices() noexcept;

    // What the processor, the editor and the tests read.
    double rate() const noexcept { return sampleRate; }
    const PatchValues& currentPatch() const noexcept { return patch; }
    // The voice settings in force: the patch's with the modulation's offsets.
    const VoiceSettings& activeVoiceSettings() const noexcept { return activeVoice; }
    int activeVoiceCount() const noexcept;
    const ModalVoice& voice (int v) const noexcept { return voices[v]; }
    const TuningState& tuningState() const noexcept { return tuning; }
    // What the engine publishes for the editor every 256 frames; the editor reads, the frame writes.
    TripleBuffer<DisplaySnapshot>& displayBuffer() noexcept { return display; }

    // The pitch wheel of the whole instrument, -1..1, as the block's events leave it.
    void setPitchBend (double bend) noexcept { pitchBend = bend; }
    // The arpeggiator's step-lane position for the editor, -1 when none.
    void showLaneStep (int step) noexcept { laneStep = step; }

    // A tuning built on another thread, for the audio thread to take over (the writer side locks).
    void publishTuning (const PublishedTuning& next) { tuning.published.publish (next); }
    // The table the audio thread plays: MIDI Tuning Standard messages change it in place until the
    // next publication or parameter change replaces it. Audio thread only.
    TuningTable& activeTuningTable() noexcept { return tuning.active; }
    // The taraf strings to the table in force, the patch's root and decay.
    void retuneTarafToActiveTable() noexcept;

private:
    friend class EngineProbe; // the tests' view of the state below

    double sampleRate = 48000.0;
    PatchValues patch = defaultPatch;
    VoiceSettings activeVoice = defaultPatch.voice();
    ModulationBank modulation;
    double pitchBend = 0.0;
    double smoothBend = 0.0;
    double smoothModWheel = 0.0;
    double channelPressure = 0.0;
    double smoothPressure = 0.0;
    double smoothSlide = 0.0;
    std::uint8_t expressionActive = 0;
    double channelBend[16] {};
    double channelSlide[16] {};
    TuningState tuning;
    std::uint8_t modulationApplied = 0;
    std::uint8_t patchChanged = 1;
    std::int32_t strikeDelay = 0;
    std::int32_t strikeNote = 60;
    double strikeLevel = 0.1;
    std::int32_t strikeHoldOff = 0;
    std::uint32_t strikeRandom = 0x51a7f319u;
    ModalVoice voices[numVoices];
    VoiceCoupling voiceCoupling;
    std::uint8_t releaseDeferred[numVoices] {};
    std::uint8_t sustainDown = 0;
    ShellResonator shell;
    TarafBank taraf;
    StringBus stringBus;
    BodyStage body;
    GranularUnit granular;
    AdaaSaturator saturation;
    StereoDelay delay;
    Rvx4Reverb reverb;
    RoomTone roomTone;
    WaveFolder folder;
    OutputStage output;
    double panLeft[12] {};
    double panRight[12] {};
    std::uint64_t noteCounter = 0;
    std::int32_t displayCounter = 0;
    std::int32_t laneStep = -1;
    TripleBuffer<DisplaySnapshot> display;
    std::uint8_t prepared = 0; // lines sized; until then frames are silent and notes do not start
    ModeTables modeTables; // what the voices configure alike
    TripleLists tripleLists;
    double shellUpdated[5] = { ModeTables::unset }; // what the shell's coefficients were last computed from
    SilenceWatch silence;

    // What one frame hands the next (the shell's feedback to the voices, the granular unit's band
    // to the shell), and the glides between stages that belong to none of them.
    struct FrameCarry
    {
        double shellFeedback = 0.0;
        double grainInjectValue = 0.0;
        double shellMixCurrent = 0.36;
        double tarafMixTarget = 0.0; // with its modulation offset
        double smoothing = 0.0035;
        std::uint8_t grainSounding = 0;
    } carry;

    // No voice has started since a frame found every voice idle: the frame skips the voice loops.
    std::uint8_t voicesIdle = 0;

    int chooseVoice (int note, int channel) const noexcept;
    void armExtraStrike (int note, double velocity) noexcept;
    void playExtraStrike() noexcept;
    void startSympatheticPartners (int note) noexcept;

    // The effect units' settings and the frame's own targets, from the patch, the modulation
    // offsets and the active voice settings: after each of them changes.
    void updateEffectSettings() noexcept;

    void scheduleControlTick() noexcept;
    void controlTick (int frames, double coefficient) noexcept;
    void updateVoiceExpression (double coefficient, bool changed) noexcept;

    double externalExcitation (float inLeft, float inRight) noexcept;
    VoiceBuses renderVoices (double excitation) noexcept;
    void granularStep (VoiceBuses& buses, double shellLeft, double shellRight) noexcept;
    void outputStep (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                     float* outLeft, float* outRight) noexcept;
    bool silentFrame (float inLeft, float inRight, float* outLeft, float* outRight) noexcept;
    void retuneTaraf() noexcept;
    void publishDisplay() noexcept;

    // The silence cut-off: every few frames a look at the stages' levels; after a second of
    // silence with nothing but ringing left, the voices stop and every stage is cleared.
    void watchSilence() noexcept;
    bool onlyRingingOut() const noexcept;
    bool everyStageSilent() const noexcept;
    void cutSilentTails() noexcept;

    void sizeLines();
    void clearModulation() noexcept;
    void clearOutputStage() noexcept;
    void clearFrameState() noexcept;
    void computePans() noexcept;
};

} // namespace vesk
