/*
 * Walks two records of patch values side by side and hands the matching fields to a callback, so
 * that one written list can serve comparison, copying or other pairwise work. The whole-patch walk
 * takes the voice fields first, then its own, and calls the LFO and arpeggiator walks for the
 * nested records. A false from the callback passes up through whichever walk made the call and
 * ends the whole run, so the result is true only when no call refused. Nothing is kept here; state
 * that the work needs lives in the callback.
 */
#pragma once

#include "engine/PatchValues.h"

namespace vesk::patchfields
{

// Each visitor calls f (a.field, b.field) for every field in record order and stops at the
// first call that returns false; arrays are passed whole. A and B may differ in constness.

template <typename A, typename B, typename F>
bool forEachVoiceField (A& a, B& b, F&& f)
{
    // The && chain makes both the order and the early stop: operands run left to right and the
    // first false skips the rest. A callback that copies must therefore return true for each
    // field, or those after its false keep their old values. f must accept the type of each field
    // listed, which in practice means a generic or overloaded callable.
    return f (a.profile, b.profile)
        && f (a.ratioStretch, b.ratioStretch) && f (a.detune2, b.detune2) && f (a.detune3, b.detune3)
        && f (a.doubletSplit, b.doubletSplit) && f (a.brightness, b.brightness) && f (a.bloomQuad, b.bloomQuad)
        && f (a.pitchGlide, b.pitchGlide) && f (a.curvature, b.curvature) && f (a.nonlinearDrive, b.nonlinearDrive)
        && f (a.crashShimmer, b.crashShimmer) && f (a.decaySec, b.decaySec) && f (a.hfDamping, b.hfDamping)
        && f (a.malletHardness, b.malletHardness) && f (a.malletMass, b.malletMass) && f (a.strikePos, b.strikePos)
        && f (a.malletNoise, b.malletNoise) && f (a.bowDrive, b.bowDrive) && f (a.velocitySens, b.velocitySens)
        && f (a.humanize, b.humanize) && f (a.stereoSpread, b.stereoSpread) && f (a.resDensity, b.resDensity)
        && f (a.clapperMetal, b.clapperMetal) && f (a.modalChaos, b.modalChaos) && f (a.reverseSwell, b.reverseSwell)
        && f (a.modalOrbit, b.modalOrbit) && f (a.modalFreeze, b.modalFreeze) && f (a.attackMs, b.attackMs)
        && f (a.additiveMix, b.additiveMix)
        && f (a.additiveLevels, b.additiveLevels)
        && f (a.spectralComb, b.spectralComb) && f (a.combPhase, b.combPhase) && f (a.modalFmDepth, b.modalFmDepth)
        && f (a.modalFmRatio, b.modalFmRatio) && f (a.pitchOffsetSemis, b.pitchOffsetSemis)
        && f (a.releaseSec, b.releaseSec) && f (a.transposeSemis, b.transposeSemis)
        && f (a.fineTuneCents, b.fineTuneCents) && f (a.stringMix, b.stringMix) && f (a.stringDamp, b.stringDamp)
        && f (a.stringStiff, b.stringStiff) && f (a.stringJawari, b.stringJawari)
        && f (a.stringShellCouple, b.stringShellCouple);
}

// The patch walk calls this once for lfo1 and once for lfo2. f receives neither a name nor an
// index, so only the addresses or a count of calls can tell it which LFO it is looking at.
template <typename A, typename B, typename F>
bool forEachLfoField (A& a, B& b, F&& f)
{
    // If f refuses targetA, the fourth call, then depthA, targetB, depthB and curve are not
    // visited; when this was lfo1, lfo2 and the rest of the patch are skipped too.
    return f (a.shape, b.shape) && f (a.rate, b.rate) && f (a.oneShot, b.oneShot) && f (a.targetA, b.targetA)
        && f (a.depthA, b.depthA) && f (a.targetB, b.targetB) && f (a.depthB, b.depthB) && f (a.curve, b.curve);
}

// Expects the nested arpeggiator record, not the patch that holds it.
template <typename A, typename B, typename F>
bool forEachArpField (A& a, B& b, F&& f)
{
    // The two step lanes come last, so a comparison reaches them only after the eleven settings
    // before them have matched.
    return f (a.arpEnabled, b.arpEnabled) && f (a.arpSync, b.arpSync) && f (a.arpLatch, b.arpLatch)
        && f (a.arpBpm, b.arpBpm) && f (a.arpDiv, b.arpDiv) && f (a.arpMode, b.arpMode)
        && f (a.arpOctaves, b.arpOctaves) && f (a.arpGate, b.arpGate) && f (a.arpSwing, b.arpSwing)
        && f (a.arpStrumMs, b.arpStrumMs) && f (a.arpHumanize, b.arpHumanize)
        && f (a.stepVelocities, b.stepVelocities) && f (a.stepRatchets, b.stepRatchets);
}

// The voice walk gets the whole patch, which works because the template asks only for the member
// names; another record with those members can use it as well.
template <typename A, typename B, typename F>
bool forEachPatchField (A& a, B& b, F&& f)
{
    // f is passed on as a named object, not forwarded, so the four nested walks and the direct
    // calls share one callback and its state. A patch field left off this list goes unseen by
    // whatever relies on it: a comparison would call two differing patches equal, and a copy would
    // leave the field behind.
    return forEachVoiceField (a, b, f)
        && f (a.sympathy, b.sympathy) && f (a.shellSize, b.shellSize) && f (a.shellMix, b.shellMix)
        && f (a.cavityFreq, b.cavityFreq) && f (a.bodyAir, b.bodyAir) && f (a.radiationSheen, b.radiationSheen)
        && f (a.extAudioDrive, b.extAudioDrive) && f (a.dryWet, b.dryWet) && f (a.outputGainDb, b.outputGainDb)
        && f (a.grainFeedback, b.grainFeedback) && f (a.grainPitch, b.grainPitch) && f (a.velCurve, b.velCurve)
        && f (a.humanNoise, b.humanNoise) && f (a.humanFingerSlide, b.humanFingerSlide)
        && f (a.humanMicroTouch, b.humanMicroTouch) && f (a.humanHallTone, b.humanHallTone)
        && f (a.wavefold, b.wavefold)
        && forEachLfoField (a.lfo1, b.lfo1, f) && forEachLfoField (a.lfo2, b.lfo2, f)
        && f (a.pitchBendRange, b.pitchBendRange) && f (a.modWheel, b.modWheel) && f (a.mpeEnabled, b.mpeEnabled)
        && f (a.mpeBendRange, b.mpeBendRange) && f (a.atTarget, b.atTarget) && f (a.atDepth, b.atDepth)
        && f (a.slideTarget, b.slideTarget) && f (a.slideDepth, b.slideDepth) && f (a.fxHqMode, b.fxHqMode)
        && f (a.subBody, b.subBody) && f (a.grainSizeMs, b.grainSizeMs) && f (a.grainDensity, b.grainDensity)
        && f (a.grainReverse, b.grainReverse) && f (a.grainInject, b.grainInject) && f (a.grainSpray, b.grainSpray)
        && f (a.grainFreeze, b.grainFreeze) && f (a.grainJitter, b.grainJitter) && f (a.grainShape, b.grainShape)
        && f (a.mwTarget, b.mwTarget) && f (a.mwDepth, b.mwDepth) && f (a.rndModRate, b.rndModRate)
        && f (a.rndModSmooth, b.rndModSmooth) && f (a.rndModTarget, b.rndModTarget)
        && f (a.rndModDepth, b.rndModDepth) && f (a.satDrive, b.satDrive) && f (a.satFlux, b.satFlux)
        && f (a.satTone, b.satTone) && f (a.satMix, b.satMix) && f (a.delayMix, b.delayMix)
        && f (a.delayTimeMs, b.delayTimeMs) && f (a.delayInertia, b.delayInertia)
        && f (a.delayFeedback, b.delayFeedback) && f (a.delayRotate, b.delayRotate)
        && f (a.delayDiffuse, b.delayDiffuse) && f (a.delayTone, b.delayTone) && f (a.delayReverse, b.delayReverse)
        && f (a.spaceMix, b.spaceMix) && f (a.spaceSize, b.spaceSize) && f (a.spaceDecay, b.spaceDecay)
        && f (a.spacePreDelayMs, b.spacePreDelayMs) && f (a.spaceErBalance, b.spaceErBalance)
        && f (a.spaceLoMidDamp, b.spaceLoMidDamp) && f (a.spaceHiDamp, b.spaceHiDamp)
        && f (a.spaceWidth, b.spaceWidth) && f (a.tarafMix, b.tarafMix)
        && f (a.tuningRoot, b.tuningRoot)
        && forEachArpField (a.arp, b.arp, f);
}

} // namespace vesk::patchfields
