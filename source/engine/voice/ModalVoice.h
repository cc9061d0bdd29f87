#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/patch/PatchValues.h"
#include "engine/voice/ChaosOrbit.h"
#include "engine/voice/CrashShimmer.h"
#include "engine/voice/InstrumentProfiles.h"
#include "engine/voice/MalletExciter.h"
#include "engine/voice/ModalFm.h"
#include "engine/voice/ModeBank.h"
#include "engine/voice/NonlinearCoupling.h"
#include "engine/voice/ReverseSwell.h"
#include "engine/voice/VoiceEnvelope.h"
#include "engine/voice/VoiceExpression.h"
#include "engine/voice/WaveguideString.h"

#include <algorithm>
#include <cstdint>

namespace vesk
{

// One voice: 24 two-pole modal resonators from one instrument profile, struck by a mallet and
// optionally joined by a waveguide string. A plain record of parts: the mode bank, its nonlinear
// coupling, the envelope, the chaos and orbit motion, the output FM and shimmer, the reverse
// swell, the mallet and the string. The engine holds 16 by value, reads the note, the life-cycle
// bytes and the expression directly, writes held, released and the expression targets, and
// calls the operations below.
struct ModalVoice
{
    ModalVoice() noexcept = default;

    // Sets the voice and mallet rates (the engine rate, already raised to 8000 Hz), clears the
    // voice to idle and seeds its mallet and voice generators with the engine's per-voice seed.
    // The string's lines and rate coefficients are the string's own preparation.
    void prepare (double engineSampleRate, std::uint32_t seed) noexcept;

    // The idle clear of the engine's prepare and reset: inactive and silent, configuration kept
    // but marked stale so the next configure recomputes everything.
    void clearToIdle() noexcept;

    // Derives everything the running voice needs from the settings and the current note.
    // force = a fresh start: current values jump to their targets.
    void configure (const VoiceSettings& settings, bool force) noexcept;

    // Nonlinear energy of a 24-mode displacement under the current coupling values.
    double modalEnergy (const double* modeDisplacement) const noexcept
    {
        return nonlinear.energy (modes, modeDisplacement, stiffnessOmega);
    }

    // Starts a note, as a full strike or as a soft re-strike of the same ringing note.
    // tableFrequency is the tuning table's frequency, or -1 for equal temperament.
    void strike (int midiNote, const VoiceSettings& settings, std::uint64_t stamp, int midiChannel,
                 bool matchChannel, double velocity, double tableFrequency) noexcept;

    // Starts a voice that is never struck and rings only by coupling, released from the start.
    void startSympathetic (int midiNote, std::uint64_t stamp, double tableFrequency, const VoiceSettings& settings) noexcept;

    // One resonator sub-step (two per output sample).
    void stepResonators (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                         double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                         double& highOut) noexcept;

    // One output sample. All five outputs are written on every path (0 while inactive); the
    // string's pair is left in stringOutLeft and stringOutRight.
    void renderSample (const VoiceSettings& settings, double& centre, double& left, double& right,
                       double& lowShellSend, double& highShellSend, double externalExcitation,
                       double couplingInput) noexcept;

    // The release of the host's all-notes-off or all-sound-off: freeze no longer holds the voice,
    // which ends as a released voice without freeze does, until its next strike.
    void releaseFromFreeze() noexcept
    {
        freezeReleased = 1;
        freezeAmount = 0.0;
    }

    // The motion of the two lowest modes as the voice-to-voice coupling hears it.
    double couplingMotion() const noexcept
    {
        const double d0 = modes.modeEnabled[0] ? modes.displacement[0] - modes.previousDisplacement[0] : 0.0;
        const double d1 = modes.modeEnabled[1] ? modes.displacement[1] - modes.previousDisplacement[1] : 0.0;
        return velocityScale * envelope.fadeGain * (d0 + 0.65 * d1);
    }

    //==============================================================================================
    ModeBank modes;
    NonlinearCoupling nonlinear;

    // Rates and the note.
    double sampleRate = 48000.0;
    double subStepRate = 96000.0;
    double subStepPeriod = 1.0 / 96000.0;
    double frequency = 261.63;
    double omega = dsp::twoPi * 261.63;
    double surfaceMass = 0.018;
    double levelTrim = 0.0008;
    double noteRegister = 0.4;
    double strikeLevel = 0.0;
    double strikeLevelPow = 0.0;
    double pitchScale = 1.0, pitchScaleInv = 1.0;
    double halfStepsPerRadian = 1.0;
    double registerGain = 1.0;
    double outputLevel = 1.0;
    double highBandLevel = 0.0;
    double malletHardness = 0.56;
    double freezeAmount = 0.0;
    double decayRate = 2.5;
    double positionJitter = 0.0, phaseJitter = 0.0;
    std::uint8_t glidePending = 0;
    // A lower bound of the glided values' distance from their targets (below 0: not known); while
    // it stays above the glide's end, the distance itself need not be summed.
    double glideFloor = -1.0;
    double glideSlack = 0.0; // what the rounding of one glide step may take from the distance at most
    std::uint8_t configured = 0;
    VoiceSettings appliedSettings {};
    double modalLevel = 0.0;
    std::int32_t samplesSinceStrike = 0;
    std::int32_t analysisCounter = 0;
    std::uint32_t noiseSeed = 0xcafebabeu;

