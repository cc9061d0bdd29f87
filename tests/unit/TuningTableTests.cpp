/*
 * Checks how a scale, an optional keyboard mapping, a root, a 432 Hz switch and a reference pitch
 * become a table of 128 key frequencies. The first two tests look at the ready-made standard table
 * and at the built-in scales on their own. The later ones send their inputs through built and
 * compare chosen keys by means of expectKeys and expectSilent, or loop over the whole table.
 * Expected pitches are worked out from ratios in the tests, and compared with a relative tolerance
 * where rounding may differ or exactly where a literal value must come out.
 */
#include "RelativeNear.h"

#include "tuning/BuiltInScales.h"
#include "tuning/TuningTableBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace vesk;

namespace
{
double p2 (double x) { return std::pow (2.0, x); }
// Turns cents into a frequency ratio: 1200 cents give 2.0, and negative cents give a ratio below
// 1.
double cents (double c) { return p2 (c / 1200.0); }

struct KeyExpectation
{
    int key;
    double hz;
};

// The table starts zeroed, so whatever the builder leaves unwritten reads as silent and out of
// scale. A null mapping means none is in use. The order of root, switch and reference here is the
// one the builder takes.
TuningTable built (const ScaleDefinition& scale, const KeyboardMapping* mapping, int root, bool use432, double ref)
{
    TuningTable t {};
    buildTuningTable (t, scale, mapping, root, use432, ref);
    return t;
}

// The keys index the table directly, so they must lie in 0..127. Failures do not stop the loop,
// which lets one run report each wrong key.
void expectKeys (const TuningTable& t, const std::vector<KeyExpectation>& keys)
{
    for (const auto& k : keys)
    {
        EXPECT_EQ (t.inScale[k.key], 1) << "key " << k.key;
        EXPECT_TRUE (relativeNear (t.frequencies[k.key], k.hz)) << "key " << k.key;
    }
}

// A silent key must hold exactly 0.0, not merely a small number, as well as a cleared scale flag.
void expectSilent (const TuningTable& t, std::initializer_list<int> keys)
{
    for (int k : keys)
    {
        EXPECT_EQ (t.inScale[k], 0) << "key " << k;
        EXPECT_EQ (t.frequencies[k], 0.0) << "key " << k;
    }
}

// The entry at position i gives the scale degree for the key i steps above middle note 60, and -1
// leaves that key unmapped. Reference note 69 is therefore position 9. First and last note keep
// their defaults unless a test sets them.
KeyboardMapping mapping12 (std::vector<std::int32_t> keys, double refHz = 432.0)
{
    KeyboardMapping m;
    m.mapSize = 12;
    m.middleNote = 60;
    m.referenceNote = 69;
    m.referenceFrequency = refHz;
    m.octaveDegree = 12;
    m.keys = std::move (keys);
    m.valid = true;
    return m;
}

// Ratios are counted from the root, the unison is not listed, and the last one is the period. A
// list holding just 10.0 is thus a scale with one step and a period of 10.
ScaleDefinition scaleOf (std::vector<double> ratios)
{
    ScaleDefinition s;
    s.name = "test";
    s.ratios = std::move (ratios);
    s.valid = true;
    return s;
}
} // namespace

// Key 0 lies 69 semitones under A4, so it is 440 * 2^(-69/12), about 8.18 Hz. This table is the
// one marked as standard, a mark that built tables get only in narrow cases tested further down.
TEST (TuningTable, DefaultIsA440EqualTemperament)
{
    const auto t = TuningTable::standard();
    EXPECT_TRUE (relativeNear (t.frequencies[0], 8.175798915643707));
    EXPECT_TRUE (relativeNear (t.frequencies[69], 440.0));
    EXPECT_TRUE (relativeNear (t.frequencies[127], 12543.853951415975));
    EXPECT_EQ (t.periodRatio, 2.0);
    EXPECT_EQ (t.stepsPerPeriod, 12);
    EXPECT_EQ (t.isStandard, 1);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (t.inScale[n], 1);
}

