/*
 * Tests the object that owns the curves, step lists and tuning texts, first alone and then inside
 * a processor. Its items are written to a ValueTree as named properties and read back from one. A
 * plain edit tells listeners which item changed, quiet stores wait for one combined report, and a
 * restore raises the revision by one without a notification. The last test edits through the
 * slices handed to widgets and looks for the result in both the saved XML and the live tree.
 */
#include "StateChunk.h"
#include "editor/ProcessorSlices.h"
#include "presets/CustomDataState.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using vesk::CustomDataState;
using vesk::StateItem;

namespace
{
// Every notification, in order; nullptr for one of several items.
struct Recorder : CustomDataState::Listener
{
    // Keeps the address of the item, so the expected lists can name members of the same object.
    void customDataChanged (const StateItem* item) override { heard.push_back (item); }
    std::vector<const StateItem*> heard;
};

// Returns the names in the order the tree holds them, which makes the write order testable.
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());
    return names;
}
} // namespace

TEST (CustomDataOwner, ItemsAreWrittenInDeclarationOrderWithTheirDefaults)
{
    const CustomDataState data;
    juce::ValueTree tree ("T");
    data.writeTo (tree);

    EXPECT_EQ (propertyNames (tree).joinIntoString (" "),
               "lfo1Curve lfo2Curve additiveBars arpStepVel arpStepRatchet customSclText customKbmText "
               "customTunText customScaleName");
    EXPECT_EQ (tree["lfo1Curve"].toString(),
               "0.500,0.690,0.850,0.960,1.000,0.960,0.850,0.690,0.500,0.310,0.150,0.040,0.000,0.040,0.150,0.310");
    // Fractional lists are written with three decimals even for whole values, while the ratchets
    // below are plain integers.
    EXPECT_EQ (tree["additiveBars"].toString(),
               "1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000");
    EXPECT_EQ (tree["arpStepRatchet"].toString(), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    EXPECT_TRUE (tree["customKbmText"].toString().isEmpty());
}

TEST (CustomDataOwner, ATreeMissingAnItemGivesThatItemItsDefaultAndTheOthersTheirValues)
{
    CustomDataState data;
    data.additiveLevels.set (4, 0.25f);
    data.arpStepRatchets.set (2, 3);
    data.kbmText.set ("kept");
    juce::ValueTree tree ("T");
    data.writeTo (tree);
    tree.removeProperty ("additiveBars", nullptr);
    tree.removeProperty ("customKbmText", nullptr);

    CustomDataState other;
    // Starts away from the default, so a missing property that was merely skipped would leave 1.5
    // here instead of 1.0.
    other.additiveLevels.set (4, 1.5f);
    other.kbmText.set ("stale");
    const int revision = other.revision();
    other.readFrom (tree);

    EXPECT_EQ (other.additiveLevels.get (4), 1.0f) << "missing: the default";
    EXPECT_TRUE (other.kbmText.get().isEmpty()) << "missing: the default";
    EXPECT_EQ (other.arpStepRatchets.get (2), 3);
    EXPECT_EQ (other.revision(), revision + 1) << "a restore is one change";
}

TEST (CustomDataOwner, ListenersHearEachEditAndOneNoteForSeveral)
{
    CustomDataState data;
    Recorder recorder;
    data.addListener (&recorder);

    const float flat[16] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                             0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    // Passing true makes assign and set store without calling the listeners. The case after that
    // sends the report for both, with a null item because it covers more than one.
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<const StateItem*> heard;
    } cases[] = {
        { "a point", [&] { data.lfo2Curve.set (3, 0.1f); }, { &data.lfo2Curve } },
        { "a whole list", [&] { data.additiveLevels.setAll (flat); }, { &data.additiveLevels } },
        { "a text", [&] { data.sclText.set ("x"); }, { &data.sclText } },
        { "quiet stores", [&] { data.lfo1Curve.assign (flat, true); data.tunText.set ("y", true); }, {} },
        { "their report", [&] { data.notifyChanged(); }, { nullptr } },
        { "a restore", [&] { data.readFrom (juce::ValueTree ("T")); }, {} },
    };
    for (const auto& c : cases)
    {
        recorder.heard.clear();
        c.change();
        EXPECT_EQ (recorder.heard, c.heard) << c.what;
    }
    // The last case leaves the record empty, so anything found after the next edit would mean that
    // the recorder is still being called.
    data.removeListener (&recorder);
    data.lfo2Curve.set (3, 0.2f);
    EXPECT_TRUE (recorder.heard.empty());
}

// What a widget changes through its slice is in the next saved state, with nothing called after.
TEST (CustomDataOwner, AnEditThroughAWidgetsSliceIsInTheNextSavedState)
{
    juce::ScopedJuceInitialiser_GUI init;
    auto p = std::make_unique<vesk::VeskEngineProcessor>();
    // Each edit has its own list, and values such as 0.125 and 1.875 need just three decimals, so
    // the saved text is exact.
    const struct
    {
        const char* property;
        std::function<void()> edit;
        int entry;
        const char* saved;
    } cases[] = {
        { "lfo1Curve", [&] { vesk::lfoGraphSlice (*p, 0).curve.set (5, 0.125f); }, 5, "0.125" },
        { "lfo2Curve", [&] { vesk::lfoGraphSlice (*p, 1).curve.set (0, 0.75f); }, 0, "0.750" },
        { "additiveBars", [&] { vesk::additiveBarsSlice (*p).levels.set (15, 1.875f); }, 15, "1.875" },
        { "arpStepVel", [&] { vesk::stepGridSlice (*p).velocities.set (7, 0.0f); }, 7, "0.000" },
        { "arpStepRatchet", [&] { vesk::stepGridSlice (*p).ratchets.set (9, 2); }, 9, "2" },
    };
    for (const auto& c : cases)
    {
        c.edit();
        const auto xml = vesktest::savedStateXml (*p);
        ASSERT_NE (xml, nullptr);
        // An index past the end of a StringArray gives an empty string, so a list that is too
        // short fails the comparison instead of reading out of bounds.
        EXPECT_EQ (juce::StringArray::fromTokens (xml->getStringAttribute (c.property), ",", "")[c.entry], c.saved)
            << c.property;
        EXPECT_EQ (juce::StringArray::fromTokens (p->getParameterState().state[c.property].toString(), ",", "")[c.entry],
                   c.saved)
            << c.property << " in the live tree";
    }
    // Entry 0 was changed in the second curve only, so the first still has its default there.
    EXPECT_EQ (vesk::lfoGraphSlice (*p, 0).curve.get (0), vesk::defaultLfoCurve[0]) << "each slice reaches its own list";
}
