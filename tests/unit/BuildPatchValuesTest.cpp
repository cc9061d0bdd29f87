/*
 * Checks how the processor turns its 131 parameter values, its custom data and a held MIDI wheel
 * value into one PatchValues record. A table of getters, in the same order as expectedLayout and
 * the raw value indices, ties each parameter to its field, and two helpers choose a test value and
 * work out what the field should become. Tests reach the builder either through the parameter
 * object, which works with normalised values, or by storing straight into the raw value, which
 * also admits numbers outside the legal range. Each test makes its own processor, so nothing
 * carries over between them.
 */
#include "ExpectedLayout.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using vesk::PatchValues;
using vesktest::expectedLayout;

namespace
{
// One row of the table below. A row's position matters, because the tests use one index for this
// table, for expectedLayout and for getRawValue, so a new parameter has to go in at the same place
// in all of them.
struct FieldOf
{
    // Appears in failure messages only; rows are matched by position, not by this text.
    const char* id;
    // Widens the field to double so that integer, flag and float fields can share one EXPECT_EQ. A
    // float or an int fits a double exactly, so no difference is rounded away. It is null for the
    // tuning scale and reference, and loops over the table have to skip those rows.
    double (*get) (const PatchValues&);
};

// The patch field each parameter fills, written out independently of the builder.
const FieldOf fields[131] = {
    { "profile", [] (const PatchValues& p) { return (double) p.profile; } },
    { "ratioStretch", [] (const PatchValues& p) { return (double) p.ratioStretch; } },
    { "detune2", [] (const PatchValues& p) { return (double) p.detune2; } },
    { "detune3", [] (const PatchValues& p) { return (double) p.detune3; } },
    { "doubletSplit", [] (const PatchValues& p) { return (double) p.doubletSplit; } },
    { "brightness", [] (const PatchValues& p) { return (double) p.brightness; } },
    { "bloomQuad", [] (const PatchValues& p) { return (double) p.bloomQuad; } },
    { "pitchGlide", [] (const PatchValues& p) { return (double) p.pitchGlide; } },
    { "curvature", [] (const PatchValues& p) { return (double) p.curvature; } },
    { "nonlinearDrive", [] (const PatchValues& p) { return (double) p.nonlinearDrive; } },
    { "crashShimmer", [] (const PatchValues& p) { return (double) p.crashShimmer; } },
    { "malletHardness", [] (const PatchValues& p) { return (double) p.malletHardness; } },
    { "malletMass", [] (const PatchValues& p) { return (double) p.malletMass; } },
    { "strikePos", [] (const PatchValues& p) { return (double) p.strikePos; } },
    { "malletNoise", [] (const PatchValues& p) { return (double) p.malletNoise; } },
    { "bowDrive", [] (const PatchValues& p) { return (double) p.bowDrive; } },
    { "velocitySens", [] (const PatchValues& p) { return (double) p.velocitySens; } },
    { "humanize", [] (const PatchValues& p) { return (double) p.humanize; } },
    { "decaySec", [] (const PatchValues& p) { return (double) p.decaySec; } },
    { "hfDamping", [] (const PatchValues& p) { return (double) p.hfDamping; } },
    { "sympathy", [] (const PatchValues& p) { return (double) p.sympathy; } },
    { "shellSize", [] (const PatchValues& p) { return (double) p.shellSize; } },
    { "shellMix", [] (const PatchValues& p) { return (double) p.shellMix; } },
    { "cavityFreq", [] (const PatchValues& p) { return (double) p.cavityFreq; } },
    { "bodyAir", [] (const PatchValues& p) { return (double) p.bodyAir; } },
    { "resDensity", [] (const PatchValues& p) { return (double) p.resDensity; } },
    { "radiationSheen", [] (const PatchValues& p) { return (double) p.radiationSheen; } },
    { "extAudioDrive", [] (const PatchValues& p) { return (double) p.extAudioDrive; } },
    { "stereoSpread", [] (const PatchValues& p) { return (double) p.stereoSpread; } },
    { "dryWet", [] (const PatchValues& p) { return (double) p.dryWet; } },
    { "outputGainDb", [] (const PatchValues& p) { return (double) p.outputGainDb; } },
    { "clapperMetal", [] (const PatchValues& p) { return (double) p.clapperMetal; } },
    { "modalChaos", [] (const PatchValues& p) { return (double) p.modalChaos; } },
    { "reverseSwell", [] (const PatchValues& p) { return (double) p.reverseSwell; } },
    { "modalOrbit", [] (const PatchValues& p) { return (double) p.modalOrbit; } },
    { "modalFreeze", [] (const PatchValues& p) { return (double) p.modalFreeze; } },
    { "grainFeedback", [] (const PatchValues& p) { return (double) p.grainFeedback; } },
    { "grainPitch", [] (const PatchValues& p) { return (double) p.grainPitch; } },
    { "velCurve", [] (const PatchValues& p) { return (double) p.velCurve; } },
    { "humanNoise", [] (const PatchValues& p) { return (double) p.humanNoise; } },
    { "humanFingerSlide", [] (const PatchValues& p) { return (double) p.humanFingerSlide; } },
    { "humanMicroTouch", [] (const PatchValues& p) { return (double) p.humanMicroTouch; } },
    { "humanHallTone", [] (const PatchValues& p) { return (double) p.humanHallTone; } },
    { "attackMs", [] (const PatchValues& p) { return (double) p.attackMs; } },
    { "releaseSec", [] (const PatchValues& p) { return (double) p.releaseSec; } },
    { "pitchBendRange", [] (const PatchValues& p) { return (double) p.pitchBendRange; } },
    { "modWheel", [] (const PatchValues& p) { return (double) p.modWheel; } },
    { "additiveMix", [] (const PatchValues& p) { return (double) p.additiveMix; } },
    { "spectralComb", [] (const PatchValues& p) { return (double) p.spectralComb; } },
    { "combPhase", [] (const PatchValues& p) { return (double) p.combPhase; } },
    { "modalFmDepth", [] (const PatchValues& p) { return (double) p.modalFmDepth; } },
    { "modalFmRatio", [] (const PatchValues& p) { return (double) p.modalFmRatio; } },
    { "wavefold", [] (const PatchValues& p) { return (double) p.wavefold; } },
    { "lfo1Shape", [] (const PatchValues& p) { return (double) p.lfo1.shape; } },
    { "lfo1Rate", [] (const PatchValues& p) { return (double) p.lfo1.rate; } },
    { "lfo1OneShot", [] (const PatchValues& p) { return (double) p.lfo1.oneShot; } },
    { "lfo1TargetA", [] (const PatchValues& p) { return (double) p.lfo1.targetA; } },
    { "lfo1DepthA", [] (const PatchValues& p) { return (double) p.lfo1.depthA; } },
    { "lfo1TargetB", [] (const PatchValues& p) { return (double) p.lfo1.targetB; } },
    { "lfo1DepthB", [] (const PatchValues& p) { return (double) p.lfo1.depthB; } },
    { "lfo2Shape", [] (const PatchValues& p) { return (double) p.lfo2.shape; } },
    { "lfo2Rate", [] (const PatchValues& p) { return (double) p.lfo2.rate; } },
    { "lfo2OneShot", [] (const PatchValues& p) { return (double) p.lfo2.oneShot; } },
    { "lfo2TargetA", [] (const PatchValues& p) { return (double) p.lfo2.targetA; } },
    { "lfo2DepthA", [] (const PatchValues& p) { return (double) p.lfo2.depthA; } },
    { "lfo2TargetB", [] (const PatchValues& p) { return (double) p.lfo2.targetB; } },
    { "lfo2DepthB", [] (const PatchValues& p) { return (double) p.lfo2.depthB; } },
    { "tuningScale", nullptr },
    { "tuningRefHz", nullptr },
    { "tuningRoot", [] (const PatchValues& p) { return (double) p.tuningRoot; } },
    { "mpeEnabled", [] (const PatchValues& p) { return (double) p.mpeEnabled; } },
    { "mpePitchRange", [] (const PatchValues& p) { return (double) p.mpeBendRange; } },
    { "atTarget", [] (const PatchValues& p) { return (double) p.atTarget; } },
    { "atDepth", [] (const PatchValues& p) { return (double) p.atDepth; } },
    { "slideTarget", [] (const PatchValues& p) { return (double) p.slideTarget; } },
    { "slideDepth", [] (const PatchValues& p) { return (double) p.slideDepth; } },
    { "fxHqMode", [] (const PatchValues& p) { return (double) p.fxHqMode; } },
    { "transposeSemis", [] (const PatchValues& p) { return (double) p.transposeSemis; } },
    { "fineTuneCents", [] (const PatchValues& p) { return (double) p.fineTuneCents; } },
    { "subBody", [] (const PatchValues& p) { return (double) p.subBody; } },
    { "grainSizeMs", [] (const PatchValues& p) { return (double) p.grainSizeMs; } },
    { "grainDensity", [] (const PatchValues& p) { return (double) p.grainDensity; } },
    { "grainReverse", [] (const PatchValues& p) { return (double) p.grainReverse; } },
    { "grainInject", [] (const PatchValues& p) { return (double) p.grainInject; } },
    { "grainSpray", [] (const PatchValues& p) { return (double) p.grainSpray; } },
    { "satDrive", [] (const PatchValues& p) { return (double) p.satDrive; } },
    { "satFlux", [] (const PatchValues& p) { return (double) p.satFlux; } },
    { "satTone", [] (const PatchValues& p) { return (double) p.satTone; } },
    { "satMix", [] (const PatchValues& p) { return (double) p.satMix; } },
    { "delayMix", [] (const PatchValues& p) { return (double) p.delayMix; } },
    { "delayTimeMs", [] (const PatchValues& p) { return (double) p.delayTimeMs; } },
    { "delayInertia", [] (const PatchValues& p) { return (double) p.delayInertia; } },
    { "delayFeedback", [] (const PatchValues& p) { return (double) p.delayFeedback; } },
    { "delayRotate", [] (const PatchValues& p) { return (double) p.delayRotate; } },
    { "delayDiffuse", [] (const PatchValues& p) { return (double) p.delayDiffuse; } },
    { "delayTone", [] (const PatchValues& p) { return (double) p.delayTone; } },
    { "delayReverse", [] (const PatchValues& p) { return (double) p.delayReverse; } },
    { "spaceMix", [] (const PatchValues& p) { return (double) p.spaceMix; } },
    { "spaceSize", [] (const PatchValues& p) { return (double) p.spaceSize; } },
    { "spaceDecay", [] (const PatchValues& p) { return (double) p.spaceDecay; } },
    { "spacePreDelayMs", [] (const PatchValues& p) { return (double) p.spacePreDelayMs; } },
    { "spaceErBalance", [] (const PatchValues& p) { return (double) p.spaceErBalance; } },
    { "spaceLoMidDamp", [] (const PatchValues& p) { return (double) p.spaceLoMidDamp; } },
    { "spaceHiDamp", [] (const PatchValues& p) { return (double) p.spaceHiDamp; } },
    { "spaceWidth", [] (const PatchValues& p) { return (double) p.spaceWidth; } },
    { "grainFreeze", [] (const PatchValues& p) { return (double) p.grainFreeze; } },
    { "grainJitter", [] (const PatchValues& p) { return (double) p.grainJitter; } },
    { "grainShape", [] (const PatchValues& p) { return (double) p.grainShape; } },
    { "mwTarget", [] (const PatchValues& p) { return (double) p.mwTarget; } },
    { "mwDepth", [] (const PatchValues& p) { return (double) p.mwDepth; } },
    { "rndModRate", [] (const PatchValues& p) { return (double) p.rndModRate; } },
    { "rndModSmooth", [] (const PatchValues& p) { return (double) p.rndModSmooth; } },
    { "rndModTarget", [] (const PatchValues& p) { return (double) p.rndModTarget; } },
    { "rndModDepth", [] (const PatchValues& p) { return (double) p.rndModDepth; } },
    { "stringMix", [] (const PatchValues& p) { return (double) p.stringMix; } },
    { "stringDamp", [] (const PatchValues& p) { return (double) p.stringDamp; } },
    { "stringStiff", [] (const PatchValues& p) { return (double) p.stringStiff; } },
    { "stringJawari", [] (const PatchValues& p) { return (double) p.stringJawari; } },
    { "stringShellCouple", [] (const PatchValues& p) { return (double) p.stringShellCouple; } },
    { "tarafMix", [] (const PatchValues& p) { return (double) p.tarafMix; } },
    { "arpEnabled", [] (const PatchValues& p) { return (double) p.arp.arpEnabled; } },
    { "arpSync", [] (const PatchValues& p) { return (double) p.arp.arpSync; } },
    { "arpLatch", [] (const PatchValues& p) { return (double) p.arp.arpLatch; } },
    { "arpBpm", [] (const PatchValues& p) { return (double) p.arp.arpBpm; } },
    { "arpDiv", [] (const PatchValues& p) { return (double) p.arp.arpDiv; } },
    { "arpMode", [] (const PatchValues& p) { return (double) p.arp.arpMode; } },
    { "arpOctaves", [] (const PatchValues& p) { return (double) p.arp.arpOctaves; } },
    { "arpGate", [] (const PatchValues& p) { return (double) p.arp.arpGate; } },
    { "arpSwing", [] (const PatchValues& p) { return (double) p.arp.arpSwing; } },
    { "arpStrumMs", [] (const PatchValues& p) { return (double) p.arp.arpStrumMs; } },
    { "arpHumanize", [] (const PatchValues& p) { return (double) p.arp.arpHumanize; } },
};

// Compares the parts of the record that no getter in the table reads: five lists of sixteen
// entries and the pitch offset. Equality is exact, which suits values that are meant to be
// untouched copies.
bool arraysEqual (const PatchValues& a, const PatchValues& b)
{
    // One bound serves all five lists, so a list of another length would need its own loop.
    for (int i = 0; i < 16; ++i)
        if (a.additiveLevels[i] != b.additiveLevels[i] || a.lfo1.curve[i] != b.lfo1.curve[i]
            || a.lfo2.curve[i] != b.lfo2.curve[i] || a.arp.stepVelocities[i] != b.arp.stepVelocities[i]
            || a.arp.stepRatchets[i] != b.arp.stepRatchets[i])
            return false;
    return a.pitchOffsetSemis == b.pitchOffsetSemis;
}

// Moves a parameter by id, turning the plain value into the 0 to 1 form that setValueNotifyingHost
// expects. The value may change slightly on that trip, so a caller that needs the exact result
// reads it back.
void setPlain (vesk::VeskEngineProcessor& proc, const char* id, float plain)
{
    auto* p = proc.getParameterState().getParameter (id);
    // A fatal assertion leaves only this helper. That keeps the null pointer from being used, but
    // the calling test carries on with the parameter unmoved.
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// A legal value away from the default: about a third of the way into the range, on the grid.
float distinctiveValue (const vesktest::ExpectedParameter& e)
{
    // A switch has two values, so the one opposite to its default is the only one that shows a
    // change.
    if (e.kind == 's')
        return e.defaultValue > 0.5 ? 0.0f : 1.0f;
    const double span = e.end - e.start;
    // Counts whole steps from the start, which keeps the value on the grid: a range of 0 to 2 in
    // steps of 1 gives round (0.74) = 1. The interval must not be zero for any kind other than a
    // switch.
    double v = e.start + std::round ((span * 0.37) / e.interval) * e.interval;
    // Less than half a step away counts as the default, and setting that would prove nothing. For
    // a range of 0 to 1 in steps of 1 with default 0, the first try rounds 0.37 to 0 and the
    // second rounds 0.71 to 1.
    if (std::abs (v - e.defaultValue) < e.interval * 0.5)
        v = e.start + std::round ((span * 0.71) / e.interval) * e.interval;
    return (float) v;
}

// The value a field should have for a given raw value, restated here so that the builder is
// checked against something other than itself. The exceptions by id come before the rules by kind,
// since an id match has to win.
double expectedField (const vesktest::ExpectedParameter& e, float raw)
{
    const std::string id = e.id;
    // The raw value is a choice index and the field holds the range it selects: 0 gives 12, 1
    // gives 24 and 2 gives 48. The cuts at 0.5 and 1.5 pick the nearest index.
    if (id == "mpePitchRange")
        return raw < 0.5f ? 12.0 : (raw < 1.5f ? 24.0 : 48.0);
    // Expected unchanged, with neither a threshold nor rounding, whatever its kind in the layout.
    if (id == "modalFreeze")
        return (double) raw;
    // Strictly above one half, so 0.5 itself is off.
    if (e.kind == 's')
        return raw > 0.5f ? 1.0 : 0.0;
    // lround takes halves away from zero, so 2.5 becomes 3. arpOctaves is listed by id so that it
    // is rounded whatever its kind.
    if (e.kind == 'h' || id == "arpOctaves")
        return (double) std::lround (raw);
    return (double) raw; // the float widened exactly
}
} // namespace

// Moves one parameter at a time and compares the whole record, so a field wired to the wrong
// parameter shows up twice: the expected field stays put and another one moves. Each of the 131
// passes looks at the 129 fields that have a getter.
TEST (BuildPatchValues, EachParameterFillsExactlyItsOwnField)
{
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    // Taken before any edit. Later builds are measured against it, which works only while each
    // parameter is put back after its turn.
    const PatchValues baseline = proc->buildPatchValues();

    for (int i = 0; i < 131; ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);
        const float raw = distinctiveValue (e);
        const float before = proc->getRawValue (i)->load();
        setPlain (*proc, e.id, raw);
        // Read back rather than taken from raw, because the trip through the normalised form can
        // change the last bits of the float.
        const float stored = proc->getRawValue (i)->load();
        // If the stored value had not moved, the comparisons below could pass without testing
        // anything.
        ASSERT_NE (stored, before);

        const PatchValues built = proc->buildPatchValues();
        // No parameter owns the lists or the pitch offset, so they have to match the baseline in
        // every pass.
        EXPECT_TRUE (arraysEqual (baseline, built));
        for (int j = 0; j < 131; ++j)
        {
            // When a tuning parameter is the one being moved, the other fields are still compared,
            // which shows that none of them follows it.
            if (fields[j].get == nullptr)
                continue;
            if (j == i)
                EXPECT_EQ (fields[j].get (built), expectedField (e, stored)) << "field of " << e.id;
            else
                EXPECT_EQ (fields[j].get (built), fields[j].get (baseline)) << fields[j].id << " moved with " << e.id;
        }

        // Without this the next pass would see two changed fields and blame the wrong parameter.
        setPlain (*proc, e.id, before);
    }
}

