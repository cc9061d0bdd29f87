#pragma once

#include "processor/ParameterLayout.h"
#include "engine/PatchValues.h"

namespace vesk
{

// Calls f with the patch field that holds the parameter at layout position `index` (a double,
// an int or a byte) and returns true. Returns false, without calling f, for the parameters a
// patch holds in another form or not at all: tuningScale, tuningRefHz and mpePitchRange.
template <typename Patch, typename F>
bool withPatchField (Patch& p, int index, F&& f)
{
    namespace P = ParamIndex;
    switch (index)
    {
        case P::profile: f (p.profile); return true;
        case P::ratioStretch: f (p.ratioStretch); return true;
        case P::detune2: f (p.detune2); return true;
        case P::detune3: f (p.detune3); return true;
        case P::doubletSplit: f (p.doubletSplit); return true;
        case P::brightness: f (p.brightness); return true;
        case P::bloomQuad: f (p.bloomQuad); return true;
        case P::pitchGlide: f (p.pitchGlide); return true;
        case P::curvature: f (p.curvature); return true;
        case P::nonlinearDrive: f (p.nonlinearDrive); return true;
        case P::crashShimmer: f (p.crashShimmer); return true;
        case P::malletHardness: f (p.malletHardness); return true;
        case P::malletMass: f (p.malletMass); return true;
        case P::strikePos: f (p.strikePos); return true;
        case P::malletNoise: f (p.malletNoise); return true;
        case P::bowDrive: f (p.bowDrive); return true;
        case P::velocitySens: f (p.velocitySens); return true;
        case P::humanize: f (p.humanize); return true;
        case P::decaySec: f (p.decaySec); return true;
        case P::hfDamping: f (p.hfDamping); return true;
        case P::sympathy: f (p.sympathy); return true;
        case P::shellSize: f (p.shellSize); return true;
        case P::shellMix: f (p.shellMix); return true;
        case P::cavityFreq: f (p.cavityFreq); return true;
        case P::bodyAir: f (p.bodyAir); return true;
        case P::resDensity: f (p.resDensity); return true;
        case P::radiationSheen: f (p.radiationSheen); return true;
        case P::extAudioDrive: f (p.extAudioDrive); return true;
        case P::stereoSpread: f (p.stereoSpread); return true;
        case P::dryWet: f (p.dryWet); return true;
        case P::outputGainDb: f (p.outputGainDb); return true;
        case P::clapperMetal: f (p.clapperMetal); return true;
        case P::modalChaos: f (p.modalChaos); return true;
        case P::reverseSwell: f (p.reverseSwell); return true;
        case P::modalOrbit: f (p.modalOrbit); return true;
        case P::modalFreeze: f (p.modalFreeze); return true;
        case P::grainFeedback: f (p.grainFeedback); return true;
        case P::grainPitch: f (p.grainPitch); return true;
        case P::velCurve: f (p.velCurve); return true;
        case P::humanNoise: f (p.humanNoise); return true;
        case P::humanFingerSlide: f (p.humanFingerSlide); return true;
        case P::humanMicroTouch: f (p.humanMicroTouch); return true;
        case P::humanHallTone: f (p.humanHallTone); return true;
        case P::attackMs: f (p.attackMs); return true;
        case P::releaseSec: f (p.releaseSec); return true;
        case P::pitchBendRange: f (p.pitchBendRange); return true;
        case P::modWheel: f (p.modWheel); return true;
        case P::additiveMix: f (p.additiveMix); return true;
        case P::spectralComb: f (p.spectralComb); return true;
        case P::combPhase: f (p.combPhase); return true;
        case P::modalFmDepth: f (p.modalFmDepth); return true;
        case P::modalFmRatio: f (p.modalFmRatio); return true;
        case P::wavefold: f (p.wavefold); return true;
        case P::lfo1Shape: f (p.lfo1.shape); return true;
        case P::lfo1Rate: f (p.lfo1.rate); return true;
        case P::lfo1OneShot: f (p.lfo1.oneShot); return true;
        case P::lfo1TargetA: f (p.lfo1.targetA); return true;
        case P::lfo1DepthA: f (p.lfo1.depthA); return true;
        case P::lfo1TargetB: f (p.lfo1.targetB); return true;
        case P::lfo1DepthB: f (p.lfo1.depthB); return true;
        case P::lfo2Shape: f (p.lfo2.shape); return true;
        case P::lfo2Rate: f (p.lfo2.rate); return true;
        case P::lfo2OneShot: f (p.lfo2.oneShot); return true;
        case P::lfo2TargetA: f (p.lfo2.targetA); return true;
        case P::lfo2DepthA: f (p.lfo2.depthA); return true;
        case P::lfo2TargetB: f (p.lfo2.targetB); return true;
        case P::lfo2DepthB: f (p.lfo2.depthB); return true;
        case P::tuningRoot: f (p.tuningRoot); return true;
        case P::mpeEnabled: f (p.mpeEnabled); return true;
        case P::atTarget: f (p.atTarget); return true;
        case P::atDepth: f (p.atDepth); return true;
        case P::slideTarget: f (p.slideTarget); return true;
        case P::slideDepth: f (p.slideDepth); return true;
        case P::fxHqMode: f (p.fxHqMode); return true;
        case P::transposeSemis: f (p.transposeSemis); return true;
        case P::fineTuneCents: f (p.fineTuneCents); return true;
        case P::subBody: f (p.subBody); return true;
        case P::grainSizeMs: f (p.grainSizeMs); return true;
        case P::grainDensity: f (p.grainDensity); return true;
        case P::grainReverse: f (p.grainReverse); return true;
        case P::grainInject: f (p.grainInject); return true;
        case P::grainSpray: f (p.grainSpray); return true;
        case P::satDrive: f (p.satDrive); return true;
        case P::satFlux: f (p.satFlux); return true;
        case P::satTone: f (p.satTone); return true;
        case P::satMix: f (p.satMix); return true;
        case P::delayMix: f (p.delayMix); return true;
        case P::delayTimeMs: f (p.delayTimeMs); return true;
        case P::delayInertia: f (p.delayInertia); return true;
        case P::delayFeedback: f (p.delayFeedback); return true;
        case P::delayRotate: f (p.delayRotate); return true;
        case P::delayDiffuse: f (p.delayDiffuse); return true;
        case P::delayTone: f (p.delayTone); return true;
        case P::delayReverse: f (p.delayReverse); return true;
        case P::spaceMix: f (p.spaceMix); return true;
        case P::spaceSize: f (p.spaceSize); return true;
        case P::spaceDecay: f (p.spaceDecay); return true;
        case P::spacePreDelayMs: f (p.spacePreDelayMs); return true;
        case P::spaceErBalance: f (p.spaceErBalance); return true;
        case P::spaceLoMidDamp: f (p.spaceLoMidDamp); return true;
        case P::spaceHiDamp: f (p.spaceHiDamp); return true;
        case P::spaceWidth: f (p.spaceWidth); return true;
        case P::grainFreeze: f (p.grainFreeze); return true;
        case P::grainJitter: f (p.grainJitter); return true;
        case P::grainShape: f (p.grainShape); return true;
        case P::mwTarget: f (p.mwTarget); return true;
        case P::mwDepth: f (p.mwDepth); return true;
        case P::rndModRate: f (p.rndModRate); return true;
        case P::rndModSmooth: f (p.rndModSmooth); return true;
        case P::rndModTarget: f (p.rndModTarget); return true;
        case P::rndModDepth: f (p.rndModDepth); return true;
        case P::stringMix: f (p.stringMix); return true;
        case P::stringDamp: f (p.stringDamp); return true;
        case P::stringStiff: f (p.stringStiff); return true;
        case P::stringJawari: f (p.stringJawari); return true;
        case P::stringShellCouple: f (p.stringShellCouple); return true;
        case P::tarafMix: f (p.tarafMix); return true;
        case P::arpEnabled: f (p.arp.arpEnabled); return true;
        case P::arpSync: f (p.arp.arpSync); return true;
        case P::arpLatch: f (p.arp.arpLatch); return true;
        case P::arpBpm: f (p.arp.arpBpm); return true;
        case P::arpDiv: f (p.arp.arpDiv); return true;
        case P::arpMode: f (p.arp.arpMode); return true;
        case P::arpOctaves: f (p.arp.arpOctaves); return true;
        case P::arpGate: f (p.arp.arpGate); return true;
        case P::arpSwing: f (p.arp.arpSwing); return true;
        case P::arpStrumMs: f (p.arp.arpStrumMs); return true;
        case P::arpHumanize: f (p.arp.arpHumanize); return true;
        default: return false;
    }
}

} // namespace vesk
