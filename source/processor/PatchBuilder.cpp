/*
 * Gathers the current sound into one PatchValues: host parameters come through the raw atomic
 * pointers, and the drawn curves and step lanes from the processor's own atomics. The small
 * readers turn raw floats into what the patch expects, replacing non-finite values and limiting
 * choices to valid indices. The mod wheel takes a separate path, where an override can stand in
 * for the parameter. Values are loaded one by one with relaxed order, so a build that runs during
 * a change can mix old and new values.
 */
#include "processor/Enumerations.h"
#include "processor/VeskEngineProcessor.h"

#include <cmath>

namespace vesk
{

namespace
{
using RawValues = std::atomic<float>* const*;

// A host can hand over NaN or infinity; such a value reads as the parameter's default.
inline float readFloat (RawValues raw, int index) noexcept
{
    // A null pointer also reads as the default. Finite values pass through without a range check,
    // so continuous parameters reach the patch exactly as the host set them.
    const auto* p = raw[index];
    const float v = p != nullptr ? p->load (std::memory_order_relaxed) : parameterTable()[(size_t) index].defaultValue;
    return std::isfinite (v) ? v : parameterTable()[(size_t) index].defaultValue;
}

inline double readDouble (RawValues raw, int index) noexcept
{
    return (double) readFloat (raw, index);
}

// Nearest integer, halves away from zero, computed in single precision.
inline int nearestInt (float v) noexcept
{
    // The constant lies just below one half because adding 0.5 to 0.49999997 in single precision
    // would round up to 1. Here 0.49999997 gives 0, while 0.5 gives 1, 2.5 gives 3 and -2.5 gives
    // -3.
    return (int) (v + (v < 0.0f ? -0.49999997f : 0.49999997f));
}

inline int readIntInRange (RawValues raw, int index, int lo, int hi) noexcept
{
    const float v = readFloat (raw, index);
    // Values far outside the range return before the conversion to int, which is undefined for a
    // float that int cannot hold: 1e20 with hi = 18 returns 18 here. The negated comparison would
    // also send NaN to lo.
    if (! (v > (float) lo - 1.0f))
        return lo;
    if (! (v < (float) hi + 1.0f))
        return hi;
    const int n = nearestInt (v);
    // Values less than one step outside the range get this far and may round past a limit. With
    // the range 1 to 4, 0.3 rounds to 0 and becomes 1, and 4.7 rounds to 5 and becomes 4.
    return n < lo ? lo : (n > hi ? hi : n);
}

inline int readChoice (RawValues raw, int index, int maxIndex) noexcept
{
    return readIntInRange (raw, index, 0, maxIndex);
}

inline std::uint8_t readFlag (RawValues raw, int index) noexcept
{
    // Exactly 0.5 reads as off.
    return readFloat (raw, index) > 0.5f ? 1 : 0;
}

inline double mpeBendRangeSemitones (int choice) noexcept
{
    // Any choice other than 0 or 1 gives 48, so the caller limits the index first.
    return choice == 0 ? 12.0 : (choice == 1 ? 24.0 : 48.0);
}
} // namespace

// Chooses between the wheel parameter p and an override, where a negative override means none. The
// override holds until the parameter itself moves. With a last value of 0.2 and an override of
// 0.7, p = 0.2 returns 0.7; p = 0.5 then clears the override and returns 0.5. Each call may update
// this state, so it is more than a read.
double VeskEngineProcessor::resolveModWheel (float p) noexcept
{
    const float last = lastModWheelParam.load (std::memory_order_relaxed);
    // A negative last value means that no parameter value has been seen yet. The first one is
    // recorded without counting as a move, so an override that is already set survives it.
    if (last < -0.5f)
    {
        lastModWheelParam.store (p, std::memory_order_relaxed);
    }
    else if (std::abs (p - last) > 1.0e-4f)
    {
        // The reference moves only on a real change, so slow drift adds up: two steps of 0.00006
        // pass the 0.0001 threshold on the second.
        lastModWheelParam.store (p, std::memory_order_relaxed);
        modWheelOverride.store (-1.0f, std::memory_order_relaxed);
    }

    const float overrideValue = modWheelOverride.load (std::memory_order_relaxed);
    return overrideValue >= 0.0f ? (double) overrideValue : (double) p;
}

// Returns a complete patch by value. It is not const because resolving the mod wheel can record a
// new parameter value and drop the override.
PatchValues VeskEngineProcessor::buildPatchValues() noexcept
{
    // Starting from the default patch gives a defined value to any field that is not assigned
    // below.
    PatchValues p = defaultPatch;
    const RawValues raw = rawParameterValues;

    // The limit is the count minus one: 16 profiles allow indices 0 to 15. The other choices
    // follow the same pattern with their own counts.
    p.profile = readChoice (raw, ParamIndex::profile, numInstrumentProfiles - 1);
    p.ratioStretch = readDouble (raw, ParamIndex::ratioStretch);
    p.detune2 = readDouble (raw, ParamIndex::detune2);
    p.detune3 = readDouble (raw, ParamIndex::detune3);
    p.doubletSplit = readDouble (raw, ParamIndex::doubletSplit);
    p.brightness = readDouble (raw, ParamIndex::brightness);
    p.bloomQuad = readDouble (raw, ParamIndex::bloomQuad);
    p.pitchGlide = readDouble (raw, ParamIndex::pitchGlide);
    p.curvature = readDouble (raw, ParamIndex::curvature);
    p.nonlinearDrive = readDouble (raw, ParamIndex::nonlinearDrive);
    p.crashShimmer = readDouble (raw, ParamIndex::crashShimmer);
    p.malletHardness = readDouble (raw, ParamIndex::malletHardness);
    p.malletMass = readDouble (raw, ParamIndex::malletMass);
    p.strikePos = readDouble (raw, ParamIndex::strikePos);
    p.malletNoise = readDouble (raw, ParamIndex::malletNoise);
    p.bowDrive = readDouble (raw, ParamIndex::bowDrive);
    p.velocitySens = readDouble (raw, ParamIndex::velocitySens);
    p.humanize = readDouble (raw, ParamIndex::humanize);
    p.decaySec = readDouble (raw, ParamIndex::decaySec);
    p.hfDamping = readDouble (raw, ParamIndex::hfDamping);
    p.sympathy = readDouble (raw, ParamIndex::sympathy);
    p.shellSize = readDouble (raw, ParamIndex::shellSize);
    p.shellMix = readDouble (raw, ParamIndex::shellMix);
    p.cavityFreq = readDouble (raw, ParamIndex::cavityFreq);
    p.bodyAir = readDouble (raw, ParamIndex::bodyAir);
    p.resDensity = readDouble (raw, ParamIndex::resDensity);
    p.radiationSheen = readDouble (raw, ParamIndex::radiationSheen);
    p.extAudioDrive = readDouble (raw, ParamIndex::extAudioDrive);
    p.stereoSpread = readDouble (raw, ParamIndex::stereoSpread);
    p.dryWet = readDouble (raw, ParamIndex::dryWet);
    p.outputGainDb = readDouble (raw, ParamIndex::outputGainDb);
    p.clapperMetal = readDouble (raw, ParamIndex::clapperMetal);
    p.modalChaos = readDouble (raw, ParamIndex::modalChaos);
    p.reverseSwell = readDouble (raw, ParamIndex::reverseSwell);
    p.modalOrbit = readDouble (raw, ParamIndex::modalOrbit);
    // Read as a number, unlike grainFreeze, which is a flag, so a value between 0 and 1 reaches
    // the patch unrounded.
    p.modalFreeze = readDouble (raw, ParamIndex::modalFreeze);
    p.grainFeedback = readDouble (raw, ParamIndex::grainFeedback);
    p.grainPitch = readDouble (raw, ParamIndex::grainPitch);
    p.velCurve = readDouble (raw, ParamIndex::velCurve);
    p.humanNoise = readDouble (raw, ParamIndex::humanNoise);
    p.humanFingerSlide = readDouble (raw, ParamIndex::humanFingerSlide);
    p.humanMicroTouch = readDouble (raw, ParamIndex::humanMicroTouch);
    p.humanHallTone = readDouble (raw, ParamIndex::humanHallTone);
    p.attackMs = readDouble (raw, ParamIndex::attackMs);
    p.releaseSec = readDouble (raw, ParamIndex::releaseSec);
    p.pitchBendRange = readDouble (raw, ParamIndex::pitchBendRange);
    // The parameter is made finite first; a NaN would fail the move test in resolveModWheel and
    // could be returned as the wheel position.
    p.modWheel = resolveModWheel (readFloat (raw, ParamIndex::modWheel));
    p.additiveMix = readDouble (raw, ParamIndex::additiveMix);
    p.spectralComb = readDouble (raw, ParamIndex::spectralComb);
    p.combPhase = readDouble (raw, ParamIndex::combPhase);
    p.modalFmDepth = readDouble (raw, ParamIndex::modalFmDepth);
    p.modalFmRatio = readDouble (raw, ParamIndex::modalFmRatio);
    p.wavefold = readDouble (raw, ParamIndex::wavefold);
    p.lfo1.shape = readChoice (raw, ParamIndex::lfo1Shape, numLfoShapes - 1);
    p.lfo1.rate = readDouble (raw, ParamIndex::lfo1Rate);
    p.lfo1.oneShot = readFlag (raw, ParamIndex::lfo1OneShot);
    p.lfo1.targetA = readChoice (raw, ParamIndex::lfo1TargetA, numModulationTargets - 1);
    p.lfo1.depthA = readDouble (raw, ParamIndex::lfo1DepthA);
    p.lfo1.targetB = readChoice (raw, ParamIndex::lfo1TargetB, numModulationTargets - 1);
    p.lfo1.depthB = readDouble (raw, ParamIndex::lfo1DepthB);
    p.lfo2.shape = readChoice (raw, ParamIndex::lfo2Shape, numLfoShapes - 1);
    p.lfo2.rate = readDouble (raw, ParamIndex::lfo2Rate);
    p.lfo2.oneShot = readFlag (raw, ParamIndex::lfo2OneShot);
    p.lfo2.targetA = readChoice (raw, ParamIndex::lfo2TargetA, numModulationTargets - 1);
    p.lfo2.depthA = readDouble (raw, ParamIndex::lfo2DepthA);
    p.lfo2.targetB = readChoice (raw, ParamIndex::lfo2TargetB, numModulationTargets - 1);
    p.lfo2.depthB = readDouble (raw, ParamIndex::lfo2DepthB);
    p.tuningRoot = readChoice (raw, ParamIndex::tuningRoot, numTuningRoots - 1);
    p.mpeEnabled = readFlag (raw, ParamIndex::mpeEnabled);
    // The patch holds the range in semitones, not the choice index: choice 1 is stored as 24.0.
    p.mpeBendRange = mpeBendRangeSemitones (readChoice (raw, ParamIndex::mpePitchRange, numMpeBendRanges - 1));
    p.atTarget = readChoice (raw, ParamIndex::atTarget, numModulationTargets - 1);
    p.atDepth = readDouble (raw, ParamIndex::atDepth);
    p.slideTarget = readChoice (raw, ParamIndex::slideTarget, numModulationTargets - 1);
    p.slideDepth = readDouble (raw, ParamIndex::slideDepth);
    p.fxHqMode = readFlag (raw, ParamIndex::fxHqMode);
    p.transposeSemis = readDouble (raw, ParamIndex::transposeSemis);
    p.fineTuneCents = readDouble (raw, ParamIndex::fineTuneCents);
    p.subBody = readDouble (raw, ParamIndex::subBody);
    p.grainSizeMs = readDouble (raw, ParamIndex::grainSizeMs);
    p.grainDensity = readDouble (raw, ParamIndex::grainDensity);
    p.grainReverse = readDouble (raw, ParamIndex::grainReverse);
    p.grainInject = readDouble (raw, ParamIndex::grainInject);
    p.grainSpray = readDouble (raw, ParamIndex::grainSpray);
    p.satDrive = readDouble (raw, ParamIndex::satDrive);
    p.satFlux = readDouble (raw, ParamIndex::satFlux);
    p.satTone = readDouble (raw, ParamIndex::satTone);
    p.satMix = readDouble (raw, ParamIndex::satMix);
    p.delayMix = readDouble (raw, ParamIndex::delayMix);
    p.delayTimeMs = readDouble (raw, ParamIndex::delayTimeMs);
    p.delayInertia = readDouble (raw, ParamIndex::delayInertia);
    p.delayFeedback = readDouble (raw, ParamIndex::delayFeedback);
    p.delayRotate = readDouble (raw, ParamIndex::delayRotate);
    p.delayDiffuse = readDouble (raw, ParamIndex::delayDiffuse);
    p.delayTone = readDouble (raw, ParamIndex::delayTone);
    p.delayReverse = readDouble (raw, ParamIndex::delayReverse);
    p.spaceMix = readDouble (raw, ParamIndex::spaceMix);
    p.spaceSize = readDouble (raw, ParamIndex::spaceSize);
    p.spaceDecay = readDouble (raw, ParamIndex::spaceDecay);
    p.spacePreDelayMs = readDouble (raw, ParamIndex::spacePreDelayMs);
    p.spaceErBalance = readDouble (raw, ParamIndex::spaceErBalance);
    p.spaceLoMidDamp = readDouble (raw, ParamIndex::spaceLoMidDamp);
    p.spaceHiDamp = readDouble (raw, ParamIndex::spaceHiDamp);
    p.spaceWidth = readDouble (raw, ParamIndex::spaceWidth);
    p.grainFreeze = readFlag (raw, ParamIndex::grainFreeze);
    p.grainJitter = readDouble (raw, ParamIndex::grainJitter);
    p.grainShape = readDouble (raw, ParamIndex::grainShape);
    p.mwTarget = readChoice (raw, ParamIndex::mwTarget, numModulationTargets - 1);
    p.mwDepth = readDouble (raw, ParamIndex::mwDepth);
    p.rndModRate = readDouble (raw, ParamIndex::rndModRate);
    p.rndModSmooth = readDouble (raw, ParamIndex::rndModSmooth);
    p.rndModTarget = readChoice (raw, ParamIndex::rndModTarget, numModulationTargets - 1);
    p.rndModDepth = readDouble (raw, ParamIndex::rndModDepth);
    p.stringMix = readDouble (raw, ParamIndex::stringMix);
    p.stringDamp = readDouble (raw, ParamIndex::stringDamp);
    p.stringStiff = readDouble (raw, ParamIndex::stringStiff);
    p.stringJawari = readDouble (raw, ParamIndex::stringJawari);
    p.stringShellCouple = readDouble (raw, ParamIndex::stringShellCouple);
    p.tarafMix = readDouble (raw, ParamIndex::tarafMix);
    p.arp.arpEnabled = readFlag (raw, ParamIndex::arpEnabled);
    p.arp.arpSync = readFlag (raw, ParamIndex::arpSync);
    p.arp.arpLatch = readFlag (raw, ParamIndex::arpLatch);
    p.arp.arpBpm = readDouble (raw, ParamIndex::arpBpm);
    p.arp.arpDiv = readChoice (raw, ParamIndex::arpDiv, numArpDivisions - 1);
    p.arp.arpMode = readChoice (raw, ParamIndex::arpMode, numArpModes - 1);
    // Octaves count from 1, so readChoice, whose lower limit is 0, does not fit here.
    p.arp.arpOctaves = readIntInRange (raw, ParamIndex::arpOctaves, 1, 4);
    p.arp.arpGate = readDouble (raw, ParamIndex::arpGate);
    p.arp.arpSwing = readDouble (raw, ParamIndex::arpSwing);
    p.arp.arpStrumMs = readDouble (raw, ParamIndex::arpStrumMs);
    p.arp.arpHumanize = readDouble (raw, ParamIndex::arpHumanize);

    // These 16-entry lanes are not read through the raw parameter pointers, so they get neither
    // the finite check nor a limit here. Row 0 of lfoCurves belongs to lfo1 and row 1 to lfo2.
    for (int i = 0; i < 16; ++i)
    {
        p.additiveLevels[i] = additiveLevels[i].load (std::memory_order_relaxed);
        p.lfo1.curve[i] = lfoCurves[0][i].load (std::memory_order_relaxed);
        p.lfo2.curve[i] = lfoCurves[1][i].load (std::memory_order_relaxed);
        p.arp.stepVelocities[i] = arpStepVelocities[i].load (std::memory_order_relaxed);
        p.arp.stepRatchets[i] = arpStepRatchets[i].load (std::memory_order_relaxed);
    }

    return p;
}

} // namespace vesk