TEST (BuiltInScales, NamesSizesAndPeriods)
{
    // The size counts stored ratios with the period included and the unison left out, so 12-TET
    // has 12. The Carlos scales hold a single ratio, which is both their step and their period.
    struct Row { int index; const char* name; std::size_t size; double period; };
    const Row rows[] = {
        { 0, "12-TET", 12, 2.0 }, { 1, "12-TET (432 Hz)", 12, 2.0 }, { 2, "Just Intonation (5-Limit)", 12, 2.0 },
        { 3, "Pythagorean (3-Limit)", 12, 2.0 }, { 4, "1/4-Comma Meantone", 12, 2.0 }, { 5, "19-EDO", 19, 2.0 },
        { 6, "24-EDO (Quarter-Tone)", 24, 2.0 }, { 7, "31-EDO", 31, 2.0 }, { 8, "53-EDO (Makam)", 53, 2.0 },
        { 9, "Pelog (7-Tone Gamelan)", 7, 2.0 }, { 10, "Slendro (5-Tone Gamelan)", 5, 2.0 },
        { 11, "Bohlen-Pierce (13-Step Tritave 3:1)", 13, 3.0 }, { 12, "Carlos Alpha (78.0c)", 1, cents (78.0) },
        { 13, "Carlos Beta (63.8c)", 1, cents (63.8) }, { 14, "Carlos Gamma (35.1c)", 1, cents (35.1) },
        { 15, "Harmonic Series (16..32)", 12, 2.0 },
        // Out of range: plain 12-TET.
        { 16, "12-TET", 12, 2.0 }, { -1, "12-TET", 12, 2.0 }, { 99, "12-TET", 12, 2.0 },
    };
    for (const auto& r : rows)
    {
        const auto s = makeBuiltInScale (r.index);
        EXPECT_TRUE (s.valid) << r.index;
        EXPECT_EQ (s.name, r.name) << r.index;
        // Stops the test on a wrong size, because calling back on an empty vector in the next
        // check would be undefined.
        ASSERT_EQ (s.ratios.size(), r.size) << r.index;
        EXPECT_TRUE (relativeNear (s.ratios.back(), r.period)) << r.index;
    }
    // Index 6 is the seventh degree, since the unison is not stored: 7/12 of an octave in equal
    // temperament, and 24/16 in the harmonic scale below.
    EXPECT_TRUE (relativeNear (makeBuiltInScale (99).ratios[6], p2 (7.0 / 12.0)));
    EXPECT_EQ (makeBuiltInScale (15).ratios[6], 24.0 / 16.0);
}

