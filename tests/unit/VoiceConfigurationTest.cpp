/*
 * Pins down the numbers a struck voice works with once its patch is configured: mode ratios and
 * frequencies, gains, filter coefficients, pans and coupling triples. The tests either set the
 * rig's settings and then strike, or strike first and hand changed settings to configure. The
 * second argument of configure picks one of two paths: false moves the targets, which rendering
 * then approaches, and true brings the current values there at once. The tests read the voice's
 * own arrays, so a change to their layout or to exact values shows up here.
 */
#include "VoiceRig.h"

#include "engine/dsp/DspHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vesk;
using vesk::test::VoiceRig;

namespace
{
// Copies of the per-mode values, needed because configure overwrites the voice's arrays in place.
// Vectors also compare element by element with !=. A group is watched through part of its arrays:
// right gains, right pans and the second feedback coefficient are left out.
struct Snapshot
{
    std::vector<double> excitation, gains, coefficients, pans, frequencies;

    explicit Snapshot (const ModalVoice& v)
        : excitation (v.modes.excitationWeight, v.modes.excitationWeight + kNumModes),
          gains (v.modes.centreGainTarget, v.modes.centreGainTarget + kNumModes),
          coefficients (v.modes.feedback1Target, v.modes.feedback1Target + kNumModes),
          pans (v.modes.panLeft, v.modes.panLeft + kNumModes),
          frequencies (v.modes.modeFrequency, v.modes.modeFrequency + kNumModes)
    {
        // The left gains join the centre gains in one vector, so a move of either counts as a gain
        // change.
        gains.insert (gains.end(), v.modes.leftGainTarget, v.modes.leftGainTarget + kNumModes);
    }
};
} // namespace

