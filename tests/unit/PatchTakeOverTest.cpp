/*
 * Checks how the engine takes in a new set of patch values. applyPatch compares them with the
 * engine's copy and raises patchChanged when a field differs; takeOverPatch, or rendering a frame,
 * then puts the copy into effect and lowers the flag. Non-finite fields do not count as
 * differences and do not reach the copy. The tests read the engine's inner state through probe, so
 * they can tell apart storing a patch, flagging it and applying it.
 */
#include "engine/SynthEngine.h"
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using vesk::PatchValues;

namespace
{
// The change edits a copy of the default patch, and takenOver says whether that edit alone must
// raise the flag.
struct TakeOverCase
{
    const char* name;
    std::function<void (PatchValues&)> change;
    bool takenOver;
};

const double notANumber = std::nan ("");
} // namespace

TEST (PatchTakeOver, TakesASnapshotOnlyWhenAFieldDiffers)
{
    // Most cases alter a single field, among them high array indices such as 15 and members of
    // nested structs, so a comparison that stops early or leaves out a field is noticed.
    const TakeOverCase cases[] = {
        { "identical", [] (PatchValues&) {}, false },
        { "profile", [] (PatchValues& p) { p.profile = 5; }, true },
        { "first voice double", [] (PatchValues& p) { p.ratioStretch = 0.1; }, true },
        { "additive level 15", [] (PatchValues& p) { p.additiveLevels[15] = 0.5f; }, true },
        { "last voice double", [] (PatchValues& p) { p.stringShellCouple = 0.1; }, true },
        { "wavefold", [] (PatchValues& p) { p.wavefold = 0.2; }, true },
        { "lfo 2 curve point 15", [] (PatchValues& p) { p.lfo2.curve[15] = 0.9f; }, true },
        { "lfo 1 one-shot", [] (PatchValues& p) { p.lfo1.oneShot = 1; }, true },
        { "mpe flag", [] (PatchValues& p) { p.mpeEnabled = 0; }, true },
        { "grain freeze", [] (PatchValues& p) { p.grainFreeze = 1; }, true },
        { "random target", [] (PatchValues& p) { p.rndModTarget = vesk::ModulationTarget::ModalFm; }, true },
        { "taraf mix", [] (PatchValues& p) { p.tarafMix = 0.5; }, true },
        { "tuning root", [] (PatchValues& p) { p.tuningRoot = 7; }, true },
        { "arp swing only", [] (PatchValues& p) { p.arp.arpSwing = 0.3; }, true },
        { "last step ratchet only", [] (PatchValues& p) { p.arp.stepRatchets[15] = 3; }, true },
        { "NaN alone", [] (PatchValues& p) { p.decaySec = notANumber; }, false },
        { "NaN in a float alone", [] (PatchValues& p) { p.arp.stepVelocities[2] = (float) notANumber; }, false },
        { "NaN in an lfo depth alone", [] (PatchValues& p) { p.lfo1.depthA = notANumber; }, false },
    };

    for (const auto& c : cases)
    {
        auto engine = std::make_unique<vesk::SynthEngine>();
        // Lowered by hand, so that a 1 further down can only come from the applyPatch call in this
        // case.
        probe (*engine).patchChanged = 0;
        PatchValues next = vesk::defaultPatch;
        c.change (next);
        engine->applyPatch (next);

        EXPECT_EQ (probe (*engine).patchChanged, c.takenOver ? 1 : 0) << c.name;
        // Holds for the NaN cases too: the engine keeps its finite value, and patchesMatch passes
        // over the field that is NaN.
        EXPECT_TRUE (vesk::patchesMatch (engine->currentPatch(), next)) << c.name;
        if (c.takenOver)
        {
            // Guards the table itself: an edit that wrote the default value again would differ in
            // nothing and prove nothing.
            EXPECT_FALSE (vesk::patchesMatch (vesk::defaultPatch, next)) << c.name;
        }
    }
}

TEST (PatchTakeOver, NonFiniteFieldsNeverEnterTheEnginesCopy)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    PatchValues next = vesk::defaultPatch;
    // Without this difference the non-finite fields alone would raise nothing, and the copying of
    // fields would not be put to the test.
    next.dryWet = 0.5; // a real change alongside
    next.decaySec = notANumber;
    next.outputGainDb = INFINITY;
    next.additiveLevels[3] = (float) -INFINITY;
    next.lfo2.rate = notANumber;
    next.arp.arpGate = notANumber;
    engine->applyPatch (next);

    EXPECT_EQ (engine->currentPatch().dryWet, 0.5);
    // The engine held the defaults before the call, so a refused field still reads as its default
    // while dryWet moves on.
    EXPECT_EQ (engine->currentPatch().decaySec, vesk::defaultPatch.decaySec);
    EXPECT_EQ (engine->currentPatch().outputGainDb, vesk::defaultPatch.outputGainDb);
    EXPECT_EQ (engine->currentPatch().additiveLevels[3], vesk::defaultPatch.additiveLevels[3]);
    EXPECT_EQ (engine->currentPatch().lfo2.rate, vesk::defaultPatch.lfo2.rate);
    EXPECT_EQ (engine->currentPatch().arp.arpGate, vesk::defaultPatch.arp.arpGate);

    // The NaN does not stick: the next finite value is taken.
    next.decaySec = 5.0;
    // The other four fields are still non-finite in this second patch; only decaySec has become
    // usable, and it alone has to get through.
    engine->applyPatch (next);
    EXPECT_EQ (engine->currentPatch().decaySec, 5.0);
}