// Without a mapping the scale starts at key 60 plus the root, and the whole table is then scaled
// so that key 69 sounds at the reference. Just intonation on D starts at key 62; key 69 is seven
// degrees up at 3/2, so key 62 must be 440 * 2/3, about 293.33 Hz.
TEST (BuildTuningTable, BuiltInScalesWithRootAndReference)
{
    struct Case
    {
        const char* label;
        int scale, root;
        double ref;
        int steps;
        double period;
        std::vector<KeyExpectation> keys;
    };

    // These four are the pitches of the key where the scale starts, found by going back from key
    // 69. Pelog on E starts at key 64, so key 69 is degree 5 at 785 cents, which puts the start
    // near 279.6 Hz.
    const double pelogRoot = 440.0 / cents (785.0);
    // Slendro on C has five steps, so key 69, nine keys above 60, is one period plus degree 4 at
    // 960 cents. That is where the extra factor of 2 comes from.
    const double slendroRoot = 440.0 / (2.0 * cents (960.0));
    // Harmonic on G starts at key 67, and key 69 is two degrees up at 18/16, giving about 391.11
    // Hz.
    const double harmonicRoot = 440.0 * 16.0 / 18.0;
    const double meantoneRoot = 440.0 / cents (889.735);

    // Keys one period from 69 make the step count visible: with 19 steps key 88 is 880 Hz, and
    // with 13 steps of a tritave key 82 is 1320 Hz. Keys below the start, such as 61 in the D
    // scale, check that negative degrees wrap into the period beneath.
    const Case cases[] = {
        { "12-TET C 440", 0, 0, 440.0, 12, 2.0,
          { { 69, 440.0 }, { 60, 261.6255653005986 }, { 0, 8.175798915643707 }, { 127, 12543.853951415975 } } },
        { "12-TET C 415", 0, 0, 415.0, 12, 2.0, { { 69, 415.0 }, { 57, 207.5 }, { 81, 830.0 }, { 60, 415.0 * p2 (-0.75) } } },
        { "12-TET (432 Hz) at 440", 1, 0, 440.0, 12, 2.0, { { 69, 432.0 }, { 60, 432.0 * p2 (-0.75) }, { 81, 864.0 } } },
        { "19-EDO C 440", 5, 0, 440.0, 19, 2.0,
          { { 69, 440.0 }, { 60, 440.0 / p2 (9.0 / 19.0) }, { 62, 440.0 * p2 (-7.0 / 19.0) }, { 88, 880.0 },
            { 0, 440.0 * p2 (-69.0 / 19.0) } } },
        { "19-EDO F# 432", 5, 6, 432.0, 19, 2.0, { { 69, 432.0 }, { 66, 432.0 * p2 (-3.0 / 19.0) }, { 107, 1728.0 } } },
        { "Just D 440", 2, 2, 440.0, 12, 2.0,
          { { 62, 440.0 * 2.0 / 3.0 }, { 64, 440.0 * 2.0 / 3.0 * 9.0 / 8.0 }, { 69, 440.0 }, { 74, 440.0 * 4.0 / 3.0 },
            { 61, 440.0 * 2.0 / 3.0 * 15.0 / 16.0 }, { 50, 440.0 / 3.0 } } },
        { "Pythagorean A 415", 3, 9, 415.0, 12, 2.0,
          { { 69, 415.0 }, { 76, 415.0 * 1.5 }, { 72, 415.0 * 32.0 / 27.0 }, { 57, 207.5 }, { 70, 415.0 * 256.0 / 243.0 } } },
        { "Meantone C 440", 4, 0, 440.0, 12, 2.0,
          { { 60, meantoneRoot }, { 67, meantoneRoot * cents (696.578) }, { 72, 2.0 * meantoneRoot }, { 69, 440.0 } } },
        { "24-EDO B 440", 6, 11, 440.0, 24, 2.0, { { 71, 440.0 * p2 (2.0 / 24.0) }, { 93, 880.0 }, { 69, 440.0 } } },
        { "31-EDO C 440", 7, 0, 440.0, 31, 2.0, { { 100, 880.0 }, { 68, 440.0 * p2 (-1.0 / 31.0) } } },
        { "53-EDO C# 440", 8, 1, 440.0, 53, 2.0, { { 69, 440.0 }, { 61, 440.0 * p2 (-8.0 / 53.0) }, { 122, 880.0 } } },
        { "Pelog E 440", 9, 4, 440.0, 7, 2.0,
          { { 64, pelogRoot }, { 65, pelogRoot * cents (120.0) }, { 71, 2.0 * pelogRoot },
            { 63, pelogRoot * 0.5 * cents (955.0) }, { 69, 440.0 } } },
        { "Slendro C 440", 10, 0, 440.0, 5, 2.0,
          { { 60, slendroRoot }, { 65, 2.0 * slendroRoot }, { 61, slendroRoot * cents (240.0) }, { 69, 440.0 } } },
        { "Bohlen-Pierce C 440", 11, 0, 440.0, 13, 3.0,
          { { 69, 440.0 }, { 60, 440.0 * std::pow (3.0, -9.0 / 13.0) }, { 82, 1320.0 }, { 56, 440.0 / 3.0 } } },
        { "Carlos Alpha C 440", 12, 0, 440.0, 1, cents (78.0),
          { { 69, 440.0 }, { 70, 440.0 * cents (78.0) }, { 0, 440.0 * cents (-69.0 * 78.0) }, { 127, 440.0 * cents (58.0 * 78.0) } } },
        { "Carlos Beta D 440", 13, 2, 440.0, 1, cents (63.8), { { 69, 440.0 }, { 62, 440.0 * cents (-7.0 * 63.8) } } },
        { "Carlos Gamma C 450", 14, 0, 450.0, 1, cents (35.1), { { 69, 450.0 }, { 127, 450.0 * cents (58.0 * 35.1) } } },
        { "Harmonic G 440", 15, 7, 440.0, 12, 2.0,
          { { 67, harmonicRoot }, { 68, harmonicRoot * 17.0 / 16.0 }, { 73, harmonicRoot * 22.0 / 16.0 }, { 74, harmonicRoot * 1.5 }, { 79, 2.0 * harmonicRoot },
            { 55, harmonicRoot / 2.0 }, { 69, 440.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The 432 Hz switch goes on for scale 1 alone; the builder gets it as an argument, so
        // picking the scale by its name or index is not enough here.
        const auto t = built (makeBuiltInScale (c.scale), nullptr, c.root, c.scale == 1, c.ref);
        expectKeys (t, c.keys);
        EXPECT_EQ (t.stepsPerPeriod, c.steps);
        EXPECT_TRUE (relativeNear (t.periodRatio, c.period));
        // Even 12-TET at 440 Hz is not marked standard when it is built from a valid scale, though
        // its pitches match the standard table.
        EXPECT_EQ (t.isStandard, 0);
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (t.inScale[n], 1);
    }
}

// Nineteen steps do not line up with twelve keys, so a root that leaked into the pitches would
// show. Key 88 has to be 880 Hz for each of the twelve roots.
TEST (BuildTuningTable, EqualDivisionsIgnoreTheRoot)
{
    // The reference key sounds at the reference whatever the root, so an equal division is the same for every root.
    for (int root = 0; root < 12; ++root)
    {
        const auto t = built (makeBuiltInScale (5), nullptr, root, false, 440.0);
        for (int n = 0; n < 128; ++n)
            ASSERT_TRUE (relativeNear (t.frequencies[n], 440.0 * p2 ((n - 69) / 19.0))) << "root " << root << " key " << n;
    }
}

TEST (BuildTuningTable, KeyboardMappings)
{
    const auto tet = makeBuiltInScale (0);
    const double a = 432.0 * p2 (-9.0 / 12.0); // the 432 Hz reference's middle key

    {
        SCOPED_TRACE ("holes repeat every period, the mapping's reference sounds");
        // Positions 4 and 8 are holes, so keys 64 and 68 are silent, and so are 76, 80 and 52 one
        // period away. The root of 5 must have no effect, because the mapping's middle note sets
        // where the scale starts.
        const auto m = mapping12 ({ 0, 1, 2, 3, -1, 5, 6, 7, -1, 9, 10, 11 });
        const auto t = built (tet, &m, 5, false, 440.0);
        expectKeys (t, { { 69, 432.0 }, { 60, a }, { 61, a * p2 (1.0 / 12.0) }, { 48, a / 2.0 }, { 83, a * 2.0 * p2 (11.0 / 12.0) } });
        expectSilent (t, { 64, 68, 76, 80, 52 });
        EXPECT_EQ (t.stepsPerPeriod, 12);
    }
    {
        SCOPED_TRACE ("the A4 reference scales the mapping's reference");
        const auto m = mapping12 ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        // The mapping's 432 Hz is multiplied by the reference over 440, giving about 441.82 Hz for
        // 450. With the 432 Hz switch on, the factor is 432/440 and the key drops to about 424.15
        // Hz.
        expectKeys (built (tet, &m, 0, false, 450.0), { { 69, 432.0 * 450.0 / 440.0 } });
        expectKeys (built (tet, &m, 0, true, 440.0), { { 69, 432.0 * 432.0 / 440.0 } });
    }
    {
        SCOPED_TRACE ("first and last note");
        auto m = mapping12 ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        // Both bounds are inclusive: 48 and 72 still sound, while 47 and 73 are silent.
        m.firstNote = 48;
        m.lastNote = 72;
        const auto t = built (tet, &m, 0, false, 440.0);
        expectSilent (t, { 0, 47, 73, 127 });
        expectKeys (t, { { 48, a / 2.0 }, { 72, a * 2.0 } });
    }
    {
        SCOPED_TRACE ("reference key unmapped or outside the range: the middle key stays equal-tempered");
        // Position 9 is the reference key, and as a hole it cannot anchor the tuning. The
        // mapping's 432 Hz then goes unused and key 60 takes its equal-tempered pitch under the A4
        // reference.
        auto m = mapping12 ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 10, 11 });
        expectKeys (built (tet, &m, 0, false, 440.0), { { 60, 261.6255653005986 }, { 62, 261.6255653005986 * p2 (2.0 / 12.0) } });
        m = mapping12 ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        // Ending the range at 68 leaves key 69 out, with the same fallback: 415 * 2^(-9/12), about
        // 246.76 Hz, at key 60.
        m.lastNote = 68;
        expectKeys (built (tet, &m, 0, false, 415.0), { { 60, 415.0 * p2 (-9.0 / 12.0) } });
    }
    {
        SCOPED_TRACE ("an octave degree below the size wraps at it, the ratio there is the period");
        auto m = mapping12 ({});
        // A map size of zero with no entries makes the keys follow the degrees one by one. The
        // octave degree of 5 then picks the fifth ratio, 4/3, as the period in place of 2/1.
        m.mapSize = 0;
        m.octaveDegree = 5;
        m.referenceFrequency = 440.0;
        const auto t = built (makeBuiltInScale (2), &m, 0, false, 440.0);
        // Key 69 is degree 9 = one period (4/3) and degree 4 (5/4) up: 5/3.
        const double r = 440.0 * 3.0 / 5.0;
        // With key 60 at 264 Hz, key 65 is one period up at 352 Hz and key 70 two periods up, at
        // 16/9 of the start.
        expectKeys (t, { { 60, r }, { 65, r * 4.0 / 3.0 }, { 66, r * 4.0 / 3.0 * 16.0 / 15.0 }, { 70, r * 16.0 / 9.0 }, { 69, 440.0 } });
        EXPECT_EQ (t.stepsPerPeriod, 5);
        EXPECT_TRUE (relativeNear (t.periodRatio, 4.0 / 3.0));

        m.octaveDegree = 20; // larger than the size: the size
        const auto u = built (makeBuiltInScale (2), &m, 0, false, 440.0);
        EXPECT_EQ (u.stepsPerPeriod, 12);
        EXPECT_EQ (u.periodRatio, 2.0);
    }
    {
        SCOPED_TRACE ("a mapping that is not valid counts as none");
        auto m = mapping12 ({});
        // Had the mapping been used, key 69 would sound at its 432 Hz and not at 440.
        m.valid = false;
        expectKeys (built (tet, &m, 0, false, 440.0), { { 69, 440.0 }, { 64, 440.0 * p2 (-5.0 / 12.0) } });
    }
}

TEST (BuildTuningTable, SpecialScales)
{
    {
        SCOPED_TRACE ("a step of 10/1 clamps at 8 and 22000 Hz");
        // Root 9 puts the scale start on key 69. Key 71 would reach 44000 Hz and key 67 would fall
        // to 4.4 Hz, so the two limits take over there.
        const auto t = built (scaleOf ({ 10.0 }), nullptr, 9, false, 440.0);
        expectKeys (t, { { 69, 440.0 }, { 70, 4400.0 }, { 71, 22000.0 }, { 127, 22000.0 }, { 68, 44.0 }, { 67, 8.0 }, { 0, 8.0 } });
    }
    {
        SCOPED_TRACE ("valid with no ratios: one pitch for every key");
        // With no step to climb, each key gets the middle key's pitch: about 261.63 Hz without a
        // mapping, or the mapping's own reference of 300 Hz with one.
        ScaleDefinition s = scaleOf ({});
        const auto t = built (s, nullptr, 0, false, 440.0);
        auto m = mapping12 ({});
        m.referenceFrequency = 300.0;
        const auto u = built (s, &m, 0, false, 440.0);
        for (int n = 0; n < 128; ++n)
        {
            ASSERT_TRUE (relativeNear (t.frequencies[n], 440.0 * p2 (-9.0 / 12.0)));
            ASSERT_EQ (u.frequencies[n], 300.0);
        }
        EXPECT_EQ (t.stepsPerPeriod, 1);
        EXPECT_EQ (t.periodRatio, 1.0);
        EXPECT_EQ (t.isStandard, 0);
    }
    {
        SCOPED_TRACE ("not valid: plain equal temperament on the clamped reference");
        // A default-made scale is not valid. The reference of 1000 Hz is clamped to 880, and key
        // 57 follows an octave lower. The standard mark needs an unaltered 440 Hz with the 432 Hz
        // switch off.
        ScaleDefinition s;
        const auto t = built (s, nullptr, 3, false, 1000.0);
        expectKeys (t, { { 69, 880.0 }, { 57, 440.0 } });
        EXPECT_EQ (t.isStandard, 0);
        EXPECT_EQ (built (s, nullptr, 3, false, 440.0).isStandard, 1);
        EXPECT_EQ (built (s, nullptr, 0, true, 440.0).isStandard, 0);
    }
}

TEST (BuildTuningTable, NoInputGivesANonFiniteFrequency)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The largest 32-bit degree sits on key 61 here and on the reference key 69 in the second
    // mapping, so both the pitch of a key and the anchor of the table meet an extreme exponent.
    auto huge = mapping12 ({ 0, std::numeric_limits<std::int32_t>::max(), 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    huge.referenceFrequency = std::numeric_limits<double>::max();
    auto hugeReference = mapping12 ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, std::numeric_limits<std::int32_t>::max(), 10, 11 });

    // The pairs point at the two mappings above, which must outlive this list. Eight inputs
    // against four references make 32 tables.
    const std::vector<std::pair<ScaleDefinition, const KeyboardMapping*>> inputs = {
        { makeBuiltInScale (0), nullptr }, { scaleOf ({ inf }), nullptr }, { scaleOf ({ 0.0, 2.0 }), nullptr },
        { scaleOf ({ nan }), nullptr }, { scaleOf ({ 1.0e300 }), &huge }, { makeBuiltInScale (5), &huge },
        { makeBuiltInScale (5), &hugeReference }, { scaleOf ({ 1.0e-300 }), &hugeReference },
    };
    for (double ref : { 440.0, nan, inf, 0.0 })
        for (const auto& [scale, mapping] : inputs)
        {
            const auto t = built (scale, mapping, 0, false, ref);
            // A silent key's 0.0 passes, as do clamped pitches; infinity and NaN both fail.
            for (int n = 0; n < 128; ++n)
                ASSERT_TRUE (std::isfinite (t.frequencies[n])) << "ref " << ref << " key " << n;
        }
}
