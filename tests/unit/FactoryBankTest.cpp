/*
 * Holds the factory preset bank to a set of expected tables. Parameters are addressed by their
 * position, 0 to 130, in expectedLayout, and vesk::withPatchField turns the same index into a
 * field of a patch record, so the helpers can read or write a value by index or by id. The
 * sixteen-step arrays have no such index and are compared on their own. The first test checks the
 * index mapping against a live processor, and the later ones lean on it to compare the default
 * record and the bank with the tables.
 */
#include "ExpectedLayout.h"
#include "DocumentedBank.h"
#include "presets/FactoryPresets.h"
#include "presets/PatchParameterField.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using vesk::PatchValues;
using vesktest::expectedLayout;

namespace
{
// Ids are matched by text, so the tables can name parameters in any order. An unknown id fails the
// running test and yields -1, which is no index of the layout.
int layoutIndexOf (const char* id)
{
    for (int i = 0; i < 131; ++i)
        if (std::strcmp (expectedLayout[i].id, id) == 0)
            return i;
    ADD_FAILURE() << "no parameter " << id;
    return -1;
}

// The patch field of a parameter as a double; false for the parameters a patch does not hold.
bool fieldValue (const PatchValues& p, int index, double& out)
{
    // The lambda is generic because fields differ in type. It is the only place that writes out,
    // so callers give out a starting value.
    return vesk::withPatchField (p, index, [&] (const auto& f) { out = (double) f; });
}

void setField (PatchValues& p, int index, double value)
{
    // Inside the lambda decltype (f) is a reference type, so decay_t strips it to get the plain
    // type for the cast. A field of integer type drops any fraction.
    vesk::withPatchField (p, index, [&] (auto& f) { f = (std::decay_t<decltype (f)>) value; });
}

bool hasKind (const vesktest::DocumentedBankRow& row, const char* kind)
{
    // Padding both the list and the kind with spaces makes this a whole-word search that also
    // finds the first and last word. With own data "C1 V" the text is " C1 V ", where " V " is
    // found and " C " is not.
    const std::string own = std::string (" ") + row.ownData + " ";
    return own.find (std::string (" ") + kind + " ") != std::string::npos;
}

template <typename T>
bool sameSixteen (const T* a, const T* b)
{
    // There is no tolerance, even for float arrays, and both pointers must have sixteen readable
    // elements.
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool onGrid (double v, const vesktest::ExpectedParameter& e)
{
    // The tolerance is a fraction of one interval, not of the value's unit. With start 0 and
    // interval 0.01, a value of 0.37 gives about 37 steps and passes, while 0.375 gives 37.5 and
    // fails. The interval must not be zero.
    const double steps = (v - e.start) / e.interval;
    return std::abs (steps - std::round (steps)) < 1e-6;
}

// The record a given preset must be: the default record with the given values and arrays.
PatchValues expectedGivenPatch (const vesktest::GivenPreset& given)
{
    PatchValues p = vesk::defaultPatch;
    for (const auto& v : given.values)
        setField (p, layoutIndexOf (v.id), v.value);
    // The array table is shared by all given presets, so rows are picked by bank index. A preset
    // without a row keeps the default arrays, and lfo2.curve has no branch below, so it stays at
    // the default as well.
    for (const auto& a : vesktest::givenArrays)
    {
        if (a.index != given.index)
            continue;
        const std::string kind = a.kind;
        for (int i = 0; i < 16; ++i)
        {
            if (kind == "A")
                p.additiveLevels[i] = a.values[i];
            else if (kind == "C1")
                p.lfo1.curve[i] = a.values[i];
            else if (kind == "V")
                p.arp.stepVelocities[i] = a.values[i];
            else if (kind == "R")
                p.arp.stepRatchets[i] = (std::uint8_t) a.values[i];
        }
    }
    return p;
}
} // namespace

TEST (PatchParameterField, ReadsTheFieldBuildPatchValuesFills)
{
    // Declared before the processor so that it is destroyed after it: JUCE's message manager must
    // exist for the processor's whole life.
    juce::ScopedJuceInitialiser_GUI init;
    auto proc = std::make_unique<vesk::VeskEngineProcessor>();
    for (int i = 0; i < 131; ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);
        // A legal value well away from the default.
        const double span = e.end - e.start;
        // A switch takes the opposite of its default. Other kinds take the grid point nearest 37%
        // of the span: from 0 to 1 with interval 0.01 that is 37 steps, so 0.37.
        double plain = e.kind == 's' ? (e.defaultValue > 0.5 ? 0.0 : 1.0)
                                     : e.start + std::round (span * 0.37 / e.interval) * e.interval;
        // If the 37% point falls on the default, a field that was never filled would look right,
        // so the value moves to 71% of the span.
        if (e.kind != 's' && std::abs (plain - e.defaultValue) < e.interval * 0.5)
            plain = e.start + std::round (span * 0.71 / e.interval) * e.interval;
        auto* param = proc->getParameterState().getParameter (e.id);
        ASSERT_NE (param, nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 ((float) plain));

        double value = 0.0;
        const bool held = fieldValue (proc->buildPatchValues(), i, value);
        const std::string id = e.id;
        // A patch has no field for these three, so the lookup must report that rather than hand
        // out some other field.
        if (id == "tuningScale" || id == "tuningRefHz" || id == "mpePitchRange")
        {
            EXPECT_FALSE (held);
            continue;
        }
        ASSERT_TRUE (held);
        // Compared with what the processor stores, not with plain, because plain went through a
        // normalised float and may come back slightly changed.
        EXPECT_NEAR (value, proc->getRawValue (i)->load(), 1e-9);
        // Back to the default, so that the next parameter is not tested on top of this change.
        param->setValueNotifyingHost (param->getDefaultValue());
    }
}