    VoiceEnvelope envelope;
    ChaosOrbit chaosOrbit;
    ModalFm fm;
    CrashShimmer shimmer;
    ReverseSwell swell;
    alignas (32) double decimatorState[8] {}; // the first one-poles of centre, left, right, then the second ones

    MalletExciter mallet;
    WaveguideString string;
    double stringMixTarget = 0.0, stringMixLevel = 0.0;
    double stringShellCouple = 0.55;
    double exciterFeed = 0.0;
    double stringOutLeft = 0.0, stringOutRight = 0.0;

    // Life cycle; the engine reads these and writes held and released.
    std::uint8_t active = 0;
    std::uint8_t held = 0;
    std::uint8_t released = 0;
    std::int32_t note = -1;
    std::int32_t channel = 1;
    std::uint64_t startStamp = 0;
    VoiceExpression expression; // glided by the engine

    double smoothedLevel = 0.0; // steal score

    // The pitch since the last full configuration, as a factor: current (gliding) and target. As it
    // moves, each mode keeps its displacement and its velocity follows the pitch (the energy carry
    // of ModeBank); the velocity scale of the taps, the drive weights and the contact point the
    // mallet sees move the other way and the stiffness of the nonlinear coupling with it, so that
    // the voice stays as loud and as nonlinear as it was.
    double pitchRatio = 1.0, pitchRatioTarget = 1.0;
    double pitchReference = 1.0; // the pitch factor of the last full configuration
    double stiffnessOmega = dsp::twoPi * 261.63; // omega x pitchRatio
    double velocityScale = 1.0; // subStepRate / (max (omega, 60) pitchRatio): a step difference as a velocity
    std::uint8_t pitchMoving = 0; // the glide moves the mode frequencies and carries their energies
    std::uint8_t freezeReleased = 0; // see releaseFromFreeze

    // What the engine's voices configure alike (ModeTables, TripleLists); a voice on its own keeps
    // its own tables and builds its triples itself.
    ModeTables* sharedTables = nullptr;
    TripleLists* sharedTriples = nullptr;

private:
    ModeTables ownTables;
    double pitchShiftKey = ModeTables::unset, pitchShiftFactor = 1.0; // 2^(shift / 12) of the last shift
    double stringKey[8] = { ModeTables::unset };                       // the string's last configuration
    CouplingTriple refreshedTriples[NonlinearCoupling::kTripleSlots] {}; // the active triples at the last scale refresh
    std::int32_t refreshedTripleCount = -1;
    ModeTables& tables() noexcept { return sharedTables != nullptr ? *sharedTables : ownTables; }

    // Which groups of derived values a configuration recomputes.
    struct Changes
    {
        bool ratios = false, freqs = false, coefs = false, pan = false, gains = false, exc = false, loop = false,
             glide = false;
    };

    Changes changesFor (const VoiceSettings& settings, bool full) const noexcept;
    ModeInputs modeInputs (const VoiceSettings& settings) noexcept;
    void configureModes (const VoiceSettings& settings, const InstrumentProfile& row, const ModeInputs& in,
                         const Changes& changes, bool force) noexcept;
    void configureString (const VoiceSettings& settings, double baseFrequency, bool force) noexcept;
    double pitchFactor (const VoiceSettings& settings) noexcept;
    bool activeTriplesMoved() noexcept;
    void followPitch() noexcept;

    void startFullStrike (int midiNote, int midiChannel, std::uint64_t stamp, const VoiceSettings& settings) noexcept;
    void startSoftStrike (int midiChannel, std::uint64_t stamp) noexcept;
    void tuneNote (const VoiceSettings& settings, double tableFrequency) noexcept;
    void drawModeVariation (const VoiceSettings& settings) noexcept;
    void armMallet (const VoiceSettings& settings, double level, double surfaceNow) noexcept;

    double strikeMallet (double bowAmount, double& noise) noexcept;
    double modalDrive (double noise, double externalExcitation, double couplingInput, double force) noexcept;
    bool isQuiet() const noexcept;
    void subStep (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount, double& centreOut,
                  double& leftOut, double& rightOut, double& lowOut, double& highOut) noexcept;
    void stepCoupled (bool firstSubStep, const double* b1, double U, double drive, int nonlinearSet, int bank,
                      double* velocity) noexcept;
    void glideToTargets() noexcept;
    void blendString (const VoiceSettings& settings, double* out, double& lowSend, double& highSend, double gain,
                      double centre, double externalExcitation, double couplingInput, double bowAmount) noexcept;
    void analyse() noexcept;
};

} // namespace vesk
