#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vesk
{

enum class ParameterKind : std::uint8_t
{
    continuous,
    choice,
    toggle
};

struct ParameterInfo
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float start;
    float end;
    float interval;
    float skew;
    float defaultValue;
    const char* const* choices;
    int numChoices;
};

constexpr int numParameters = 131;

// Positions in the layout order; the same order as the read pointers and the host list.
namespace ParamIndex
{
enum : int
{
    profile,
    ratioStretch,
    detune2,
    detune3,
    doubletSplit,
    brightness,
    bloomQuad,
    pitchGlide,
    curvature,
    nonlinearDrive,
    crashShimmer,
    malletHardness,
    malletMass,
    strikePos,
    malletNoise,
    bowDrive,
    velocitySens,
    humanize,
    decaySec,
    hfDamping,
    sympathy,
    shellSize,
    shellMix,
    cavityFreq,
    bodyAir,
    resDensity,
    radiationSheen,
    extAudioDrive,
    stereoSpread,
    dryWet,
    outputGainDb,
    clapperMetal,
    modalChaos,
    reverseSwell,
    modalOrbit,
    modalFreeze,
    grainFeedback,
    grainPitch,
    velCurve,
    humanNoise,
    humanFingerSlide,
    humanMicroTouch,
    humanHallTone,
    attackMs,
    releaseSec,
    pitchBendRange,
    modWheel,
    additiveMix,
    spectralComb,
    combPhase,
    modalFmDepth,
    modalFmRatio,
    wavefold,
    lfo1Shape,
    lfo1Rate,
    lfo1OneShot,
    lfo1TargetA,
    lfo1DepthA,
    lfo1TargetB,
    lfo1DepthB,
    lfo2Shape,
    lfo2Rate,
    lfo2OneShot,
    lfo2TargetA,
    lfo2DepthA,
    lfo2TargetB,
    lfo2DepthB,
    tuningScale,
    tuningRefHz,
    tuningRoot,
    mpeEnabled,
    mpePitchRange,
    atTarget,
    atDepth,
    slideTarget,
    slideDepth,
    fxHqMode,
    transposeSemis,
    fineTuneCents,
    subBody,
    grainSizeMs,
    grainDensity,
    grainReverse,
    grainInject,
    grainSpray,
    satDrive,
    satFlux,
    satTone,
    satMix,
    delayMix,
    delayTimeMs,
    delayInertia,
    delayFeedback,
    delayRotate,
    delayDiffuse,
    delayTone,
    delayReverse,
    spaceMix,
    spaceSize,
    spaceDecay,
    spacePreDelayMs,
    spaceErBalance,
    spaceLoMidDamp,
    spaceHiDamp,
    spaceWidth,
    grainFreeze,
    grainJitter,
    grainShape,
    mwTarget,
    mwDepth,
    rndModRate,
    rndModSmooth,
    rndModTarget,
    rndModDepth,
    stringMix,
    stringDamp,
    stringStiff,
    stringJawari,
    stringShellCouple,
    tarafMix,
    arpEnabled,
    arpSync,
    arpLatch,
    arpBpm,
    arpDiv,
    arpMode,
    arpOctaves,
    arpGate,
    arpSwing,
    arpStrumMs,
    arpHumanize
};
} // namespace ParamIndex

const std::array<ParameterInfo, numParameters>& parameterTable() noexcept;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace vesk