// A field that the builder left unfilled would keep the record's own default. Comparing the build
// of a new processor with the parameter defaults exposes that wherever the two differ.
TEST (BuildPatchValues, DefaultsAreTheParameterDefaultsNotTheDefaultRecord)
{
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    const PatchValues p = proc->buildPatchValues();
    // The framework's snapped float, widened: 0.82 and 0.02, not the record's 0.72 and 0.3.
    EXPECT_EQ (p.brightness, (double) proc->getRawValue (vesk::ParamIndex::brightness)->load());
    // A tolerance is needed because 0.82 has no exact float: the widened value differs from the
    // double literal by less than 1e-7.
    EXPECT_NEAR (p.brightness, 0.82, 1e-6);
    EXPECT_NEAR (p.malletNoise, 0.02, 1e-6);
    // 255 is exact in a float, so this can be compared without a tolerance.
    EXPECT_EQ (p.cavityFreq, 255.0);
    // The cast gives the float nearest to 0.65, widened; the plain double literal would not
    // compare equal.
    EXPECT_EQ (p.lfo2.rate, (double) 0.65f);
    EXPECT_EQ (p.grainPitch, 12.0);
    // The default choice is index 2, the widest of the three ranges.
    EXPECT_EQ (p.mpeBendRange, 48.0);
    // No parameter fills this field, and a new processor leaves it at zero.
    EXPECT_EQ (p.pitchOffsetSemis, 0.0);
    EXPECT_EQ (p.mpeEnabled, 1);
    EXPECT_EQ (p.fxHqMode, 1);
    EXPECT_EQ (p.arp.arpSync, 1);
    EXPECT_EQ (p.arp.arpDiv, 9);
    // These lists come from the processor's custom data and not from parameters, so their defaults
    // are checked separately.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (p.lfo1.curve[i], vesk::defaultLfoCurve[i]);
        EXPECT_EQ (p.arp.stepVelocities[i], vesk::defaultArpStepVelocities[i]);
        EXPECT_EQ (p.additiveLevels[i], 1.0f);
        EXPECT_EQ (p.arp.stepRatchets[i], 1);
    }
}

