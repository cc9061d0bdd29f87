/*
 * Checks modulation from single LFO shapes up to the settings a sounding voice receives. The LFO
 * and random-source tests mostly drive a bare ModulationBank by one 32-frame tick, preset its
 * phase or held value, and compare the outcome with closed formulas. The offset tests call the
 * scaling functions directly, with target numbers inside and outside 1 to 18. The remaining tests
 * run an EngineRig: they edit its patch, apply it, send notes and controllers, render frames and
 * then read the engine's state through probe.
 */
#include "EngineProbe.h"
#include "EngineRig.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/modulation/ModulationBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesk::LfoSettings;
using vesk::ModulationBank;
using vesk::ModulationOffsets;
using vesk::ModulationTarget;
using vesk::test::EngineRig;

namespace
{
constexpr int tickFrames = 32;
// A tick lasts 1/1500 s at 48 kHz, so an LFO at 1.5 Hz advances its phase by 0.001 per tick and
// one at 24 Hz by 0.016.
constexpr double tickPeriod = tickFrames / 48000.0;
// A fresh bank publishes 0, so after its first tick it shows one sixth of the shape's value. The
// tests multiply by this factor instead of waiting for the glide to settle.
constexpr double smoothing = 250.0 * tickPeriod; // 1/6: the published value's glide per tick

// Full depth on slot A makes the LFO count as routed. Without a route the shape would not be
// evaluated and only the phase would move.
LfoSettings routedLfo (int shape, bool envelope, double rate = 1.5)
{
    LfoSettings lfo;
    lfo.shape = shape;
    lfo.rate = rate;
    lfo.oneShot = envelope ? 1 : 0;
    lfo.targetA = ModulationTarget::Brightness;
    lfo.depthA = 1.0;
    return lfo;
}

// One tick of the bank with LFO 1 only; returns the offsets.
ModulationOffsets tick (ModulationBank& bank, const LfoSettings& lfo1)
{
    // The other sources keep their patch defaults, so the offsets that come back stem from LFO 1.
    vesk::PatchValues patch;
    patch.lfo1 = lfo1;
    ModulationOffsets out;
    // Phase, held draws and the smoothed value live in the bank, so a second call with the same
    // bank continues from the first.
    bank.process (tickFrames, patch, 0.0, out);
    return out;
}

// One tick of the bank with the random source only.
void randomTick (ModulationBank& bank, double rate, double smooth, ModulationOffsets& out)
{
    vesk::PatchValues patch;
    patch.rndModRate = rate;
    patch.rndModSmooth = smooth;
    patch.rndModTarget = ModulationTarget::Decay;
    patch.rndModDepth = 0.5;
    bank.process (tickFrames, patch, 0.0, out);
}

// Expects x in 0..1. It rises from 0 to 1 at 0.25, falls through 0 at 0.5 to -1 at 0.75, and
// climbs back to 0. The test phases give 0.1 -> 0.4, 0.6 -> 2 - 2.4 = -0.4 and 0.9 -> 4 * -0.1 =
// -0.4.
double triangle (double x)
{
    return x < 0.25 ? 4.0 * x : (x < 0.75 ? 2.0 - 4.0 * x : 4.0 * (x - 1.0));
}
} // namespace