TEST (FactoryBank, DefaultRecordIsTheParameterDefaultsButItsOwnDifferences)
{
    for (int i = 0; i < 131; ++i)
    {
        double value = 0.0;
        if (! fieldValue (vesk::defaultPatch, i, value))
            continue;
        double expected = expectedLayout[i].defaultValue;
        // A row in the difference table replaces the layout's default for that id. Changing a
        // default in only one of the two places therefore fails here, unless the table lists the
        // difference.
        for (const auto& d : vesktest::defaultRecordDifferences)
            if (std::strcmp (d.id, expectedLayout[i].id) == 0)
                expected = d.value;
        EXPECT_DOUBLE_EQ (value, expected) << expectedLayout[i].id;
    }
}

TEST (FactoryBank, EveryRecordFollowsTheBankTable)
{
    const auto* bank = vesk::getFactoryPresets();
    // A second call must return the same address, so a pointer taken from an earlier call still
    // points at the bank.
    ASSERT_EQ (bank, vesk::getFactoryPresets());
    const auto& d = vesk::defaultPatch;

    for (int n = 0; n < vesk::numFactoryPresets; ++n)
    {
        const auto& row = vesktest::documentedBank[n];
        const auto& preset = bank[n];
        const auto& p = preset.patch;
        SCOPED_TRACE (std::to_string (n) + " " + row.name);

        EXPECT_STREQ (preset.name, row.name);
        EXPECT_EQ ((int) preset.category, row.category);
        EXPECT_EQ (preset.tuningScale, row.scale);
        EXPECT_EQ (p.profile, row.profile);
        EXPECT_EQ (preset.tuningRefHz, 440.0);
        EXPECT_EQ (preset.tuningRoot, 0);

        // Each line checks both directions: an array that differs from the default must be listed
        // in the row, and a listed array must really differ.
        EXPECT_EQ (! sameSixteen (p.lfo1.curve, d.lfo1.curve), hasKind (row, "C1"));
        EXPECT_EQ (! sameSixteen (p.lfo2.curve, d.lfo2.curve), hasKind (row, "C2"));
        EXPECT_EQ (! sameSixteen (p.additiveLevels, d.additiveLevels), hasKind (row, "A"));
        EXPECT_EQ (! sameSixteen (p.arp.stepVelocities, d.arp.stepVelocities), hasKind (row, "V"));
        EXPECT_EQ (! sameSixteen (p.arp.stepRatchets, d.arp.stepRatchets), hasKind (row, "R"));
        EXPECT_EQ (p.arp.arpEnabled, hasKind (row, "arp") ? 1 : 0);

        // Own arrays only matter where the sound uses them.
        if (hasKind (row, "C1"))
        {
            EXPECT_EQ (p.lfo1.shape, 5);
        }
        if (hasKind (row, "C2"))
        {
            EXPECT_EQ (p.lfo2.shape, 5);
        }
        if (hasKind (row, "A"))
        {
            EXPECT_GT (p.additiveMix, 0.05);
        }

        // Slots that no parameter sets, or that an application ignores, keep the default record's.
        EXPECT_EQ (p.pitchOffsetSemis, 0.0);
        EXPECT_EQ (p.tuningRoot, 0);
        EXPECT_EQ (p.mpeEnabled, 1);
        EXPECT_EQ (p.mpeBendRange, 48.0);
        EXPECT_EQ (p.fxHqMode, 1);

        for (const char* id : vesktest::unchangedByEveryPreset)
        {
            double a = 0.0, b = 0.0;
            fieldValue (p, layoutIndexOf (id), a);
            fieldValue (d, layoutIndexOf (id), b);
            EXPECT_EQ (a, b) << id;
        }
        // Unlike the ids above, the decay must have been set away from the default in every
        // preset.
        EXPECT_NE (p.decaySec, d.decaySec);
    }
}

