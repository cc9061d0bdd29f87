#pragma once

#include "engine/voice/InstrumentProfiles.h"
#include "engine/voice/MalletExciter.h"
#include "engine/voice/WaveguideString.h"
#include "engine/PatchValues.h"

#include <cstdint>

namespace vesk
{

// A mode triple of the quadratic coupling: x_a x_b x_c with a weight.
struct CouplingTriple
{
    std::uint8_t a = 0, b = 0, c = 0;
    double weight = 0.0;
};

// One voice: 24 two-pole modal resonators from one instrument profile, struck by a mallet and
// optionally joined by a waveguide string. A plain record; the engine holds 16 by value, reads
// and writes the fields named in its interface directly, and calls the five operations below.
//
// Per-mode values are arrays indexed by mode. The ones the resonator step touches every
// sub-step come first and together; configuration-only values follow.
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
    double modalEnergy (const double* modeDisplacement) const noexcept;

    // Starts a note, as a full strike or as a soft re-strike of the same ringing note.
    // tableFrequency is the tuning table's frequency, or -1 for equal temperament.
    void strike (int midiNote, const VoiceSettings& settings, std::uint64_t stamp, int midiChannel,
                 bool matchChannel, double velocity, double tableFrequency) noexcept;

    // One resonator sub-step (two per output sample).
    void stepResonators (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                         double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                         double& highOut) noexcept;

    // One output sample. All five outputs are written on every path (0 while inactive); the
    // string's pair is left in stringOutLeft and stringOutRight.
    void renderSample (const VoiceSettings& settings, double& centre, double& left, double& right,
                       double& lowShellSend, double& highShellSend, double externalExcitation,
                       double couplingInput) noexcept;

    //==============================================================================================
    // Hot per-mode state: read or written on every sub-step.
    alignas (64) double displacement[kNumModes] {};
    alignas (16) double previousDisplacement[kNumModes] {};
    alignas (16) double feedback1[kNumModes] {};
    alignas (16) double feedback2[kNumModes] {};
    alignas (16) double linearDrive[kNumModes] {};     // inputGain x excitationWeight x modeDriveGain
    alignas (16) double excitationDrive[kNumModes] {}; // modeDriveGain x excitationWeight
    alignas (16) double centreGain[kNumModes] {};
    alignas (16) double leftGain[kNumModes] {};
    alignas (16) double rightGain[kNumModes] {};
    alignas (16) double lowTapWeight[kNumModes] {};
    alignas (16) double highTapWeight[kNumModes] {};
    alignas (16) double excitationWeight[kNumModes] {};
    alignas (16) double inputGain[kNumModes] {};
    alignas (16) double inputGainQuarter[kNumModes] {};
    alignas (16) double chaosWeight[kNumModes] {};  // (0.45 + 0.04 i) x highRollOff
    alignas (16) double poleGap[kNumModes] {};
    alignas (16) double poleLimit[kNumModes] {};    // 0.9999995 x poleSpan
    alignas (16) double couplableMask[16] {};       // 1 where modeCouplable, else 0
    alignas (16) double bloomForce[16] {};
    alignas (16) double modeDriveGain[kNumModes] {};

    // Glide targets of the current values above.
    alignas (16) double feedback1Target[kNumModes] {};
    alignas (16) double feedback2Target[kNumModes] {};
    alignas (16) double centreGainTarget[kNumModes] {};
    alignas (16) double leftGainTarget[kNumModes] {};
    alignas (16) double rightGainTarget[kNumModes] {};

    // Configuration-only per-mode values.
    double poleSpan[kNumModes] {};
    double highRollOff[kNumModes] {};
    double modeRatio[kNumModes] {};
    double panLeft[kNumModes] {};
    double panRight[kNumModes] {};
    double modeFrequency[kNumModes] {};
    double omegaSquared[kNumModes] {};
    double damping[kNumModes] {};
    double denominator[kNumModes] {};
    double denominatorInv[kNumModes] {};
    double omegaDamping[kNumModes] {};
    double radiationLogSquared[kNumModes] {}; // log2(max(f, 100) / fc)^2
    std::uint8_t modeEnabled[kNumModes] {};
    std::uint8_t modeCouplable[kNumModes] {};
    std::uint8_t modeGroup[kNumModes] {};

    CouplingTriple couplingTriples[36] {};
    CouplingTriple activeTriples[36] {};
    std::int32_t couplingTripleCount = 0;
    std::int32_t activeTripleCount = 0;
    double tripleScale[36] {}; // bloomAmount x curvatureAmount x weight of each active triple
    std::int32_t couplingProfile = 16;
    double couplingStretch = -99.0, couplingDetune2 = -99.0, couplingDetune3 = -99.0, couplingSplit = -99.0;
    double complianceSum = 0.0; // sum of excitationWeight^2 x denominatorInv

