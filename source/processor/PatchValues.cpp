/*
 * Decides whether two voice settings or two LFO settings are equal. The profile, shape, oneShot
 * and target fields use plain ==, floating fields go through same, and arrays through sameArray,
 * which applies same to the elements in turn. Since a NaN matches whatever stands opposite it, the
 * relation is not transitive: 1 equals NaN and NaN equals 2, yet 1 differs from 2.
 */
#include "processor/PatchValues.h"

#include <cstring>

namespace vesk
{

namespace
{
// Floating fields count as equal when they compare equal or when either side is NaN.
template <typename T>
inline bool same (T a, T b) noexcept
{
    // A NaN is the one floating value that differs from itself, so a != a tests a and b != b tests
    // b: same (NaN, 0.5f) is true, same (0.5f, 0.6f) is false.
    return a == b || a != a || b != b;
}

// N is deduced from both arguments, so arrays of different lengths do not compile.
template <typename T, int N>
inline bool sameArray (const T (&a)[N], const T (&b)[N]) noexcept
{
    for (int i = 0; i < N; ++i)
        if (! same (a[i], b[i]))
            return false;
    return true;
}
} // namespace

// The list is kept by hand: a field added to VoiceSettings but not here could change without
// making two settings unequal.
bool VoiceSettings::operator== (const VoiceSettings& o) const noexcept
{
    return profile == o.profile
        && same (ratioStretch, o.ratioStretch) && same (detune2, o.detune2) && same (detune3, o.detune3)
        && same (doubletSplit, o.doubletSplit) && same (brightness, o.brightness)
        && same (bloomQuad, o.bloomQuad) && same (pitchGlide, o.pitchGlide) && same (curvature, o.curvature)
        && same (nonlinearDrive, o.nonlinearDrive) && same (crashShimmer, o.crashShimmer)
        && same (decaySec, o.decaySec) && same (hfDamping, o.hfDamping)
        && same (malletHardness, o.malletHardness) && same (malletMass, o.malletMass)
        && same (strikePos, o.strikePos) && same (malletNoise, o.malletNoise) && same (bowDrive, o.bowDrive)
        && same (velocitySens, o.velocitySens) && same (humanize, o.humanize)
        && same (stereoSpread, o.stereoSpread) && same (resDensity, o.resDensity)
        && same (clapperMetal, o.clapperMetal) && same (modalChaos, o.modalChaos)
        && same (reverseSwell, o.reverseSwell) && same (modalOrbit, o.modalOrbit)
        && same (modalFreeze, o.modalFreeze) && same (attackMs, o.attackMs) && same (additiveMix, o.additiveMix)
        && sameArray (additiveLevels, o.additiveLevels)
        && same (spectralComb, o.spectralComb) && same (combPhase, o.combPhase)
        && same (modalFmDepth, o.modalFmDepth) && same (modalFmRatio, o.modalFmRatio)
        && same (pitchOffsetSemis, o.pitchOffsetSemis) && same (releaseSec, o.releaseSec)
        && same (transposeSemis, o.transposeSemis) && same (fineTuneCents, o.fineTuneCents)
        && same (stringMix, o.stringMix) && same (stringDamp, o.stringDamp) && same (stringStiff, o.stringStiff)
        && same (stringJawari, o.stringJawari) && same (stringShellCouple, o.stringShellCouple);
}

bool LfoSettings::operator== (const LfoSettings& o) const noexcept
{
    // The curve comes last, so its loop runs just when the single fields match.
    return shape == o.shape && same (rate, o.rate) && oneShot == o.oneShot && targetA == o.targetA
        && same (depthA, o.depthA) && targetB == o.targetB && same (depthB, o.depthB)
        && sameArray (curve, o.curve);
}

} // namespace vesk
