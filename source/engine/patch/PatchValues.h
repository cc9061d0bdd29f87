#pragma once

#include "engine/patch/ModulationTarget.h"

#include <cstdint>

namespace vesk
{

// The values every voice is configured from: the leading group of a patch.
// The member initialisers are the constant default record.
struct VoiceSettings
{
    int profile = 0;
    double ratioStretch = 0.0;
    double detune2 = 0.0;
    double detune3 = 0.0;
    double doubletSplit = 0.65;
    double brightness = 0.72;
    double bloomQuad = 0.62;
    double pitchGlide = 0.35;
    double curvature = 0.65;
    double nonlinearDrive = 0.58;
    double crashShimmer = 0.0;
    double decaySec = 3.0;
    double hfDamping = 0.32;
    double malletHardness = 0.62;
    double malletMass = 0.18;
    double strikePos = 0.28;
    double malletNoise = 0.3;
    double bowDrive = 0.0;
    double velocitySens = 0.8;
    double humanize = 0.55;
    double stereoSpread = 0.65;
    double resDensity = 0.65;
    double clapperMetal = 0.0;
    double modalChaos = 0.0;
    double reverseSwell = 0.0;
    double modalOrbit = 0.0;
    double modalFreeze = 0.0; // a switch kept as 0 or 1
    double attackMs = 0.0;
    double additiveMix = 0.0;
    float additiveLevels[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    double spectralComb = 0.0;
    double combPhase = 0.0;
    double modalFmDepth = 0.0;
    double modalFmRatio = 2.0;
    double pitchOffsetSemis = 0.0; // no parameter sets it
    double releaseSec = 0.0;
    double transposeSemis = 0.0;
    double fineTuneCents = 0.0;
    double stringMix = 0.0;
    double stringDamp = 0.35;
    double stringStiff = 0.25;
    double stringJawari = 0.0;
    double stringShellCouple = 0.55;

    bool operator== (const VoiceSettings& other) const noexcept;
    bool operator!= (const VoiceSettings& other) const noexcept { return ! (*this == other); }
};

struct LfoSettings
{
    int shape = 0;
    double rate = 1.5;
    std::uint8_t oneShot = 0;
    ModulationTarget targetA = ModulationTarget::None;
    double depthA = 0.0;
    ModulationTarget targetB = ModulationTarget::None;
    double depthB = 0.0;
    float curve[16] = { 0.5f, 0.69f, 0.85f, 0.96f, 1.0f, 0.96f, 0.85f, 0.69f,
                        0.5f, 0.31f, 0.15f, 0.04f, 0.0f, 0.04f, 0.15f, 0.31f };

    bool operator== (const LfoSettings& other) const noexcept;
    bool operator!= (const LfoSettings& other) const noexcept { return ! (*this == other); }
};

struct ArpSettings
{
    std::uint8_t arpEnabled = 0;
    std::uint8_t arpSync = 1;
    std::uint8_t arpLatch = 0;
    double arpBpm = 116.0;
    int arpDiv = 9;
    int arpMode = 0;
    int arpOctaves = 1;
    double arpGate = 0.68;
    double arpSwing = 0.0;
    double arpStrumMs = 14.0;
    double arpHumanize = 0.25;
    float stepVelocities[16] = { 0.95f, 0.72f, 0.85f, 0.68f, 0.92f, 0.74f, 0.86f, 0.7f,
                                 0.95f, 0.72f, 0.88f, 0.66f, 0.9f, 0.76f, 0.85f, 0.8f };
    std::uint8_t stepRatchets[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
};

// Every sound value of one block: all parameters but the scale choice and the reference pitch,
// plus the custom data and the mod-wheel override. A plain record copied by value.
struct PatchValues : VoiceSettings
{
    double sympathy = 0.48;
    double shellSize = 0.42;
    double shellMix = 0.36;
    double cavityFreq = 245.0;
    double bodyAir = 0.35;
    double radiationSheen = 0.62;
    double extAudioDrive = 0.0;
    double dryWet = 1.0;
    double outputGainDb = 0.0;
    double grainFeedback = 0.0;
    double grainPitch = 12.0;
    double velCurve = 0.0;
    double humanNoise = 0.0;
    double humanFingerSlide = 0.7;
    double humanMicroTouch = 0.55;
    double humanHallTone = 0.0;
    double wavefold = 0.0;

    LfoSettings lfo1;
    LfoSettings lfo2;

    double pitchBendRange = 2.0;
    double modWheel = 0.0;
    std::uint8_t mpeEnabled = 1;
    double mpeBendRange = 48.0;
    ModulationTarget atTarget = ModulationTarget::None;
    double atDepth = 0.0;
    ModulationTarget slideTarget = ModulationTarget::None;
    double slideDepth = 0.0;
    std::uint8_t fxHqMode = 1;
    double subBody = 0.0;
    double grainSizeMs = 165.0;
    double grainDensity = 0.65;
    double grainReverse = 0.62;
    double grainInject = 0.0;
    double grainSpray = 0.55;
    std::uint8_t grainFreeze = 0;
    double grainJitter = 0.0;
    double grainShape = 0.0;
    ModulationTarget mwTarget = ModulationTarget::None;
    double mwDepth = 0.0;
    double rndModRate = 1.5;
    double rndModSmooth = 0.5;
    ModulationTarget rndModTarget = ModulationTarget::None;
    double rndModDepth = 0.0;
    double satDrive = 0.0;
    double satFlux = 0.5;
    double satTone = 0.0;
    double satMix = 1.0;
    double delayMix = 0.0;
    double delayTimeMs = 280.0;
    double delayInertia = 0.35;
    double delayFeedback = 0.38;
    double delayRotate = 0.35;
    double delayDiffuse = 0.2;
    double delayTone = -0.15;
    double delayReverse = 0.0;
    double spaceMix = 0.0;
    double spaceSize = 0.52;
    double spaceDecay = 2.8;
    double spacePreDelayMs = 16.0;
    double spaceErBalance = 0.38;
    double spaceLoMidDamp = 0.35;
    double spaceHiDamp = 0.35;
    double spaceWidth = 0.85;
    double tarafMix = 0.0;
    int tuningRoot = 0;

    ArpSettings arp;

    VoiceSettings& voice() noexcept { return *this; }
    const VoiceSettings& voice() const noexcept { return *this; }
};

// The constant default record every patch and every factory preset starts from.
inline constexpr PatchValues defaultPatch {};

// Every field equal under the field rules (a NaN on either side counts as equal).
bool patchesMatch (const PatchValues& a, const PatchValues& b) noexcept;

// Copies src into dst field by field, keeping dst's value wherever src holds NaN or infinity.
void takeFiniteFields (PatchValues& dst, const PatchValues& src) noexcept;

} // namespace vesk