    //==============================================================================================
    // Rates and the note.
    double sampleRate = 48000.0;
    double subStepRate = 96000.0;
    double subStepPeriod = 1.0 / 96000.0;
    double frequency = 261.63;
    double omega = 6.28318530717958647692 * 261.63;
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
    double chaosAmount = 0.0, orbitAmount = 0.0, freezeAmount = 0.0;
    double fmDepthTarget = 0.0, fmDepth = 0.0;
    double fmPhaseStep = 0.0, fmPhase = 0.0;
    double fmSmoothed[3] {};
    double declickResidue[3] {};
    double lastOutput[3] {};
    std::uint8_t glidePending = 0;
    std::uint8_t configured = 0;
    VoiceSettings appliedSettings {};
    std::int32_t lowModeCount = 16;
    std::int32_t modeCount = 24;
    double bandGainLeft[3] = { 1.0, 1.0, 1.0 };
    double bandGainRight[3] = { 1.0, 1.0, 1.0 };
    double chaosOffsetOdd = 0.0, chaosOffsetEven = 0.0;
    double modalLevel = 0.0;
    std::int32_t samplesSinceStrike = 0;
    double burstPhase = 1.0, burstStep = 0.0, burstLevel = 0.0;
    std::int32_t resyncCounter = 0;
    std::int32_t analysisCounter = 0;

    // Nonlinear path.
    double nonlinearAux = 0.0;
    double bloomAmount = 0.0, glideAmount = 0.0;
    double curvatureAmount = 0.5, nonlinearLevel = 0.01, shimmerAmount = 0.25;
    double bloomCoupling = 0.0;
    std::uint8_t quadProfile = 1;
    std::uint8_t nonlinearDormant = 0;
    double nonlinearRamp = 1.0;

    MalletExciter mallet;
    WaveguideString string;
    double stringMixTarget = 0.0, stringMixLevel = 0.0;
    double stringShellCouple = 0.55;
    double exciterFeed = 0.0;
    double stringOutLeft = 0.0, stringOutRight = 0.0;
    double positionJitter = 0.0, phaseJitter = 0.0;

    // Life cycle; the engine reads these and writes held and released.
    std::uint8_t active = 0;
    std::uint8_t held = 0;
    std::uint8_t released = 0;
    double bowLevel = 1.0;
    double releaseGain = 1.0;
    double releaseCoefficient = 1.0;
    double fadeGain = 0.0;
    double attackGain = 1.0, attackStep = 0.0;
    double chokeAmount = 0.0;
    std::uint8_t fading = 0;
    std::int32_t note = -1;
    std::int32_t channel = 1;
    std::uint64_t startStamp = 0;

    // Per-voice expression, glided by the engine.
    double bendTarget = 0.0, bend = 0.0;
    double pressureTarget = 0.0, pressure = 0.0;
    double slideTarget = 0.0, slide = 0.0;
    std::uint8_t expressionActive = 0;

    double smoothedLevel = 0.0; // steal score
    double shimmerLevel = 0.0;
    double decimatorState[6] {}; // centre, left, right: two one-poles each
    double decayRate = 2.5;
    double shimmerNoiseState[3] {};
    double shimmerTarget = 0.0; // cache of the shimmer target for the two values below
    double shimmerTargetLevel = -1.0, shimmerTargetAmount = -1.0;

    double chaosTarget[2] {}, chaosState[2] {};
    std::int32_t chaosCountdown[2] {};
    double orbitTarget[3] {}, orbitState[3] {};
    std::int32_t orbitCountdown[3] {};

    double pitchSag = 0.0, pitchSagDecay = 0.999;
    double orbitVector[3][2] = { { 1.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 0.0 } };
    double orbitRotation[3][2] = { { 1.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 0.0 } };
    double orbitDepth = 0.0;
    std::int32_t orbitCounter = 0;
    std::uint32_t noiseSeed = 0xcafebabeu;

private:
    double pitchFactor (const VoiceSettings& settings) const noexcept;
    void configureString (const VoiceSettings& settings, double baseFrequency, bool force) noexcept;
    void refreshStepCaches() noexcept;
    struct Potential
    {
        double H = 0.0, SA = 0.0, SB = 0.0, SC = 0.0;
    };
    Potential stepPotential (const double* x, double* tripleForce) const noexcept;
    void analyseModes() noexcept;
};

} // namespace vesk