// After prepare the settings have to be applied once more, even if the patch equals the copy
// already held.
TEST (PatchTakeOver, FlagIsRaisedAfterPrepareEvenWithoutADifference)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    engine->prepare (48000.0);
    engine->applyPatch (vesk::defaultPatch);
    EXPECT_EQ (probe (*engine).patchChanged, 1);

    float l, r;
    // Rendering one frame uses up the flag. The same patch applied again then leaves it down, so
    // the extra take-over happens once per prepare.
    engine->renderFrame (&l, &r, 0.0f, 0.0f);
    EXPECT_EQ (probe (*engine).patchChanged, 0);
    engine->applyPatch (vesk::defaultPatch);
    EXPECT_EQ (probe (*engine).patchChanged, 0);
}

TEST (PatchTakeOver, TakeOverAppliesTheCopyToActiveSettingsGainAndPans)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    engine->prepare (48000.0);
    // Called directly instead of through renderFrame, so no gain glide advances between the
    // checks.
    engine->takeOverPatch();
    EXPECT_EQ (probe (*engine).stringBus.lastDecay, 3.0);

    PatchValues next = vesk::defaultPatch;
    next.brightness = 0.1;
    next.outputGainDb = 9.5;
    next.stereoSpread = 0.0;
    next.decaySec = 3.1; // within 0.15 s of the last retune
    engine->applyPatch (next);
    engine->takeOverPatch();

    EXPECT_EQ (probe (*engine).patchChanged, 0);
    EXPECT_EQ (engine->activeVoiceSettings().brightness, 0.1);
    // 9.5 dB is expected to give a gain of exactly 1.0. The -9.5 dB used later lies 19 dB lower,
    // and 10^(-19/20) is about 0.11, which fits the limit of 0.2 below.
    EXPECT_DOUBLE_EQ (probe (*engine).output.gainTarget, 1.0);
    EXPECT_DOUBLE_EQ (probe (*engine).output.gainCurrent, 1.0); // no voice sounds: snapped
    // With no stereo spread, each of the 12 entries must be equally loud on both sides.
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_DOUBLE_EQ (probe (*engine).panLeft[pc], probe (*engine).panRight[pc]) << pc;
    // 3.1 is only 0.1 s away from the 3.0 of the last retune, so the strings keep their tuning.
    EXPECT_EQ (probe (*engine).stringBus.lastDecay, 3.0);

    // The distance counts from the last retune, not from the last patch: 3.2 is 0.2 s from 3.0 and
    // triggers a retune, although it is only 0.1 s from 3.1.
    next.decaySec = 3.2;
    probe (*engine).voices[0].active = 1; // now something sounds: the gain glides instead of snapping
    next.outputGainDb = -9.5;
    engine->applyPatch (next);
    engine->takeOverPatch();
    EXPECT_EQ (probe (*engine).stringBus.lastDecay, 3.2);
    // No frame has been rendered since, so the current gain has not moved yet; only its target has
    // dropped.
    EXPECT_DOUBLE_EQ (probe (*engine).output.gainCurrent, 1.0);
    EXPECT_LT (probe (*engine).output.gainTarget, 0.2);
}

TEST (PatchTakeOver, VoiceAndLfoEqualityFollowTheFieldRules)
{
    vesk::VoiceSettings a, b;
    EXPECT_TRUE (a == b);
    b.stringShellCouple = 0.1;
    EXPECT_FALSE (a == b);
    b = a;
    // A NaN field counts as equal, so a == b does not promise that both hold the same values.
    b.additiveLevels[0] = (float) notANumber;
    EXPECT_TRUE (a == b);
    b = a;
    b.profile = 1;
    EXPECT_FALSE (a == b);

    vesk::LfoSettings x, y;
    y.curve[15] = 0.0f;
    EXPECT_FALSE (x == y);
    y = x;
    y.rate = notANumber;
    EXPECT_TRUE (x == y);
    // The NaN rate is still in place: it is passed over itself but must not hide a real difference
    // in another field.
    y.targetB = vesk::ModulationTarget::Brightness;
    EXPECT_FALSE (x == y);
}
