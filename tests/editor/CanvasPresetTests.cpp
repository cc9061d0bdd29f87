// The header's preset browser on a real processor and real user preset files.
#include "CanvasViewFixture.h"
#include "StandInPrograms.h"

#include "editor/PresetBrowsing.h"
#include "presets/FactoryPresets.h"

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;
namespace ids = vesk::presetMenuIds;

namespace
{
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

int categoryOf (int bankIndex)
{
    return (int) vesk::getFactoryPresets()[bankIndex].category;
}

struct MenuEntry
{
    juce::String text;
    int id;
    bool enabled, ticked, header, separator;
    const juce::PopupMenu* sub;
};

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader,
                             item.isSeparator, item.subMenu.get() });
    }
    return entries;
}
} // namespace

class PresetBrowser : public CanvasViewTest
{
public:
    juce::File writeUserPreset (const juce::String& name)
    {
        const auto file = processor->saveUserPreset (name);
        EXPECT_TRUE (file.existsAsFile());
        return file;
    }

    juce::String title() const { return inspect().presetTitle().getButtonText(); }
};

TEST (PresetStepOrder, FollowsCategoriesThenBankOrder)
{
    const auto& order = vesk::factoryStepOrder();
    ASSERT_EQ (order.size(), 100u);
    std::vector<int> sorted (order);
    std::sort (sorted.begin(), sorted.end());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (sorted[(size_t) i], i);

    for (size_t i = 1; i < order.size(); ++i)
    {
        const int a = order[i - 1], b = order[i];
        EXPECT_TRUE (categoryOf (a) < categoryOf (b) || (categoryOf (a) == categoryOf (b) && a < b)) << i;
    }
    // Entry 68 is of another category, so it does not follow entry 67.
    const auto at67 = std::find (order.begin(), order.end(), 67);
    ASSERT_NE (at67 + 1, order.end());
    EXPECT_NE (*(at67 + 1), 68);
}

TEST_F (PresetBrowser, MenuListsCategoriesUserPresetsAndActions)
{
    processor->applyFactoryPreset (42);
    auto menu = vesk::buildPresetMenu (42, {}, {});
    auto top = entriesOf (menu);

    std::vector<juce::String> headers;
    std::vector<int> factoryIds;
    int tickedRows = 0;
    for (const auto& e : top)
    {
        if (e.header)
            headers.push_back (e.text);
        if (e.sub == nullptr)
            continue;
        const int rowCategory = categoryOf (entriesOf (*e.sub).front().id - ids::firstFactory);
        tickedRows += e.ticked ? 1 : 0;
        EXPECT_EQ (e.ticked, rowCategory == categoryOf (42)) << e.text;
        int previous = -1;
        for (const auto& item : entriesOf (*e.sub))
        {
            const int j = item.id - ids::firstFactory;
            EXPECT_EQ (categoryOf (j), rowCategory);
            EXPECT_GT (j, previous);
            EXPECT_EQ (item.text, juce::String (vesk::getFactoryPresets()[j].name));
            EXPECT_EQ (item.ticked, j == 42);
            previous = j;
            factoryIds.push_back (item.id);
        }
    }
    EXPECT_EQ (headers, (std::vector<juce::String> { "ACOUSTIC INSTRUMENTS", "SOUND DESIGN & FX", "USER PRESETS" }));
    EXPECT_EQ (factoryIds.size(), 100u);
    EXPECT_EQ (tickedRows, 1);

    // Without user presets: one disabled placeholder, and no delete.
    auto find = [&] (int id) { return std::find_if (top.begin(), top.end(), [id] (auto& e) { return e.id == id; }); };
    ASSERT_NE (find (ids::noUserPresets), top.end());
    EXPECT_EQ (find (ids::noUserPresets)->text, "(No user presets saved yet)");
    EXPECT_FALSE (find (ids::noUserPresets)->enabled);
    EXPECT_FALSE (find (ids::deleteUserPreset)->enabled);
    EXPECT_TRUE (find (ids::savePreset)->enabled);
    EXPECT_EQ (find (ids::openPresetsFolder)->text, "Open Presets Folder");

    // With a current user preset: its item is ticked, delete is enabled and no factory row is ticked.
    const auto beta = writeUserPreset ("beta");
    writeUserPreset ("Alpha");
    const auto listing = vesk::scanUserPresets();
    menu = vesk::buildPresetMenu (42, listing, beta);
    top = entriesOf (menu);
    EXPECT_EQ (find (ids::noUserPresets), top.end());
    ASSERT_NE (find (ids::firstUser + 1), top.end());
    EXPECT_EQ (find (ids::firstUser)->text, "Alpha");
    EXPECT_FALSE (find (ids::firstUser)->ticked);
    EXPECT_TRUE (find (ids::firstUser + 1)->ticked);
    EXPECT_TRUE (find (ids::deleteUserPreset)->enabled);
    for (const auto& e : top)
        EXPECT_FALSE (e.sub != nullptr && e.ticked) << e.text;
}