// The change groups decide what a patch change recomputes, and with it what the running voice does.
TEST (VoiceConfiguration, ChangeGroupsRecomputeOnlyWhatTheirInputsMove)
{
    struct Case
    {
        const char* name;
        int profile;
        void (*change) (VoiceSettings&);
        bool malletActive;
        bool excitation, gains, coefficients, pans, frequencies;
    };
    // In these rows the excitation moves only while the mallet is in flight. The last row keeps
    // the mallet in flight too, so its unmoved excitation is due to the tolerances and not to an
    // idle mallet.
    const Case cases[] = {
        { "strike position, idle mallet", 0, [] (VoiceSettings& s) { s.strikePos += 0.1; }, false, false, false, false, false, false },
        { "strike position, mallet in flight", 0, [] (VoiceSettings& s) { s.strikePos += 0.1; }, true, true, false, false, false, false },
        { "brightness, idle mallet", 0, [] (VoiceSettings& s) { s.brightness += 0.1; }, false, false, true, false, false, false },
        { "brightness, mallet in flight", 0, [] (VoiceSettings& s) { s.brightness += 0.1; }, true, true, true, false, false, false },
        { "decay", 0, [] (VoiceSettings& s) { s.decaySec += 0.5; }, false, false, false, true, false, false },
        { "stereo spread", 0, [] (VoiceSettings& s) { s.stereoSpread += 0.2; }, false, false, true, false, true, false },
        { "transpose", 0, [] (VoiceSettings& s) { s.transposeSemis += 1.0; }, false, false, true, true, false, true },
        { "stretch, idle mallet", 4, [] (VoiceSettings& s) { s.ratioStretch += 0.1; }, false, false, true, true, false, true },
        { "stretch, mallet in flight", 4, [] (VoiceSettings& s) { s.ratioStretch += 0.1; }, true, true, true, true, false, true },
        { "below every tolerance", 0, [] (VoiceSettings& s) { s.decaySec += 1e-6; s.brightness += 1e-6; }, true, false, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each row keeps one row's change from becoming the next row's starting
        // point.
        VoiceRig rig;
        rig.settings.profile = c.profile; // profile 4 weights the strike point by the mode ratios
        rig.strike (60, 0.6);
        if (! c.malletActive)
            rig.renderMono (12000);
        // Guards the row's premise: if the rendered length no longer outlasted the mallet, the
        // excitation result would belong to the other case.
        ASSERT_EQ (rig.v().mallet.isIdle(), ! c.malletActive);
        const Snapshot before (rig.v());
        VoiceSettings next = rig.settings;
        c.change (next);
        // The unforced call moves the targets at once, so the second snapshot needs no rendering
        // in between.
        rig.v().configure (next, false);
        const Snapshot after (rig.v());
        // Fails both when a group should move and does not, and when it moves without cause. A
        // group recomputed to identical values passes.
        EXPECT_EQ (before.excitation != after.excitation, c.excitation);
        EXPECT_EQ (before.gains != after.gains, c.gains);
        EXPECT_EQ (before.coefficients != after.coefficients, c.coefficients);
        EXPECT_EQ (before.pans != after.pans, c.pans);
        EXPECT_EQ (before.frequencies != after.frequencies, c.frequencies);
    }
}

// Unforced changes glide the current values to their targets; a forced one jumps.
TEST (VoiceConfiguration, CurrentValuesGlideUnlessForced)
{
    VoiceRig rig;
    rig.strike (60, 0.6);
    rig.renderMono (12000);
    ModalVoice& v = rig.v();
    VoiceSettings next = rig.settings;
    next.brightness = 0.3;
    next.decaySec = 1.0;
    // These are current values, not targets; the glide is visible only as the gap between the two.
    const double gainBefore = v.modes.centreGain (0), coefBefore = v.modes.feedback1[0];
    v.configure (next, false);
    // Without a moved target the equalities below would hold even if configure had done nothing.
    ASSERT_NE (v.modes.centreGainTarget[0], gainBefore);
    EXPECT_EQ (v.modes.centreGain (0), gainBefore);
    EXPECT_EQ (v.modes.feedback1[0], coefBefore);
    EXPECT_EQ (v.glidePending, 1);

    rig.settings = next;
    rig.render();
    EXPECT_NE (v.modes.centreGain (0), gainBefore);
    EXPECT_NE (v.modes.centreGain (0), v.modes.centreGainTarget[0]);
    // The render call above counts as the first. The limit of 20000 ends the loop if the glide
    // does not finish, and the check of the flag then fails.
    int n = 1;
    for (; n < 20000 && v.glidePending; ++n)
        rig.render();
    EXPECT_EQ (v.glidePending, 0);
    EXPECT_GT (n, 1000);
    // A byte comparison: the glide has to end on the target itself, not merely close to it.
    EXPECT_EQ (std::memcmp (v.modes.tapGainA, v.modes.tapTargetA, sizeof (v.modes.tapGainA)), 0);
    EXPECT_EQ (std::memcmp (v.modes.feedback2, v.modes.feedback2Target, sizeof (v.modes.feedback2)), 0);

    next.brightness = 0.9;
    v.configure (next, true);
    // No render call comes in between, so the forced path must have written the current values
    // itself.
    EXPECT_EQ (std::memcmp (v.modes.tapGainA, v.modes.tapTargetA, sizeof (v.modes.tapGainA)), 0);
    EXPECT_EQ (v.glidePending, 0);
}

// Modes outside 18 Hz .. 0.47 x the rate are silenced, not removed.
TEST (VoiceConfiguration, OutOfBandModesAreSilentAndOnlyDecay)
{
    // With note 69 at 440 Hz, notes 0 and 12 lie near 8.2 and 16.4 Hz, so their lowest mode falls
    // under 18 Hz. Notes 120 and 127 lie near 8372 and 12544 Hz, where higher modes pass the upper
    // limit.
    for (int note : { 0, 12, 120, 127 })
    {
        SCOPED_TRACE ("note " + std::to_string (note));
        VoiceRig rig;
        rig.settings.humanize = 0.0;
        rig.strike (note, 0.8);
        rig.renderMono (2000);
        const ModalVoice& v = rig.v();
        // last ends as one more than the highest index in band. If modes 2 to 6 were in band it
        // would be 7, although modes 0 and 1 are silent.
        int last = 0, silenced = 0;
        for (int i = 0; i < kNumModes; ++i)
        {
            const double f = v.modes.modeFrequency[i];
            if (f >= 18.0 && f < 0.47 * VoiceRig::rate)
            {
                last = i + 1;
                EXPECT_EQ (v.modes.modeEnabled[i], 1);
                continue;
            }
            ++silenced;
            EXPECT_EQ (v.modes.modeEnabled[i], 0);
            EXPECT_EQ (v.modes.damping[i], 200.0);
            EXPECT_EQ (v.modes.excitationWeight[i], 0.0);
            EXPECT_EQ (v.modes.centreGainTarget[i] + v.modes.leftGainTarget[i] + v.modes.rightGainTarget[i], 0.0);
            EXPECT_EQ (v.modes.feedback1[i], 0.0);
            // A silent mode below modeCount keeps its slot and must rest at exactly zero; the
            // displacement of modes beyond the count is not checked.
            if (i < v.modes.modeCount)
            {
                EXPECT_EQ (v.modes.displacement[i], 0.0);
            }
        }
        // Makes sure the checks for silent modes ran at least once for this note.
        EXPECT_GT (silenced, 0);
        EXPECT_EQ (v.modes.modeCount, last);
    }
}

TEST (VoiceConfiguration, DoubletSplitMovesTheMembersByCents)
{
    struct Case
    {
        int profile, mode;
        double split, stretch, expectedCents;
    };
    // The rows with no stretch fit an offset of 6 (split - 0.5) cents, downwards for the lower
    // member: 1.5 gives 6 cents apart, 0 gives 3 cents together. The stretched rows use split 0.5,
    // so only the stretch could move the ratio.
    const Case cases[] = {
        { 0, 1, 0.5, 0.0, 0.0 },  { 0, 2, 0.5, 0.0, 0.0 },  // the table's ratios
        { 0, 1, 1.5, 0.0, -6.0 }, { 0, 2, 1.5, 0.0, 6.0 },  // apart by 6 cents each
        { 0, 1, 0.0, 0.0, 3.0 },  { 0, 2, 0.0, 0.0, -3.0 }, // together by 3 cents each
        { 9, 0, 1.5, 0.0, -6.0 },                           // mode 0 is a doublet member here
        { 8, 0, 0.5, 0.6, 0.0 },  { 13, 0, 0.5, -0.4, 0.0 }, // mode 0 is never stretched
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.settings.profile = c.profile;
        rig.settings.doubletSplit = c.split;
        rig.settings.ratioStretch = c.stretch;
        rig.strike (60, 0.5);
        const double table = kInstrumentProfiles[c.profile].ratio[c.mode];
        // 1200 log2 of a frequency ratio is its size in cents, so a ratio equal to the table's
        // gives 0 and one of 1.00347 gives about 6.
        EXPECT_NEAR (1200.0 * std::log2 (rig.v().modes.modeRatio[c.mode] / table), c.expectedCents, 1e-9)
            << "profile " << c.profile << " mode " << c.mode << " split " << c.split;
    }
}

TEST (VoiceConfiguration, PitchShiftAndReleaseEdges)
{
    struct Case
    {
        double transpose, expectedFactor;
    };
    // The shift is held to 48 semitones either way: 60 and 48 both give 2^(48/12) = 16, and -60
    // gives 1/16. A shift of 0.00005 would give about 1.0000029, yet the factor must be exactly 1.
    for (const Case c : { Case { 60.0, 16.0 }, Case { -60.0, 0.0625 }, Case { 48.0, 16.0 }, Case { 0.00005, 1.0 }, Case { 12.0, 2.0 } })
    {
        VoiceRig rig;
        rig.settings.humanize = 0.0;
        rig.settings.transposeSemis = c.transpose;
        rig.strike (69, 0.5);
        EXPECT_DOUBLE_EQ (rig.v().modes.modeFrequency[0], 440.0 * c.expectedFactor) << "transpose " << c.transpose;
    }
    // Zero and the end point 0.01 are both included, and each must give a coefficient of exactly
    // 1.0.
    for (double releaseSec : { 0.0, 0.005, 0.01 })
    {
        VoiceRig rig;
        rig.settings.releaseSec = releaseSec;
        rig.strike (60, 0.5);
        EXPECT_EQ (rig.v().envelope.releaseCoefficient, 1.0);
    }
}

// At most 20 coupling triples; when more qualify, the weakest are the ones left out.
TEST (VoiceConfiguration, CouplingListKeepsTheStrongestTwenty)
{
    // Counts the profiles with more than 20 candidates; the last check needs one, or the choice of
    // the strongest was not exercised.
    int crowded = 0;
    for (int profile = 0; profile < kNumInstrumentProfiles; ++profile)
    {
        VoiceRig rig;
        rig.settings.profile = profile;
        rig.strike (60, 0.5);
        const ModalVoice& v = rig.v();
        std::vector<double> weights;
        // With a <= b each pair of modes is taken once, a mode paired with itself included, and c
        // lies above both.
        for (int a = 0; a <= 10; ++a)
            for (int b = a; b <= 10; ++b)
                for (int c = b + 1; c <= 11; ++c)
                {
                    // d is how far mode c misses the sum of the other two, relative to c. Ratios
                    // 1, 2 and 3.1 give 0.1 / 3.1 = 0.032, which qualifies; with c = 2 the weight
                    // is about 0.707 / 1.28 = 0.55.
                    const double d = std::abs (v.modes.modeRatio[c] - v.modes.modeRatio[a] - v.modes.modeRatio[b]) / v.modes.modeRatio[c];
                    if (d < 0.055)
                        weights.push_back ((1.0 - d / 0.11) / (1.0 + 0.14 * c));
                }
        ASSERT_EQ (v.nonlinear.couplingTripleCount, (int) std::min<size_t> (weights.size(), 20)) << "profile " << profile;
        if (weights.size() <= 20)
            continue;
        ++crowded;
        // Sorting through reverse iterators puts the largest weight first.
        std::sort (weights.rbegin(), weights.rend());
        std::vector<double> kept;
        for (int k = 0; k < v.nonlinear.couplingTripleCount; ++k)
            kept.push_back (v.nonlinear.couplingTriples[k].weight);
        std::sort (kept.rbegin(), kept.rend());
        // Weights are compared by rank, so the voice may store its triples in any order and may
        // keep either of two equally weak ones.
        for (int k = 0; k < 20; ++k)
            EXPECT_NEAR (kept[(size_t) k], weights[(size_t) k], 1e-12) << "profile " << profile;
    }
    EXPECT_GT (crowded, 0);
}

TEST (VoiceConfiguration, ModalEnergyHasItsFloorAndIgnoresTheUpperModes)
{
    VoiceRig rig;
    rig.strike (90, 0.5); // high enough that some low modes do not couple
    const ModalVoice& v = rig.v();
    const double w2 = v.omega * v.omega;
    double x[kNumModes] = {};
    // With every displacement at zero the energy is exactly 4 omega squared, well above the floor
    // of 0.6 omega squared tested below.
    EXPECT_EQ (v.modalEnergy (x), 4.0 * w2);

    std::uint32_t seed = 12345;
    for (int trial = 0; trial < 200; ++trial)
    {
        for (double& xi : x)
            xi = 3.0 * dsp::bipolar (seed);
        const double h = v.modalEnergy (x);
        ASSERT_GE (h, 0.6 * w2);
        double y[kNumModes];
        std::memcpy (y, x, sizeof (x));
        // Modes from 16 up and those that do not couple get a large value. The energy must stay
        // equal to the last bit, so they may not enter the sum even slightly.
        for (int i = 0; i < kNumModes; ++i)
            if (i >= 16 || ! v.modes.modeCouplable[i])
                y[i] = 100.0;
        ASSERT_EQ (v.modalEnergy (y), h);
    }
}

TEST (VoiceConfiguration, ProfileOutsideTheTableUsesTheLastRowWithDefaultRules)
{
    VoiceRig inTable, outside;
    inTable.settings.profile = 15;
    outside.settings.profile = 20;
    inTable.strike (60, 0.5);
    outside.strike (60, 0.5);
    EXPECT_EQ (std::memcmp (inTable.v().modes.modeRatio, outside.v().modes.modeRatio, sizeof (inTable.v().modes.modeRatio)), 0);
    // The ratios come from the last row, but weights and gains must differ: rules tied to the
    // profile number have to see 20, not the row index 15.
    EXPECT_NE (inTable.v().modes.excitationWeight[3], outside.v().modes.excitationWeight[3]);
    EXPECT_NE (inTable.v().modes.centreGainTarget[0], outside.v().modes.centreGainTarget[0]);
    EXPECT_EQ (outside.v().nonlinear.quadBloom, 0);
}

// Voices that share their ratio, pan, comb and triple tables, and keep what each mode's inputs did
// not move, configure exactly what a voice on its own computes from the same settings.
TEST (VoiceConfiguration, SharedAndKeptValuesEqualAVoiceOnItsOwn)
{
    const auto variant = [] (int k) {
        // Each variant starts from the whole default patch, so nothing lingers from the variant
        // before it.
        VoiceSettings s = defaultPatch;
        switch (k % 5)
        {
            case 0: break;
            case 1: s.profile = 4; s.ratioStretch = 0.12; s.strikePos = 0.4; break;
            case 2: s.profile = 2; s.transposeSemis = 3.0; s.decaySec = 1.4; s.brightness = 0.3; s.stereoSpread = 0.2; break;
            case 3: s.detune2 = 0.3; s.doubletSplit = 0.2; s.spectralComb = 0.5; s.combPhase = 0.3; s.releaseSec = 0.4; break;
            default: s.profile = 4; s.ratioStretch = 0.05; s.fineTuneCents = 7.0; s.hfDamping = 0.7; s.combPhase = 0.6; s.spectralComb = 0.5; break;
        }
        return s;
    };
    const auto expectSame = [] (const ModalVoice& a, const ModalVoice& b) {
        // The arguments are bound as arrays, not pointers, so sizeof covers the whole array and
        // the comparison is bit for bit.
        const auto same = [] (const auto& x, const auto& y) { return std::memcmp (&x, &y, sizeof (x)) == 0; };
        EXPECT_TRUE (same (a.modes.modeRatio, b.modes.modeRatio));
        EXPECT_TRUE (same (a.modes.modeFrequency, b.modes.modeFrequency));
        EXPECT_TRUE (same (a.modes.feedback1Target, b.modes.feedback1Target));
        EXPECT_TRUE (same (a.modes.feedback2Target, b.modes.feedback2Target));
        EXPECT_TRUE (same (a.modes.tapTargetA, b.modes.tapTargetA));
        EXPECT_TRUE (same (a.modes.tapTargetB, b.modes.tapTargetB));
        EXPECT_TRUE (same (a.modes.panLeft, b.modes.panLeft));
        EXPECT_TRUE (same (a.modes.panRight, b.modes.panRight));
        EXPECT_TRUE (same (a.modes.excitationWeight, b.modes.excitationWeight));
        EXPECT_TRUE (same (a.modes.damping, b.modes.damping));
        EXPECT_TRUE (same (a.modes.denominatorInv, b.modes.denominatorInv));
        // Stops before the loop could read past the shorter list.
        ASSERT_EQ (a.nonlinear.couplingTripleCount, b.nonlinear.couplingTripleCount);
        for (int k = 0; k < a.nonlinear.couplingTripleCount; ++k)
        {
            const auto& x = a.nonlinear.couplingTriples[k];
            const auto& y = b.nonlinear.couplingTriples[k];
            EXPECT_TRUE (x.a == y.a && x.b == y.b && x.c == y.c && x.weight == y.weight) << "triple " << k;
        }
        EXPECT_TRUE (same (a.nonlinear.tripleMode, b.nonlinear.tripleMode));
    };

    // Declared before the rigs, so the tables outlive the voices that point to them.
    ModeTables tables;
    TripleLists lists;
    VoiceRig shared[2];
    const int notes[2] = { 60, 67 };
    for (int i = 0; i < 2; ++i)
    {
        shared[i].v().sharedTables = &tables;
        shared[i].v().sharedTriples = &lists;
        shared[i].strike (notes[i], 0.6);
    }
    for (int k = 1; k < 24; ++k)
    {
        SCOPED_TRACE (k);
        // Integer division gives voice 0 for k = 1 and 2, voice 1 for 3 to 5, and voice 0 for 6 to
        // 8. Steps 5 and 6 give both voices the same variant in turn, and steps 7 and 8 repeat one
        // on the same voice.
        const int i = (k * 7 / 3) % 2; // the two voices in an irregular order
        const VoiceSettings s = variant (k * k + i);
        shared[i].v().configure (s, true);

        // A new voice without shared tables and without earlier variants behind it serves as the
        // reference.
        VoiceRig alone;
        alone.strike (notes[i], 0.6);
        alone.v().configure (s, true);
        expectSame (shared[i].v(), alone.v());
    }
}
