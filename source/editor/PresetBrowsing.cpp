/*
 * Merges the factory bank and the user's preset files into one browsing order and one popup menu.
 * A factory preset is known by its bank index and a user preset by its place in the vector from
 * scanUserPresets, so a position or menu id has meaning only against the vector it was made from.
 * When the current user file exists on disk it wins over the program number, both for the position
 * and for the ticks in the menu.
 */
#include "editor/PresetBrowsing.h"

#include "presets/FactoryPresets.h"
#include "presets/UserPresetFiles.h"

#include <algorithm>

namespace vesk
{

namespace
{
bool isFactoryIndex (int index) noexcept
{
    return index >= 0 && index < numFactoryPresets;
}

void addCategoryRows (juce::PopupMenu& menu, const PresetMenuSection* rows, int numRows, int currentProgram,
                      bool userCurrent)
{
    const auto* bank = getFactoryPresets();
    const bool factoryCurrent = isFactoryIndex (currentProgram) && ! userCurrent;
    // The category is only a filler when no factory preset is current: the tick below also needs
    // factoryCurrent. The range check comes first, so the bank is never read with a bad index.
    const auto currentCategory = factoryCurrent ? bank[currentProgram].category : PresetCategory::AcousticDrums;

    for (int r = 0; r < numRows; ++r)
    {
        // Each id carries the bank index, not the row within the sub-menu: bank index 37 becomes
        // id 137 wherever it is listed.
        juce::PopupMenu sub;
        for (int j = 0; j < numFactoryPresets; ++j)
            if (bank[j].category == rows[r].category)
                sub.addItem (presetMenuIds::firstFactory + j, bank[j].name, true, ! userCurrent && j == currentProgram);

        menu.addSubMenu (rows[r].heading, sub, true, nullptr, factoryCurrent && rows[r].category == currentCategory);
    }
}
} // namespace

std::vector<UserPresetEntry> scanUserPresets()
{
    std::vector<UserPresetEntry> entries;
    const auto folder = userPresetFolder();
    if (! folder.isDirectory())
        return entries;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + userPresetExtension,
                                                   juce::File::FollowSymlinks::yes))
        entries.push_back ({ file.getFileNameWithoutExtension(), file });

    // Testing for < 0 gives std::sort the strict order it requires; "Pad" and "pad" count as
    // equal.
    std::sort (entries.begin(), entries.end(),
               [] (const UserPresetEntry& a, const UserPresetEntry& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    return entries;
}

const std::vector<int>& factoryStepOrder()
{
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const std::vector<int> order = []
    {
        std::vector<int> indices;
        const auto* bank = getFactoryPresets();
        // Relies on the categories being numbered from 0 with FxArpMalletRolls last. Bank
        // categories 1, 0, 1 would give the order 1, 0, 2.
        for (int category = 0; category <= (int) PresetCategory::FxArpMalletRolls; ++category)
            for (int j = 0; j < numFactoryPresets; ++j)
                if ((int) bank[j].category == category)
                    indices.push_back (j);
        return indices;
    }();
    return order;
}

int currentPresetPosition (int currentProgram, const std::vector<UserPresetEntry>& userPresets,
                           const juce::File& currentUserFile)
{
    const auto& order = factoryStepOrder();
    if (currentUserFile.existsAsFile())
    {
        // User entries follow the factory ones: with 100 factory presets, the third user entry is
        // at position 102.
        for (size_t i = 0; i < userPresets.size(); ++i)
            if (userPresets[i].file == currentUserFile)
                return (int) (order.size() + i);
        // An existing file that is not in the listing gives 0, not the position of the current
        // program.
        return 0;
    }

    // The order holds bank indices, so the program is searched as a value and its place is
    // returned: in the order 1, 0, 2, program 0 is at position 1.
    const auto found = std::find (order.begin(), order.end(), currentProgram);
    return found != order.end() ? (int) (found - order.begin()) : 0;
}

juce::PopupMenu buildPresetMenu (int currentProgram, const std::vector<UserPresetEntry>& userPresets,
                                 const juce::File& currentUserFile)
{
    const bool userCurrent = currentUserFile.existsAsFile();
    juce::PopupMenu menu;

    menu.addSectionHeader ("ACOUSTIC INSTRUMENTS");
    addCategoryRows (menu, acousticPresetSections, (int) std::size (acousticPresetSections), currentProgram, userCurrent);
    menu.addSeparator();
    menu.addSectionHeader ("SOUND DESIGN & FX");
    addCategoryRows (menu, soundDesignPresetSections, (int) std::size (soundDesignPresetSections), currentProgram,
                     userCurrent);

    menu.addSeparator();
    menu.addSectionHeader ("USER PRESETS");
    if (userPresets.empty())
        menu.addItem (presetMenuIds::noUserPresets, "(No user presets saved yet)", false, false);
    for (size_t i = 0; i < userPresets.size(); ++i)
        menu.addItem (presetMenuIds::firstUser + (int) i, userPresets[i].name, true, userPresets[i].file == currentUserFile);

    menu.addSeparator();
    menu.addItem (presetMenuIds::savePreset, "Save Preset...", true, false);
    // Enabled only while the current user file exists on disk.
    menu.addItem (presetMenuIds::deleteUserPreset, "Delete Current User Preset", userCurrent, false);
    menu.addItem (presetMenuIds::openPresetsFolder, "Open Presets Folder", true, false);
    return menu;
}

} // namespace vesk
