#pragma once

#include "engine/BodyStage.h"
#include "engine/DisplaySnapshot.h"
#include "engine/FrameState.h"
#include "engine/ModulationBank.h"
#include "engine/ShellResonator.h"
#include "engine/TarafBank.h"
#include "engine/TripleBuffer.h"
#include "engine/TuningState.h"
#include "engine/fx/AdaaSaturator.h"
#include "engine/fx/GranularUnit.h"
#include "engine/fx/Rvx4Reverb.h"
#include "engine/fx/StereoDelay.h"
#include "engine/voice/ModalVoice.h"
#include "engine/PatchValues.h"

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

    // The tuning parameters as a block starts: a change takes the active table and the sympathetic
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
    double voiceCoupling[numVoices] {};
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
    OutputStage output;
    double panLeft[12] {};
    double panRight[12] {};
    std::uint64_t noteCounter = 0;
    std::int32_t displayCounter = 0;
    TripleBuffer<DisplaySnapshot> display;
    std::uint8_t prepared = 0; // lines sized; until then frames are silent and notes do not start
    CouplingPairs couplingPairs;
    ModeTables modeTables; // what the voices configure alike
    TripleLists tripleLists;
    double shellUpdated[5] = { ModeTables::unset }; // what the shell's coefficients were last computed from
    SilenceWatch silence;

private:
    // No voice has started since a frame found every voice idle: the frame skips the voice loops.
    std::uint8_t voicesIdle = 0;

    int activeVoiceCount() const noexcept;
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
    void foldStep (VoiceBuses& buses) noexcept;
    void granularStep (VoiceBuses& buses, double shellLeft, double shellRight) noexcept;
    void outputStep (StereoSample room, float inLeft, float inRight, double noiseLeft, double noiseRight,
                     float* outLeft, float* outRight) noexcept;
    void computeCoupling() noexcept;
    void idleCoupling() noexcept;
    bool silentFrame (float inLeft, float inRight, float* outLeft, float* outRight) noexcept;
    void rebuildCouplingPairs (std::uint32_t activeMask, double sympathy) noexcept;
    void roomToneStep (double& noiseLeft, double& noiseRight) noexcept;
    void stringBusStep (double stringLeft, double stringRight, double& left, double& right) noexcept;
    void publishDisplay() noexcept;

    // The silence cut-off: every few frames a look at the stages' levels; after a second of
    // silence with nothing but ringing left, the voices stop and every stage is cleared.
    void watchSilence() noexcept;
    bool onlyRingingOut() const noexcept;
    bool everyStageSilent() const noexcept;
    void cutSilentTails() noexcept;
    void restartSilenceWatch() noexcept;

    void sizeLines();
    void clearModulation() noexcept;
    void clearOutputStage() noexcept;
    void computePans() noexcept;
};

} // namespace vesk