TEST (FactoryBank, GivenPresetsHoldExactlyTheirValues)
{
    const auto* bank = vesk::getFactoryPresets();
    for (const auto& given : vesktest::givenPresets)
    {
        const auto& actual = bank[given.index].patch;
        const auto expected = expectedGivenPatch (given);
        SCOPED_TRACE (bank[given.index].name);

        // Fields are compared one by one first, so that a failure names the parameter;
        // patchesMatch below could only say that something differs.
        for (int i = 0; i < 131; ++i)
        {
            double a = 0.0, e = 0.0;
            if (fieldValue (actual, i, a) && fieldValue (expected, i, e))
            {
                EXPECT_EQ (a, e) << expectedLayout[i].id;
            }
        }
        EXPECT_TRUE (sameSixteen (actual.additiveLevels, expected.additiveLevels));
        EXPECT_TRUE (sameSixteen (actual.lfo1.curve, expected.lfo1.curve));
        EXPECT_TRUE (sameSixteen (actual.lfo2.curve, expected.lfo2.curve));
        EXPECT_TRUE (sameSixteen (actual.arp.stepVelocities, expected.arp.stepVelocities));
        EXPECT_TRUE (sameSixteen (actual.arp.stepRatchets, expected.arp.stepRatchets));
        // Also ties patchesMatch to the comparisons above, since NoTwoPresetsAreEqual relies on
        // it.
        EXPECT_TRUE (vesk::patchesMatch (actual, expected));
    }

    // The documented ratchets of entry 98 include two counts of 4.
    for (const auto& a : vesktest::givenArrays)
    {
        // The kind is not looked at here, so every array given for entry 98 is taken as its
        // ratchets.
        if (a.index != 98)
            continue;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (bank[98].patch.arp.stepRatchets[i], (std::uint8_t) a.values[i]) << i;
    }
}

TEST (FactoryBank, EveryValueLiesInRangeAndOnItsGrid)
{
    const auto* bank = vesk::getFactoryPresets();
    for (int n = 0; n < vesk::numFactoryPresets; ++n)
    {
        const auto& p = bank[n].patch;
        SCOPED_TRACE (bank[n].name);
        for (int i = 0; i < 131; ++i)
        {
            const auto& e = expectedLayout[i];
            double v = 0.0;
            if (! fieldValue (p, i, v))
                continue;
            EXPECT_GE (v, e.start) << e.id;
            EXPECT_LE (v, e.end) << e.id;
            // Whole numbers are exact in a double, so these kinds are compared without tolerance.
            // Fractions such as 0.01 are not, which is why the others go through onGrid.
            if (e.kind == 's' || e.kind == 'h')
            {
                EXPECT_EQ (v, std::round (v)) << e.id;
            }
            else
            {
                EXPECT_TRUE (onGrid (v, e)) << e.id << " = " << v;
            }
        }
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE (p.lfo1.curve[i] >= 0.0f && p.lfo1.curve[i] <= 1.0f) << i;
            EXPECT_TRUE (p.lfo2.curve[i] >= 0.0f && p.lfo2.curve[i] <= 1.0f) << i;
            EXPECT_TRUE (p.additiveLevels[i] >= 0.0f && p.additiveLevels[i] <= 2.0f) << i;
            EXPECT_TRUE (p.arp.stepVelocities[i] >= 0.0f && p.arp.stepVelocities[i] <= 1.0f) << i;
            const int maxRatchet = n == 98 ? 4 : 3;
            EXPECT_TRUE (p.arp.stepRatchets[i] >= 1 && p.arp.stepRatchets[i] <= maxRatchet) << i;
        }
    }
}