TEST_F (PresetBrowser, StepsThroughCategoriesThenUserFilesAndWraps)
{
    const auto& order = vesk::factoryStepOrder();
    writeUserPreset ("gamma");
    writeUserPreset ("beta");
    writeUserPreset ("Alpha");
    // A file that is no preset: its load fails and the browser stays where it was.
    presetFolder().getChildFile ("zzz.veskpreset").replaceWithText ("not a preset");

    processor->applyFactoryPreset (order.back());
    view->stepPreset (+1);
    EXPECT_EQ (inspect().displayedPresetName(), "Alpha");
    EXPECT_EQ (title(), "USER" + dot + "Alpha");
    EXPECT_EQ (inspect().presetTitle().getTooltip(), "Folder: User Presets\nPreset: Alpha\nClick to browse folders");
    view->stepPreset (+1);
    view->stepPreset (+1);
    EXPECT_EQ (inspect().displayedPresetName(), "gamma");
    EXPECT_EQ (inspect().currentUserPresetFile().getFileName(), "gamma.veskpreset");

    view->stepPreset (+1); // zzz fails to load
    EXPECT_EQ (inspect().displayedPresetName(), "gamma");
    EXPECT_EQ (inspect().currentUserPresetFile().getFileName(), "gamma.veskpreset");

    presetFolder().getChildFile ("zzz.veskpreset").deleteFile();
    view->stepPreset (+1); // wraps to the first factory entry
    EXPECT_EQ (processor->getCurrentProgram(), order.front());
    EXPECT_EQ (inspect().currentUserPresetFile(), juce::File());
    EXPECT_EQ (title(), juce::String (vesk::presetCategoryBankLabel (vesk::getFactoryPresets()[order.front()].category))
                            + dot + processor->getProgramName (order.front()));

    view->stepPreset (-1); // and back to the last user file
    EXPECT_EQ (inspect().displayedPresetName(), "gamma");

    // Through the factory presets in browsing order, from the first entry chosen in the menu.
    view->handlePresetMenuResult (ids::firstFactory + order.front());
    for (size_t i = 1; i < 6; ++i)
    {
        view->stepPreset (+1);
        EXPECT_EQ (processor->getCurrentProgram(), order[i]);
        EXPECT_EQ (inspect().displayedPresetName(), processor->getProgramName (order[i]));
    }
}

TEST_F (PresetBrowser, WithoutUserFilesSteppingWrapsWithinTheBank)
{
    const auto& order = vesk::factoryStepOrder();
    processor->applyFactoryPreset (order.front());
    view->stepPreset (-1);
    EXPECT_EQ (processor->getCurrentProgram(), order.back());
    view->stepPreset (+1);
    EXPECT_EQ (processor->getCurrentProgram(), order.front());

    // The same preset chosen again in the menu is applied again.
    const int before = processor->getPresetChangeCounter();
    view->handlePresetMenuResult (ids::firstFactory + order.front());
    EXPECT_EQ (processor->getPresetChangeCounter(), before + 1);
    view->handlePresetMenuResult (ids::firstFactory + 100); // out of the bank: ignored
    view->handlePresetMenuResult (ids::firstUser);          // no such user entry: ignored
    EXPECT_EQ (processor->getPresetChangeCounter(), before + 1);
}

