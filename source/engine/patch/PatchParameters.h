/*
 * Keeps all parameters in one macro that takes two row macros, P and N, and expands them once per
 * parameter. An including file defines the two for its purpose, expands the list and undefines
 * them: ParameterTable.h counts rows and makes indices this way, ParameterTable.cpp builds
 * descriptions, and PatchFields.h visits record fields. Row order fixes every index, so a row put
 * in the middle shifts all later ones. The choice text tables are looked up where the list is
 * expanded, so a file that uses that column must include Enumerations.h first.
 */
#pragma once

#include "engine/patch/ModulationTarget.h"

namespace vesk
{

// The parameters, in host order, with the patch field each one fills: the one list from which the
// patch record's field walk, the parameter layout, the patch builder and the preset field table
// are made. A new parameter is one row here and its field in PatchValues.
//
// A parameter the record holds in a field of its own:
//   P (group, id, field, name, kind, start, end, interval, skew, default, choice texts)
// one the record holds in another form or not at all (the tuning scale and reference, and the
// MPE bend range, whose choice becomes semitones):
//   N (id, name, kind, start, end, interval, skew, default, choice texts)
// group: the record of PatchValues the field is in; id: the host ID, also the ParamIndex name;
// kind: continuous, choice or toggle; the range and default are the host's, in plain units; the
// choice texts are a name table of the processor, or nullptr.
#define VESK_PATCH_PARAMETERS(P, N) \
    P (voice, profile, profile, "Harmonic Profile", choice, 0.0f, 15.0f, 1.0f, 1.0f, 0.0f, instrumentProfileNames) \
    P (voice, ratioStretch, ratioStretch, "Dispersion", continuous, -0.5f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, detune2, detune2, "Mode 2 Detune", continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.04f, nullptr) \
    P (voice, detune3, detune3, "Mode 3 Detune", continuous, -1.0f, 1.0f, 0.001f, 1.0f, -0.03f, nullptr) \
    P (voice, doubletSplit, doubletSplit, "Doublet Split", continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.65f, nullptr) \
    P (voice, brightness, brightness, "Brightness", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.82f, nullptr) \
    P (voice, bloomQuad, bloomQuad, "Bloom 1:2:2:4", continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.82f, nullptr) \
    P (voice, pitchGlide, pitchGlide, "Pitch Glide", continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.22f, nullptr) \
    P (voice, curvature, curvature, "Curvature", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr) \
    P (voice, nonlinearDrive, nonlinearDrive, "NL Drive", continuous, 0.0f, 1.5f, 0.001f, 1.0f, 0.72f, nullptr) \
    P (voice, crashShimmer, crashShimmer, "Crash Shimmer", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, malletHardness, malletHardness, "Mallet Hard", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.56f, nullptr) \
    P (voice, malletMass, malletMass, "Mallet Mass", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.16f, nullptr) \
    P (voice, strikePos, strikePos, "Strike Pos", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.26f, nullptr) \
    P (voice, malletNoise, malletNoise, "Tip Ping", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.02f, nullptr) \
    P (voice, bowDrive, bowDrive, "Bow / Rub", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, velocitySens, velocitySens, "Vel Sens", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, nullptr) \
    P (voice, humanize, humanize, "Humanize", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr) \
    P (voice, decaySec, decaySec, "Decay (s)", continuous, 0.15f, 30.0f, 0.01f, 0.42f, 3.2f, nullptr) \
    P (voice, hfDamping, hfDamping, "HF Damping", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.28f, nullptr) \
    P (patch, sympathy, sympathy, "Sympathy", continuous, 0.0f, 2.0f, 0.001f, 1.0f, 0.55f, nullptr) \
    P (patch, shellSize, shellSize, "Shell Size", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.32f, nullptr) \
    P (patch, shellMix, shellMix, "Shell Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.36f, nullptr) \
    P (patch, cavityFreq, cavityFreq, "Cavity (Hz)", continuous, 65.0f, 420.0f, 1.0f, 0.5f, 255.0f, nullptr) \
    P (patch, bodyAir, bodyAir, "Body Air", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.16f, nullptr) \
    P (voice, resDensity, resDensity, "Res Density", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr) \
    P (patch, radiationSheen, radiationSheen, "Steel Sheen", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.88f, nullptr) \
    P (patch, extAudioDrive, extAudioDrive, "Ext FX In", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, stereoSpread, stereoSpread, "Stereo Width", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr) \
    P (patch, dryWet, dryWet, "Dry / Wet", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr) \
    P (patch, outputGainDb, outputGainDb, "Output (dB)", continuous, -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, nullptr) \
    P (voice, clapperMetal, clapperMetal, "Bell Clapper", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, modalChaos, modalChaos, "Modal Chaos", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, reverseSwell, reverseSwell, "Reverse Swell", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, modalOrbit, modalOrbit, "3D Orbit", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, modalFreeze, modalFreeze, "Modal Freeze", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (patch, grainFeedback, grainFeedback, "Grain Loop", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, grainPitch, grainPitch, "Grain Shift", continuous, -12.0f, 12.0f, 1.0f, 1.0f, 12.0f, nullptr) \
    P (patch, velCurve, velCurve, "Vel Curve", continuous, -1.0f, 1.0f, 0.01f, 1.0f, 0.0f, nullptr) \
    P (patch, humanNoise, humanNoise, "Hand Noise", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, humanFingerSlide, humanFingerSlide, "Finger Slide", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, nullptr) \
    P (patch, humanMicroTouch, humanMicroTouch, "Micro Touch", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr) \
    P (patch, humanHallTone, humanHallTone, "Room Noise", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, attackMs, attackMs, "Attack (ms)", continuous, 0.0f, 500.0f, 0.5f, 0.42f, 0.0f, nullptr) \
    P (voice, releaseSec, releaseSec, "Release (s)", continuous, 0.0f, 4.0f, 0.01f, 0.55f, 0.0f, nullptr) \
    P (patch, pitchBendRange, pitchBendRange, "Bend Range", continuous, 1.0f, 24.0f, 1.0f, 1.0f, 2.0f, nullptr) \
    P (patch, modWheel, modWheel, "Mod Wheel", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, additiveMix, additiveMix, "Additive Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, spectralComb, spectralComb, "Spectral Comb", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, combPhase, combPhase, "Comb Phase", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, modalFmDepth, modalFmDepth, "Modal FM", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, modalFmRatio, modalFmRatio, "FM Ratio", continuous, 0.5f, 8.0f, 0.01f, 0.65f, 2.0f, nullptr) \
    P (patch, wavefold, wavefold, "Wavefold", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (lfo1, lfo1Shape, shape, "LFO 1 Shape", choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f, lfoShapeNames) \
    P (lfo1, lfo1Rate, rate, "LFO 1 Rate", continuous, 0.05f, 24.0f, 0.01f, 0.35f, 1.5f, nullptr) \
    P (lfo1, lfo1OneShot, oneShot, "LFO 1 Env", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (lfo1, lfo1TargetA, targetA, "LFO 1 Target A", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (lfo1, lfo1DepthA, depthA, "LFO 1 Depth A", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (lfo1, lfo1TargetB, targetB, "LFO 1 Target B", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (lfo1, lfo1DepthB, depthB, "LFO 1 Depth B", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (lfo2, lfo2Shape, shape, "LFO 2 Shape", choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f, lfoShapeNames) \
    P (lfo2, lfo2Rate, rate, "LFO 2 Rate", continuous, 0.05f, 24.0f, 0.01f, 0.35f, 0.65f, nullptr) \
    P (lfo2, lfo2OneShot, oneShot, "LFO 2 Env", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (lfo2, lfo2TargetA, targetA, "LFO 2 Target A", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (lfo2, lfo2DepthA, depthA, "LFO 2 Depth A", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (lfo2, lfo2TargetB, targetB, "LFO 2 Target B", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (lfo2, lfo2DepthB, depthB, "LFO 2 Depth B", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    N (tuningScale, "Tuning Scale", choice, 0.0f, 16.0f, 1.0f, 1.0f, 0.0f, tuningScaleNames) \
    N (tuningRefHz, "A4 Ref (Hz)", continuous, 380.0f, 480.0f, 0.1f, 1.0f, 440.0f, nullptr) \
    P (patch, tuningRoot, tuningRoot, "Tuning Root", choice, 0.0f, 11.0f, 1.0f, 1.0f, 0.0f, tuningRootNames) \
    P (patch, mpeEnabled, mpeEnabled, "MPE Mode", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr) \
    N (mpePitchRange, "MPE Bend Range", choice, 0.0f, 2.0f, 1.0f, 1.0f, 2.0f, mpeBendRangeNames) \
    P (patch, atTarget, atTarget, "Aftertouch Target", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (patch, atDepth, atDepth, "Aftertouch Depth", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (patch, slideTarget, slideTarget, "Slide CC74 Target", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (patch, slideDepth, slideDepth, "Slide CC74 Depth", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (patch, fxHqMode, fxHqMode, "FX Studio HQ", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr) \
    P (voice, transposeSemis, transposeSemis, "Pitch (st)", continuous, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (voice, fineTuneCents, fineTuneCents, "Fine (ct)", continuous, -100.0f, 100.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (patch, subBody, subBody, "Low Body", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, grainSizeMs, grainSizeMs, "Grain Size (ms)", continuous, 15.0f, 380.0f, 1.0f, 0.6f, 165.0f, nullptr) \
    P (patch, grainDensity, grainDensity, "Grain Density", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.65f, nullptr) \
    P (patch, grainReverse, grainReverse, "Grain Reverse", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.62f, nullptr) \
    P (patch, grainInject, grainInject, "Grain Inject", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, grainSpray, grainSpray, "Grain Spray", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr) \
    P (patch, satDrive, satDrive, "Sat Drive", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, satFlux, satFlux, "Sat Flux", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr) \
    P (patch, satTone, satTone, "Sat Tone", continuous, -1.0f, 1.0f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (patch, satMix, satMix, "Sat Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr) \
    P (patch, delayMix, delayMix, "Delay Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, delayTimeMs, delayTimeMs, "Delay Time (ms)", continuous, 10.0f, 1200.0f, 0.5f, 0.5f, 280.0f, nullptr) \
    P (patch, delayInertia, delayInertia, "Delay Inertia", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr) \
    P (patch, delayFeedback, delayFeedback, "Delay Feedback", continuous, 0.0f, 1.12f, 0.001f, 1.0f, 0.38f, nullptr) \
    P (patch, delayRotate, delayRotate, "Delay Rotation", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr) \
    P (patch, delayDiffuse, delayDiffuse, "Delay Diffuse", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, nullptr) \
    P (patch, delayTone, delayTone, "Delay Tone", continuous, -1.0f, 1.0f, 0.005f, 1.0f, -0.15f, nullptr) \
    P (patch, delayReverse, delayReverse, "Delay Reverse", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, spaceMix, spaceMix, "Space Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, spaceSize, spaceSize, "Space Size", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.52f, nullptr) \
    P (patch, spaceDecay, spaceDecay, "Space Decay (s)", continuous, 0.35f, 12.0f, 0.01f, 0.5f, 2.8f, nullptr) \
    P (patch, spacePreDelayMs, spacePreDelayMs, "Space PreDelay (ms)", continuous, 0.0f, 150.0f, 0.5f, 0.6f, 16.0f, nullptr) \
    P (patch, spaceErBalance, spaceErBalance, "Space ER Bal", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.38f, nullptr) \
    P (patch, spaceLoMidDamp, spaceLoMidDamp, "Space LoMid Damp", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr) \
    P (patch, spaceHiDamp, spaceHiDamp, "Space Hi Soften", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr) \
    P (patch, spaceWidth, spaceWidth, "Space Width", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.85f, nullptr) \
    P (patch, grainFreeze, grainFreeze, "Grain Freeze", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (patch, grainJitter, grainJitter, "Grain Jitter", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, grainShape, grainShape, "Grain Shape", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, mwTarget, mwTarget, "Mod Wheel Target", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (patch, mwDepth, mwDepth, "Mod Wheel Depth", continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (patch, rndModRate, rndModRate, "Random Rate", continuous, 0.05f, 20.0f, 0.01f, 0.35f, 1.5f, nullptr) \
    P (patch, rndModSmooth, rndModSmooth, "Random Smooth", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr) \
    P (patch, rndModTarget, rndModTarget, "Random Target", choice, 0.0f, lastModulationTarget, 1.0f, 1.0f, 0.0f, modulationTargetNames) \
    P (patch, rndModDepth, rndModDepth, "Random Depth", continuous, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, stringMix, stringMix, "String Mix", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, stringDamp, stringDamp, "String Damp", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr) \
    P (voice, stringStiff, stringStiff, "String Stiffness", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, nullptr) \
    P (voice, stringJawari, stringJawari, "Jawari Bridge", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (voice, stringShellCouple, stringShellCouple, "String->Shell", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, nullptr) \
    P (patch, tarafMix, tarafMix, "Taraf 12-Str", continuous, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr) \
    P (arp, arpEnabled, arpEnabled, "Arp On", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (arp, arpSync, arpSync, "Arp Host Sync", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr) \
    P (arp, arpLatch, arpLatch, "Arp Latch", toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr) \
    P (arp, arpBpm, arpBpm, "Arp BPM", continuous, 40.0f, 240.0f, 0.5f, 1.0f, 116.0f, nullptr) \
    P (arp, arpDiv, arpDiv, "Arp Division", choice, 0.0f, 12.0f, 1.0f, 1.0f, 9.0f, arpDivisionNames) \
    P (arp, arpMode, arpMode, "Arp Mode", choice, 0.0f, 9.0f, 1.0f, 1.0f, 0.0f, arpModeNames) \
    P (arp, arpOctaves, arpOctaves, "Arp Octaves", continuous, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, nullptr) \
    P (arp, arpGate, arpGate, "Arp Gate", continuous, 0.08f, 1.2f, 0.01f, 1.0f, 0.68f, nullptr) \
    P (arp, arpSwing, arpSwing, "Arp Swing", continuous, 0.0f, 0.75f, 0.005f, 1.0f, 0.0f, nullptr) \
    P (arp, arpStrumMs, arpStrumMs, "Arp Strum ms", continuous, 0.0f, 65.0f, 0.5f, 1.0f, 14.0f, nullptr) \
    P (arp, arpHumanize, arpHumanize, "Arp Humanize", continuous, 0.0f, 1.0f, 0.005f, 1.0f, 0.25f, nullptr)

// The record of PatchValues a parameter's field is in.
enum class PatchGroup
{
    // These fields are read straight from the patch, as in p.brightness, and equally from a
    // VoiceSettings on its own, which is why forEachVoiceField can walk either. A row marked voice
    // must therefore name a field that VoiceSettings has; otherwise that walk does not compile for
    // it. The pitch offset and the additive levels belong here too but have no row, so
    // forEachVoiceField adds them by hand, and another such field would have to be added there as
    // well.
    voice, // the VoiceSettings part
    // Reached on the same object as the voice fields but walked separately, after them, so code
    // that handles voice settings alone never touches these. The MPE bend range is in this record
    // too, yet its parameter is an N row because the choice is stored in another form, so
    // forEachPatchField names mpeBendRange itself. Effect settings such as delayMix and spaceMix
    // are in this group, since the effects are shared and not held per voice.
    patch, // the rest of the record itself
    // The field column drops the prefix the id carries: lfo1Rate fills rate. These rows also serve
    // as the field list for both LFOs, because forEachLfoField walks this group whichever LFO it
    // is given. A field listed only for LFO 2 would be left out of that walk. The drawn curve has
    // no row and is added there by hand.
    lfo1,
    // Needs the same field names as the LFO 1 rows, though ranges and defaults may differ: the
    // rate starts at 0.65 Hz here and at 1.5 Hz there. The rows still give each parameter its own
    // index and host entry, and the group tells patchGroup to hand out p.lfo2, so that rate in an
    // lfo2 row does not land in LFO 1.
    lfo2,
    // Held in a nested record, but unlike the LFO fields these keep their full names, so arpBpm is
    // found at p.arp.arpBpm. The step velocities and ratchets have no rows; forEachArpField visits
    // them after the listed fields, so a walk over the rows alone would miss a change in the step
    // pattern.
    arp
};

// That record of a patch.
template <PatchGroup group, typename Patch>
constexpr auto& patchGroup (Patch& p) noexcept
{
    // The branches not taken are discarded at compile time, so the return type comes from a single
    // return. With a plain if, the returns would name different record types and the deduction
    // would fail. The result refers into p, so writing through it changes the patch and it must
    // not outlive it; for a const patch the reference is const too. Voice and patch share the last
    // branch because both kinds of field are reached on the patch itself:
    // patchGroup<PatchGroup::voice> (p).decaySec is p.decaySec, while patchGroup<PatchGroup::lfo2>
    // (p).rate is p.lfo2.rate.
    if constexpr (group == PatchGroup::lfo1)
        return p.lfo1;
    else if constexpr (group == PatchGroup::lfo2)
        return p.lfo2;
    else if constexpr (group == PatchGroup::arp)
        return p.arp;
    else
        return p;
}

} // namespace vesk