// Pins the limits of the conversions by writing raw values directly, including ones outside a
// parameter's range.
TEST (BuildPatchValues, RawValueConversions)
{
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    // Hands out the stored value itself, so the cases can write to it as well as read it.
    const auto raw = [&proc] (int index) { return proc->getRawValue (index); };
    struct Case
    {
        // Must name a row that has a getter, since the loop calls it without a check.
        int index;
        float raw;
        // Compared exactly, so a float result has to be given as a widened float, such as (double)
        // 0.82f.
        double expected;
    };
    using namespace vesk::ParamIndex;
    // Finite values out of range go to the nearest end: 99 becomes profile 15 and -4 becomes
    // arpMode 0. NaN and the infinities go to the default instead, so an infinite decaySec gives
    // 3.2 and not its upper end, and arpDiv gives 9 rather than its lowest choice.
    const Case cases[] = {
        { mpePitchRange, 0.0f, 12.0 },  { mpePitchRange, 1.0f, 24.0 }, { mpePitchRange, 2.0f, 48.0 },
        { mpeEnabled, 0.5f, 0.0 },      { mpeEnabled, 0.51f, 1.0 },    { arpOctaves, 2.5f, 3.0 },
        { arpOctaves, 2.49f, 2.0 },     { profile, 7.0f, 7.0 },        { modalFreeze, 1.0f, 1.0 },
        // Host values that never come from a legal move: clamped or replaced by the default.
        { profile, 99.0f, 15.0 },       { arpMode, -4.0f, 0.0 },       { lfo1TargetA, 19.0f, 18.0 },
        { arpOctaves, 9.0f, 4.0 },      { brightness, std::nanf (""), (double) 0.82f },
        { decaySec, INFINITY, (double) 3.2f }, { profile, std::nanf (""), 0.0 },
        { arpDiv, -INFINITY, 9.0 },     { mpeEnabled, std::nanf (""), 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (expectedLayout[c.index].id);
        const float before = raw (c.index)->load();
        // Goes past the parameter object, so neither its range nor its grid touches the value
        // before the builder reads it.
        raw (c.index)->store (c.raw);
        EXPECT_EQ (fields[c.index].get (proc->buildPatchValues()), c.expected) << "raw " << c.raw;
        // Puts the earlier value back, so an illegal number is in place for one case only.
        raw (c.index)->store (before);
    }
}

// Moves the two parameters that have no getter in the table and expects the same record as before.
TEST (BuildPatchValues, TuningScaleAndReferenceStayOutOfThePatch)
{
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    const PatchValues a = proc->buildPatchValues();
    // Both are moved before the second build, so a failure says that one of them reached the
    // record but not which.
    setPlain (*proc, "tuningScale", 5.0f);
    setPlain (*proc, "tuningRefHz", 432.0f);
    const PatchValues b = proc->buildPatchValues();
    // The cast selects the comparison of the VoiceSettings part alone, which is why the loop below
    // goes over the fields as well.
    EXPECT_TRUE (static_cast<const vesk::VoiceSettings&> (a) == b);
    for (const auto& f : fields)
    {
        if (f.get != nullptr)
        {
            EXPECT_EQ (f.get (a), f.get (b)) << f.id;
        }
    }
}

// A wheel value from MIDI wins over the parameter until the parameter itself moves. The steps run
// on one processor and depend on what the earlier ones left behind, so they cannot be reordered or
// run alone.
TEST (BuildPatchValues, ModWheelRule)
{
    // Each step: an optional MIDI override, an optional parameter move, then the built value.
    struct Step
    {
        // Zero cannot be the marker for no change, since the last step uses it as a real override.
        float overrideValue; // < -1.5: leave as it is
        float parameter;     // < -0.5: leave as it is
        double expected;
    };
    // In the fourth step 0.2002 is more than 1e-4 away from both 0.2 and 0.20005, so it counts as
    // a move whichever of the two the rule compares with. The fifth step shows that a cleared
    // override does not come back.
    const Step steps[] = {
        { 0.7f, 0.2f, (double) 0.7f },      // first build records the parameter and keeps the override
        { -2.0f, -1.0f, (double) 0.7f },    // the override stays while the parameter is still
        { -2.0f, 0.20005f, (double) 0.7f }, // a move of less than 1e-4 keeps it
        { -2.0f, 0.2002f, (double) 0.2002f }, // a real move clears it
        { -2.0f, -1.0f, (double) 0.2002f },
        { 0.0f, -1.0f, 0.0 },       // an override of exactly 0 is honoured
    };

    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    auto* raw = proc->getRawValue (vesk::ParamIndex::modWheel);
    for (const auto& s : steps)
    {
        if (s.overrideValue > -1.5f)
            proc->getEditorInput().wheelFromMidi (s.overrideValue);
        // Stored straight into the raw value, so that a move as small as 0.00005 is not lost to
        // the parameter's grid.
        if (s.parameter > -0.5f)
            raw->store (s.parameter);
        // Exactly one build per step, because a build also updates what the rule remembers: it
        // records the parameter and can drop the override.
        EXPECT_EQ (proc->buildPatchValues().modWheel, s.expected);
    }
    // Building does not use the held value up, so the last override is still there.
    EXPECT_EQ (proc->getEditorInput().heldWheel(), 0.0f);
}

// Changes one entry in each of four lists, at a different position each time, so that a mixed-up
// list or index would show.
TEST (BuildPatchValues, CustomDataTravelsWithThePatch)
{
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    // Index 1 selects the curve of lfo2, and 15 is its last entry.
    proc->getCustomData().lfoCurve (1).set (15, 0.125f);
    proc->getCustomData().additiveLevels.set (3, 1.75f);
    proc->getCustomData().arpStepVelocities.set (0, 0.02f);
    proc->getCustomData().arpStepRatchets.set (9, 3);
    const auto p = proc->buildPatchValues();
    EXPECT_EQ (p.lfo2.curve[15], 0.125f);
    // The same position in the first curve still has its default, so the two curves are neither
    // swapped nor shared.
    EXPECT_EQ (p.lfo1.curve[15], vesk::defaultLfoCurve[15]);
    EXPECT_EQ (p.additiveLevels[3], 1.75f);
    EXPECT_EQ (p.arp.stepVelocities[0], 0.02f);
    EXPECT_EQ (p.arp.stepRatchets[9], 3);
}