TEST (LfoShapes, EachShapeFreeRunningAndAsEnvelope)
{
    const double f = 1.5 * tickPeriod;
    struct Case
    {
        const char* name;
        int shape;
        bool envelope;
        double phase; // after the tick
        // The unsmoothed value expected at a phase: -1..1 when free running, 0..1 as an envelope.
        std::function<double (double)> shapeValue;
    };
    // An envelope maps the bipolar value g to (g + 1) / 2. The saw 1 - 2x thereby becomes 1 - x,
    // and an unknown shape rests at 0.5 instead of 0.
    const Case cases[] = {
        { "sine", 0, false, 0.2, [] (double x) { return std::sin (vesk::dsp::twoPi * x); } },
        { "sine envelope", 0, true, 0.7, [] (double x) { return (std::sin (vesk::dsp::twoPi * x) + 1.0) / 2.0; } },
        { "triangle rising", 1, false, 0.1, triangle },
        { "triangle falling", 1, false, 0.6, triangle },
        { "triangle last quarter", 1, false, 0.9, triangle },
        { "triangle envelope", 1, true, 0.6, [] (double x) { return (triangle (x) + 1.0) / 2.0; } },
        { "saw", 2, false, 0.3, [] (double x) { return 1.0 - 2.0 * x; } },
        { "saw envelope", 2, true, 0.3, [] (double x) { return 1.0 - x; } },
        { "unknown shape", 9, false, 0.3, [] (double) { return 0.0; } },
        { "unknown shape envelope", 9, true, 0.3, [] (double) { return 0.5; } },
    };

    for (const auto& c : cases)
    {
        ModulationBank bank;
        // Starts one step short, so that the tick lands on the phase under test. For the sine that
        // is 0.199 + 0.001.
        bank.lfo1.phase = c.phase - f;
        const auto out = tick (bank, routedLfo (c.shape, c.envelope));
        // Evaluated at the phase the bank really reached, because subtracting and adding f can
        // differ from c.phase in the last bits, which the tight comparison of the value would
        // notice.
        const double g = c.shapeValue (bank.lfo1.phase);
        EXPECT_NEAR (bank.lfo1.phase, c.phase, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ (bank.lfo1.value, smoothing * g) << c.name;
        EXPECT_EQ (bank.lfo1.smoothed, bank.lfo1.value) << c.name;
        EXPECT_EQ (out.active, 1) << c.name;
        // Offsets are stored at the target number minus 1, so Brightness, target 2, sits in slot
        // 1.
        EXPECT_DOUBLE_EQ (out.amount[1], bank.lfo1.value * 0.78) << c.name; // Brightness scale
    }
}

TEST (LfoShapes, DrawnCurveWrapsOnlyWhenFreeRunning)
{
    LfoSettings lfo = routedLfo (5, false);
    // A ramp from 1/16 to 1 puts the largest step between point 15 and point 0, so a wrong wrap
    // changes the result clearly.
    for (int i = 0; i < 16; ++i)
        lfo.curve[i] = (float) (i + 1) / 16.0f;
    const double x = 15.5 / 16.0; // halfway from point 15 to point 0
    const double f = 1.5 * tickPeriod;

    ModulationBank free;
    free.lfo1.phase = x - f;
    tick (free, lfo);
    // Here y is about 15.5 and u about 0.5, so the curve reads 0.5 * 1 + 0.5 * 0.0625 = 0.53125,
    // which is 0.0625 on the bipolar scale.
    const double y = free.lfo1.phase * 16.0, u = y - 15.0;
    EXPECT_DOUBLE_EQ (free.lfo1.value, smoothing * (2.0 * (lfo.curve[15] * (1.0 - u) + lfo.curve[0] * u) - 1.0));

    lfo.oneShot = 1;
    ModulationBank envelope;
    envelope.lfo1.phase = x - f;
    tick (envelope, lfo);
    // An envelope has no next cycle to blend into: past point 15 it stays on that point, and the
    // curve's 0..1 value is used as it is.
    EXPECT_DOUBLE_EQ (envelope.lfo1.value, smoothing * lfo.curve[15]);
}

TEST (LfoShapes, RandomShapesDrawOnWrapsAndOnceAfterAnEnvelopeRestart)
{
    const double f = 24.0 * tickPeriod;
    {
        ModulationBank bank;
        // bipolar() advances the state it is given, so this copy follows the bank's generator draw
        // by draw. Equal states mean the bank has drawn just as often as the test.
        std::uint32_t state = bank.randomState;
        const LfoSettings lfo = routedLfo (3, false, 24.0);
        bank.lfo1.phase = 0.5;
        tick (bank, lfo); // no wrap: no draw
        EXPECT_EQ (bank.randomState, state);
        EXPECT_EQ (bank.lfo1.held, 0.0);
        // The tick adds 0.016 to 0.992 and wraps to 0.008; the wrap is what triggers the draw.
        bank.lfo1.phase = 1.0 - 0.5 * f;
        tick (bank, lfo);
        // This comparison has to come first: its bipolar() call moves the copy on to the state the
        // next line expects.
        EXPECT_EQ (bank.lfo1.held, vesk::dsp::bipolar (state));
        EXPECT_EQ (bank.randomState, state);
    }
    {
        ModulationBank bank;
        std::uint32_t state = bank.randomState;
        const LfoSettings lfo = routedLfo (3, true, 24.0);
        // The phase starts at 0 and does not wrap here, so the draw comes from the restart alone.
        tick (bank, lfo); // first tick after a restart
        const double r = vesk::dsp::bipolar (state);
        EXPECT_EQ (bank.lfo1.held, r);
        EXPECT_DOUBLE_EQ (bank.lfo1.value, smoothing * (r + 1.0) / 2.0);
        tick (bank, lfo);
        EXPECT_EQ (bank.randomState, state); // no second draw
    }
    {
        // Chaos glides toward a target drawn at each wrap, by min(6.5 f, 0.15).
        ModulationBank bank;
        std::uint32_t state = bank.randomState;
        bank.lfo1.phase = 1.0 - 0.5 * f;
        tick (bank, routedLfo (4, false, 24.0));
        const double target = vesk::dsp::bipolar (state);
        EXPECT_EQ (bank.lfo1.chaosTarget, target);
        // With f = 0.016 the glide factor is 0.104, below the cap of 0.15. Chaos starts at 0, so
        // one tick takes it to that share of the target.
        EXPECT_DOUBLE_EQ (bank.lfo1.chaos, std::min (6.5 * f, 0.15) * target);
    }
}

TEST (LfoShapes, EnvelopeSawFallsOnceThenHoldsUntilTheNextNote)
{
    EngineRig rig;
    rig.patch.sympathy = 0.0;
    rig.patch.lfo1 = routedLfo (2, true, 4.0); // a quarter-second cycle
    rig.apply();
    rig.e().noteOn (60, 1, 0.8);

    double highest = 0.0;
    // The cycle takes 12000 frames, or 375 ticks. The 25 ticks beyond it let the phase stop at its
    // end and the published value glide down to the saw's final 0.
    for (int n = 0; n < 12800; n += tickFrames)
    {
        rig.frames (tickFrames);
        highest = std::max (highest, probe (rig.e()).modulation.lfo1.value);
    }
    // The saw starts at 1, but the published value climbs from 0 while the saw is already falling,
    // so its peak stays below 1.
    EXPECT_GT (highest, 0.8);
    EXPECT_EQ (probe (rig.e()).modulation.lfo1.phase, 1.0);
    EXPECT_EQ (probe (rig.e()).modulation.lfo1.done, 1);
    EXPECT_LT (probe (rig.e()).modulation.lfo1.value, 0.05);
    rig.frames (4800);
    EXPECT_EQ (probe (rig.e()).modulation.lfo1.phase, 1.0);

    rig.e().noteOn (62, 1, 0.8);
    // Read before another frame is rendered: noteOn itself resets the phase, not the following
    // tick.
    EXPECT_EQ (probe (rig.e()).modulation.lfo1.phase, 0.0);
    // After 0.1 s at 4 Hz the phase is about 0.4 and the saw about 0.6, which leaves room above
    // the 0.5 checked below.
    rig.frames (4800);
    EXPECT_GT (probe (rig.e()).modulation.lfo1.value, 0.5);
}

TEST (LfoShapes, RateIsClampedAndAnUnroutedLfoOnlyAdvancesItsPhase)
{
    // Pairs of the rate asked for and the rate used. The limits are 0.05 and 24 Hz, so 100 Hz
    // still moves the phase by only 0.016 per tick.
    for (const auto& [rate, effective] : { std::pair { 0.0, 0.05 }, { -3.0, 0.05 }, { 100.0, 24.0 }, { 3.0, 3.0 } })
    {
        ModulationBank bank;
        tick (bank, routedLfo (0, false, rate));
        EXPECT_DOUBLE_EQ (bank.lfo1.phase, effective * tickPeriod) << rate;
    }

    // Depth below the threshold, or a destination outside 1..18: no route.
    for (const auto& [target, depth] : { std::pair { 2, 0.00005 }, { 0, 1.0 }, { -3, 1.0 }, { 19, 1.0 }, { 1000, 1.0 } })
    {
        ModulationBank bank;
        // A marker value: had the shape been evaluated, the value would have glided away from
        // 0.25.
        bank.lfo1.value = bank.lfo1.smoothed = 0.25;
        LfoSettings lfo = routedLfo (0, false);
        lfo.targetA = static_cast<ModulationTarget> (target);
        lfo.depthA = depth;
        EXPECT_FALSE (vesk::Lfo::isRouted (lfo));
        const auto out = tick (bank, lfo);
        EXPECT_EQ (out.active, 0) << target;
        EXPECT_EQ (bank.lfo1.value, 0.25) << target;
        EXPECT_GT (bank.lfo1.phase, 0.0) << target;
        for (double a : out.amount)
            EXPECT_EQ (a, 0.0);
    }
}

TEST (LfoShapes, RandomSourceHoldsADrawPerCycleAndGlidesBySmoothness)
{
    ModulationBank bank;
    std::uint32_t state = bank.randomState;
    ModulationOffsets out;
    // The first tick only brings the phase to 0.016. The value therefore equals what was held at
    // the start, and the generator is untouched.
    randomTick (bank, 24.0, 0.0, out);
    EXPECT_EQ (bank.randomValue, bank.randomHeld); // no smoothing below 0.04
    EXPECT_EQ (bank.randomState, state);           // no wrap yet
    // 0.999 + 0.016 passes 1, which draws a new held value and leaves the phase at 0.015.
    bank.randomPhase = 0.999;
    randomTick (bank, 24.0, 0.0, out);
    EXPECT_EQ (bank.randomHeld, vesk::dsp::bipolar (state));
    EXPECT_NEAR (bank.randomPhase, 0.999 + 24.0 * tickPeriod - 1.0, 1e-12);

    const double before = bank.randomValue;
    // Gives the glide a known goal. At 0.05 Hz the phase moves by about 0.00003, far from the next
    // wrap, so no draw replaces the 1.0 during this tick.
    bank.randomHeld = 1.0;
    ModulationOffsets smooth;
    randomTick (bank, 0.05, 1.0, smooth);
    // The exponent is -0.005, so at full smoothness a tick covers about half a percent of the
    // remaining distance.
    const double k = 1.0 - std::exp (-7.5 * tickPeriod);
    EXPECT_DOUBLE_EQ (bank.randomValue, before + k * (1.0 - before));
    EXPECT_DOUBLE_EQ (smooth.amount[5], bank.randomValue * 0.5 * 0.8); // Decay scale
}

TEST (ModulationOffsets, EachTargetScalesAndTargetsOutsideTheTableAddNothing)
{
    // Listed in target order, so target t uses entry t - 1. An amount of 0.5 on target 3 gives 6.
    const double scales[18] = { 0.6, 0.78, 12, 0.92, 0.92, 0.8, 0.9, 0.95, 0.92, 12, 0.92, 0.92, 0.92, 0.92, 0.92, 0.92, 0.92, 0.92 };
    for (int t = 1; t <= 18; ++t)
    {
        const auto target = static_cast<ModulationTarget> (t);
        ModulationOffsets out;
        vesk::addModulationOffset (target, out, 0.5);
        // Had this small amount been added as well, the sums below would miss by far more than the
        // comparison tolerates.
        vesk::addModulationOffset (target, out, 0.000009); // below the threshold
        EXPECT_DOUBLE_EQ (out.amount[t - 1], 0.5 * scales[t - 1]) << t;
        EXPECT_DOUBLE_EQ (out.of (target), 0.5 * scales[t - 1]) << t;
    }
    // Numbers like these must not be used as an index into the 18 slots; adding has no effect and
    // reading gives 0.
    for (const int t : { 0, -1, -100, 19, 4096 })
    {
        const auto target = static_cast<ModulationTarget> (t);
        ModulationOffsets out;
        vesk::addModulationOffset (target, out, 0.5);
        for (double a : out.amount)
            EXPECT_EQ (a, 0.0) << t;
        EXPECT_EQ (out.of (target), 0.0);
        EXPECT_FALSE (vesk::isEffectTarget (target));
    }

    int effectTargets = 0;
    for (int t = 1; t <= 18; ++t)
        effectTargets += vesk::isEffectTarget (static_cast<ModulationTarget> (t)) ? (1 << t) : 0;
    // Bit t stands for target t. The set bits are 9, 10, 12 to 15 and 18, the same targets that
    // leave the voice settings unchanged in the next test.
    EXPECT_EQ (effectTargets, 0x4f600);
}

TEST (ModulationOffsets, VoiceModulationMovesOnlyItsField)
{
    using vesk::VoiceSettings;
    const VoiceSettings base = vesk::defaultPatch;
    struct Case
    {
        int target;
        std::function<bool (const VoiceSettings&)> moved;
    };
    const double a = 0.25;
    // The factors belong to the voice side and can differ from the offset table: Brightness moves
    // by 0.82 a here, against 0.78 there. With a = 0.25, Pitch gives 12 * 0.25 = 3 semitones,
    // Decay is multiplied by the square root of 2, and target 5 yields 0.2125 + 0.0875 = 0.3 for
    // the comb.
    const Case cases[] = {
        { 1, [&] (const VoiceSettings& s) { return s.ratioStretch == base.ratioStretch + 0.6 * a; } },
        { 2, [&] (const VoiceSettings& s) { return s.brightness == vesk::dsp::clamp (base.brightness + 0.82 * a, 0.0, 1.0); } },
        { 3, [&] (const VoiceSettings& s) { return s.pitchOffsetSemis == 3.0; } },
        { 4, [&] (const VoiceSettings& s) { return s.modalFmDepth == 0.92 * a; } },
        { 5, [&] (const VoiceSettings& s) { return s.spectralComb == std::min (0.85 * a, 0.82) + 0.35 * a && s.combPhase == 1.05 * a; } },
        { 6, [&] (const VoiceSettings& s) { return s.decaySec == base.decaySec * std::pow (2.0, 0.5); } },
        { 7, [&] (const VoiceSettings& s) { return s.detune2 == 0.85 * a && s.detune3 == -0.85 * a; } },
        { 8, [&] (const VoiceSettings& s) { return s.modalOrbit == 0.95 * a; } },
        { 11, [&] (const VoiceSettings& s) { return s.additiveMix == 0.92 * a; } },
        { 16, [&] (const VoiceSettings& s) { return s.stringMix == 0.92 * a; } },
        { 17, [&] (const VoiceSettings& s) { return s.stringJawari == 0.92 * a; } },
    };
    for (const auto& c : cases)
    {
        VoiceSettings s = base;
        vesk::applyVoiceModulation (s, static_cast<ModulationTarget> (c.target), a);
        EXPECT_TRUE (c.moved (s)) << c.target;
        EXPECT_FALSE (s == base) << c.target;
    }
    // The effect targets and some numbers outside 1 to 18: none of them may touch a voice setting.
    for (const int t : { 0, 9, 10, 12, 13, 14, 15, 18, 19, -2 })
    {
        VoiceSettings s = base;
        vesk::applyVoiceModulation (s, static_cast<ModulationTarget> (t), a);
        EXPECT_TRUE (s == base) << t;
    }
    VoiceSettings s = base;
    vesk::applyVoiceModulation (s, ModulationTarget::Brightness, 0.000009);
    EXPECT_TRUE (s == base);
}

TEST (ModulationSources, EverySourceReachesItsDestination)
{
    struct Case
    {
        const char* name;
        std::function<void (EngineRig&)> setUp;
        std::function<bool (EngineRig&)> reached;
    };
    const auto& base = vesk::defaultPatch;
    // Each setUp edits the patch before it is applied, and reached is polled while the engine
    // renders. The numbers follow from scale and range: the mod wheel gives 1.0 * 0.5 * 12 = 6
    // semitones, and a bend of 0.5 over 2 semitones gives 1. Per-note pressure has to brighten
    // voice 0 while the engine-wide brightness stays at its base, which tells a per-voice route
    // from a global one.
    const Case cases[] = {
        { "LFO 1 to Brightness", [] (EngineRig& r) { r.patch.lfo1 = routedLfo (0, false, 6.0); },
          [&] (EngineRig& r) { return r.e().activeVoiceSettings().brightness != base.brightness && r.voice (0).appliedSettings.brightness == r.e().activeVoiceSettings().brightness; } },
        { "LFO 2 target B to Delay Mix",
          [] (EngineRig& r) { r.patch.lfo2.targetB = ModulationTarget::DelayMix; r.patch.lfo2.depthB = 0.8; r.patch.lfo2.rate = 6.0; },
          [] (EngineRig& r) { return probe (r.e()).modulation.storedOffsets.amount[12] != 0.0; } },
        { "random source to Decay", [] (EngineRig& r) { r.patch.rndModTarget = ModulationTarget::Decay; r.patch.rndModDepth = 0.5; },
          [&] (EngineRig& r) { return r.e().activeVoiceSettings().decaySec != base.decaySec; } },
        { "mod wheel to Pitch", [] (EngineRig& r) { r.patch.mwTarget = ModulationTarget::Pitch; r.patch.mwDepth = 0.5; r.patch.modWheel = 1.0; },
          [] (EngineRig& r) { return std::abs (r.e().activeVoiceSettings().pitchOffsetSemis - 6.0) < 0.01; } },
        { "channel aftertouch to Space Mix",
          [] (EngineRig& r) { r.patch.mpeEnabled = 0; r.patch.atTarget = ModulationTarget::SpaceMix; r.patch.atDepth = 1.0; },
          [] (EngineRig& r) { return probe (r.e()).modulation.storedOffsets.amount[13] > 0.3; } },
        { "per-note pressure to Brightness",
          [] (EngineRig& r) { r.patch.atTarget = ModulationTarget::Brightness; r.patch.atDepth = 1.0; },
          [&] (EngineRig& r) { return r.voice (0).appliedSettings.brightness > r.e().activeVoiceSettings().brightness + 0.1 && r.e().activeVoiceSettings().brightness == base.brightness; } },
        { "per-note slide to String Mix",
          [] (EngineRig& r) { r.patch.slideTarget = ModulationTarget::StringMix; r.patch.slideDepth = 1.0; },
          [] (EngineRig& r) { return r.voice (0).appliedSettings.stringMix > 0.3; } },
        { "slide to Taraf Mix", [] (EngineRig& r) { r.patch.slideTarget = ModulationTarget::TarafMix; r.patch.slideDepth = 1.0; },
          [] (EngineRig& r) { return probe (r.e()).modulation.storedOffsets.amount[17] > 0.3; } },
        { "pitch bend to Pitch, Dispersion and Brightness", [] (EngineRig&) {},
          [&] (EngineRig& r) { return std::abs (r.e().activeVoiceSettings().pitchOffsetSemis - 1.0) < 0.01 && r.e().activeVoiceSettings().ratioStretch > 0.0 && r.e().activeVoiceSettings().brightness > base.brightness; } },
        { "per-note bend to Pitch", [] (EngineRig&) {},
          [] (EngineRig& r) { return std::abs (r.voice (0).appliedSettings.pitchOffsetSemis - 7.0) < 0.01; } },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.patch.sympathy = 0.0;
        c.setUp (rig);
        rig.apply();
        // The note is on channel 2 because the per-note pressure, slide and bend below address
        // that channel.
        rig.e().noteOn (60, 2, 0.8);
        const std::string name = c.name;
        // The case's name selects the controller that is sent, so renaming a case can silently
        // leave it without its event. The word "slide" matches two cases.
        if (name.find ("aftertouch") != std::string::npos)
            rig.e().channelPressureChange (1, 0.8);
        if (name.find ("per-note pressure") != std::string::npos)
            rig.e().polyPressure (60, 2, 0.8);
        if (name.find ("slide") != std::string::npos)
            rig.e().slideChange (2, 0.8);
        if (name == "pitch bend to Pitch, Dispersion and Brightness")
            rig.e().setPitchBend (0.5); // range 2 semitones
        // A per-note wheel value of 1 means 48 semitones, so 7/48 bends by 7.
        if (name == "per-note bend to Pitch")
            rig.e().pitchWheel (2, 7.0 / 48.0);

        bool reached = false;
        // Controllers glide and LFOs need time to move away from their start, so the state is
        // checked after each tick for up to half a second.
        for (int n = 0; n < 24000 && ! reached; n += tickFrames)
        {
            rig.frames (tickFrames);
            reached = c.reached (rig);
        }
        EXPECT_TRUE (reached) << c.name;
    }
}

TEST (ModulationSources, ControlTickRunsEvery32FramesWhenBusyAnd64WhenIdle)
{
    EngineRig rig;
    rig.apply(); // frame 0 ticked

    // Idle: the mod wheel alone, routed nowhere, glides by 0.16 per 64 frames.
    rig.patch.modWheel = 1.0;
    rig.e().applyPatch (rig.patch);
    // The tick at frame 0 is followed by the next idle one 64 frames later, so 63 frames must
    // leave the wheel where it was.
    rig.frames (63);
    EXPECT_EQ (probe (rig.e()).smoothModWheel, 0.0);
    rig.frame();
    EXPECT_DOUBLE_EQ (probe (rig.e()).smoothModWheel, 0.16);

    // Busy: a bend glides by 0.082 per 32 frames.
    rig.e().setPitchBend (0.5);
    // The bend makes the engine busy, so the next tick is due after 32 frames instead of 64.
    rig.frames (31);
    EXPECT_EQ (probe (rig.e()).smoothBend, 0.0);
    rig.frame();
    EXPECT_DOUBLE_EQ (probe (rig.e()).smoothBend, 0.082 * 0.5);
    rig.frames (31);
    EXPECT_DOUBLE_EQ (probe (rig.e()).smoothBend, 0.082 * 0.5);
    rig.frame();
    // The second step covers 0.082 of what remains: 0.041 + 0.082 * 0.459 is about 0.0786.
    EXPECT_DOUBLE_EQ (probe (rig.e()).smoothBend, 0.082 * 0.5 + 0.082 * (0.5 - 0.082 * 0.5));
}

TEST (ModulationSources, OffsetsAreClearedOnceTheLastRouteGoesAway)
{
    EngineRig rig;
    rig.patch.sympathy = 0.0;
    rig.patch.lfo1 = routedLfo (0, false, 6.0);
    rig.apply();
    rig.e().noteOn (60, 1, 0.8);
    rig.frames (4800);
    // Confirms that modulation was in effect; otherwise the checks for its removal would pass
    // without proving anything.
    EXPECT_EQ (probe (rig.e()).modulationApplied, 1);
    EXPECT_FALSE (rig.e().activeVoiceSettings() == rig.patch.voice());

    rig.patch.lfo1.depthA = 0.0;
    rig.e().applyPatch (rig.patch);
    // One frame more than the longest spacing between control ticks, so at least one tick sees the
    // patch without a route.
    rig.frames (65);
    EXPECT_EQ (probe (rig.e()).modulationApplied, 0);
    EXPECT_EQ (probe (rig.e()).modulation.storedOffsets.active, 0);
    for (double a : probe (rig.e()).modulation.storedOffsets.amount)
        EXPECT_EQ (a, 0.0);
    EXPECT_TRUE (rig.e().activeVoiceSettings() == rig.patch.voice());
    // The voice keeps its own copy of the settings, which has to return to the patch exactly, not
    // just come close.
    EXPECT_TRUE (rig.voice (0).appliedSettings == rig.patch.voice());
}

TEST (ModulationSources, VoiceExpressionFadesOutAndConfiguresOnceMore)
{
    EngineRig rig;
    rig.patch.sympathy = 0.0;
    rig.apply();
    rig.e().noteOn (60, 2, 0.8);
    rig.e().pitchWheel (2, 0.25); // 12 semitones
    rig.frames (4800);
    EXPECT_EQ (rig.voice (0).expression.active, 1);
    EXPECT_NEAR (rig.voice (0).appliedSettings.pitchOffsetSemis, 12.0, 0.01);

    rig.e().pitchWheel (2, 0.0);
    rig.frames (24000);
    // The glide never has to land on 0: a remainder of at most 1e-4 is left in place and the
    // expression is marked inactive.
    EXPECT_LE (std::abs (rig.voice (0).expression.bend), 1e-4); // left where it stopped counting
    EXPECT_EQ (rig.voice (0).expression.active, 0);
    EXPECT_EQ (probe (rig.e()).expressionActive, 0);
    // The pitch was last configured from that small remainder, hence a tolerance instead of an
    // exact 0.
    EXPECT_LT (std::abs (rig.voice (0).appliedSettings.pitchOffsetSemis), 1e-3);
}