TEST (FactoryBank, NoTwoPresetsAreEqual)
{
    const auto* bank = vesk::getFactoryPresets();
    // Starting b at a + 1 visits each pair once and never compares a preset with itself. Two
    // presets may share a patch as long as their tuning scales differ.
    for (int a = 0; a < vesk::numFactoryPresets; ++a)
        for (int b = a + 1; b < vesk::numFactoryPresets; ++b)
            EXPECT_FALSE (vesk::patchesMatch (bank[a].patch, bank[b].patch) && bank[a].tuningScale == bank[b].tuningScale)
                << bank[a].name << " and " << bank[b].name;
}

TEST (FactoryBank, CategoryTextsAndMenuSections)
{
    using vesk::PresetCategory;
    struct Case
    {
        int value;
        const char* label;
        const char* folder;
    };
    // The values 9 and 255 lie past the last category and must fall back to the texts of category
    // 0.
    const Case cases[] = {
        { 0, "STEEL", "Acoustic Steel" },
        { 1, "BELLS", "Bells, Gongs & Plates" },
        { 2, "STRINGS", "Strings, Sitar & Harps" },
        { 3, "FX PLUCK", "FX: Staccato, Plucks & Keys" },
        { 4, "FX PADS", "FX: Pads, Bowed & Swells" },
        { 5, "FX SPACE", "FX: Granular, Delay & Space" },
        { 6, "FX FM", "FX: FM, Wavefold & Bass" },
        { 7, "FX CHAOS", "FX: Chaos, Glitch & Micro" },
        { 8, "FX ARP", "FX: Arp & Mallet Rolls" },
        { 9, "STEEL", "Acoustic Steel" },
        { 255, "STEEL", "Acoustic Steel" },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ (vesk::presetCategoryBankLabel ((PresetCategory) c.value), c.label) << c.value;
        EXPECT_STREQ (vesk::presetCategoryFolderName ((PresetCategory) c.value), c.folder) << c.value;
    }

    // This heading differs from its folder name "Acoustic Steel", so the comparison of headings
    // with folder names below starts at 1.
    EXPECT_STREQ (vesk::acousticPresetSections[0].heading, "Acoustic Steel & Drums");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ ((int) vesk::acousticPresetSections[i].category, i);
    for (int i = 1; i < 3; ++i)
        EXPECT_STREQ (vesk::acousticPresetSections[i].heading,
                      vesk::presetCategoryFolderName (vesk::acousticPresetSections[i].category));
    for (int i = 0; i < 6; ++i)
    {
        // The acoustic sections cover categories 0 to 2, so these six continue with 3 to 8.
        EXPECT_EQ ((int) vesk::soundDesignPresetSections[i].category, i + 3);
        EXPECT_STREQ (vesk::soundDesignPresetSections[i].heading,
                      vesk::presetCategoryFolderName (vesk::soundDesignPresetSections[i].category));
    }

    // Category sizes of the bank.
    const int sizes[9] = { 8, 5, 8, 16, 15, 16, 13, 13, 6 };
    int counted[9] = {};
    for (int n = 0; n < vesk::numFactoryPresets; ++n)
        ++counted[(int) vesk::getFactoryPresets()[n].category];
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ (counted[c], sizes[c]) << c;
}