TEST_F (PresetBrowser, SaveThenDeleteTheCurrentUserPreset)
{
    processor->applyFactoryPreset (12);
    setPlain ("decaySec", 7.0f);

    view->handleSaveDialogResult (1, "  Bright: Bells? ");
    const auto file = presetFolder().getChildFile ("Bright Bells.veskpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (inspect().currentUserPresetFile(), file);
    EXPECT_EQ (title(), "USER" + dot + "Bright Bells");
    EXPECT_EQ (processor->getPresetName(), "Bright Bells");

    // A cancelled dialog saves nothing.
    view->handleSaveDialogResult (0, "Other");
    EXPECT_FALSE (presetFolder().getChildFile ("Other.veskpreset").exists());

    // The menu's delete removes the file, keeps the sound and falls back to the factory title.
    view->handlePresetMenuResult (ids::deleteUserPreset);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (inspect().currentUserPresetFile(), juce::File());
    EXPECT_FLOAT_EQ (plain ("decaySec"), 7.0f);
    const auto& preset = vesk::getFactoryPresets()[12];
    EXPECT_EQ (title(), juce::String (vesk::presetCategoryBankLabel (preset.category)) + dot + preset.name);
    EXPECT_EQ (processor->getPresetName(), juce::String (preset.name));

    // Loading through the menu: only a listed entry, and only on success.
    writeUserPreset ("Keeper");
    view->showPresetMenu(); // refreshes the listing
    juce::PopupMenu::dismissAllActiveMenus();
    view->handlePresetMenuResult (ids::firstUser);
    EXPECT_EQ (inspect().displayedPresetName(), "Keeper");
    EXPECT_EQ (title(), "USER" + dot + "Keeper");
}

TEST_F (PresetBrowser, SaveDialogNamesTheRealFolderAndProposesAName)
{
    view->promptSavePreset();
    auto* dialog = inspect().saveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save User Preset");
    EXPECT_EQ (dialog->getDescription(), "Save User Preset. Saved to " + presetFolder().getFullPathName());
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "My Steel Patch");
    EXPECT_EQ (&dialog->getLookAndFeel(), lookAndFeel.get());

    dialog->getTextEditor ("name")->setText ("Dialog Sound");
    dialog->exitModalState (1);
    ASSERT_TRUE (vesktest::pumpUntil ([this] { return inspect().currentUserPresetFile().existsAsFile(); }, 2000));
    EXPECT_EQ (inspect().currentUserPresetFile(), presetFolder().getChildFile ("Dialog Sound.veskpreset"));
    EXPECT_EQ (title(), "USER" + dot + "Dialog Sound");

    // With a user preset current, the dialog proposes its name.
    view->promptSavePreset();
    ASSERT_NE (inspect().saveDialog(), nullptr);
    EXPECT_EQ (inspect().saveDialog()->getTextEditorContents ("name"), "Dialog Sound");
    inspect().saveDialog()->exitModalState (0);
    vesktest::pumpMessages (100);
    EXPECT_EQ (vesk::scanUserPresets().size(), 1u);
}

TEST_F (PresetBrowser, OpenPresetsFolderCreatesAndRevealsIt)
{
    auto& standIns = vesktest::StandInPrograms::get();
    standIns.clearRecords();
    ASSERT_FALSE (presetFolder().exists());

    view->handlePresetMenuResult (ids::openPresetsFolder);
    EXPECT_TRUE (presetFolder().isDirectory());
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return standIns.xdgOpenCalls().size() == 1; }, 3000));
    EXPECT_EQ (standIns.xdgOpenCalls()[0].joinIntoString ("|"), presetFolder().getFullPathName());
}

TEST_F (PresetBrowser, TitleFollowsPresetChangesMadeElsewhere)
{
    showOnDesktop();
    processor->applyFactoryPreset (3);
    inspect().timerTick();
    EXPECT_EQ (title(), juce::String (vesk::presetCategoryBankLabel (vesk::getFactoryPresets()[3].category)) + dot
                            + processor->getProgramName (3));

    // A preset without a name falls back to the program name, then to the first preset's name.
    processor->setPresetName ({});
    inspect().timerTick();
    EXPECT_EQ (inspect().displayedPresetName(), processor->getProgramName (3));

    processor->setPresetName ("Imported 2.7.4");
    inspect().timerTick();
    EXPECT_EQ (title(), "2.7.4" + dot + "Imported 2.7.4");
    EXPECT_TRUE (inspect().presetTitle().getTooltip().startsWith ("Folder: Imported v2.7.4 Project State\n"));

    // A user preset chosen in the browser stays current through the view's own counter moves...
    view->handleSaveDialogResult (1, "Mine");
    const auto mine = presetFolder().getChildFile ("Mine.veskpreset");
    ASSERT_EQ (inspect().currentUserPresetFile(), mine);
    inspect().timerTick();
    EXPECT_EQ (title(), "USER" + dot + "Mine");
    view->stepPreset (+1);
    view->stepPreset (-1);
    inspect().timerTick();
    EXPECT_EQ (inspect().currentUserPresetFile(), mine);
    EXPECT_EQ (title(), "USER" + dot + "Mine");

    // ...until the host picks a program: the title shows that program, and stepping, the save
    // dialog and the menu's delete start from it, not from the file.
    const auto& order = vesk::factoryStepOrder();
    const int picked = order[10];
    processor->setCurrentProgram (picked);
    inspect().timerTick();
    EXPECT_EQ (inspect().currentUserPresetFile(), juce::File());
    EXPECT_EQ (title(), juce::String (vesk::presetCategoryBankLabel (vesk::getFactoryPresets()[picked].category)) + dot
                            + processor->getProgramName (picked));
    view->handlePresetMenuResult (ids::deleteUserPreset);
    EXPECT_TRUE (mine.existsAsFile());
    view->stepPreset (+1);
    EXPECT_EQ (processor->getCurrentProgram(), order[11]);

    // A state the host restores is not the user file either.
    view->stepPreset (-1);
    view->handlePresetMenuResult (ids::firstUser);
    ASSERT_EQ (inspect().currentUserPresetFile(), mine);
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    inspect().timerTick();
    EXPECT_EQ (inspect().currentUserPresetFile(), juce::File());
    EXPECT_FALSE (title().startsWith ("USER"));
}
