#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk
{

// One file of the user preset folder.
struct UserPresetEntry
{
    juce::String name; // the file name without its extension
    juce::File file;
};

// Item ids of the preset menu.
namespace presetMenuIds
{
constexpr int firstFactory = 100; // + bank index
constexpr int firstUser = 500;    // + index in the listing
constexpr int savePreset = 9001;
constexpr int deleteUserPreset = 9002;
constexpr int openPresetsFolder = 9003;
constexpr int noUserPresets = 9999;
} // namespace presetMenuIds

// The files of the user preset folder with the preset extension (not recursive, following
// symbolic links), sorted by name without regard to case; empty when the folder does not exist.
std::vector<UserPresetEntry> scanUserPresets();

// The 100 bank indices in browsing order: category 0 to 8, bank order within each.
const std::vector<int>& factoryStepOrder();

// The position in browsing order (factory presets, then the user entries) of what is current:
// the user file when it exists, else the current program; 0 when neither is found.
int currentPresetPosition (int currentProgram, const std::vector<UserPresetEntry>& userPresets,
                           const juce::File& currentUserFile);

// The preset menu: factory presets in two sections of category sub-menus, the user presets and
// the file actions.
juce::PopupMenu buildPresetMenu (int currentProgram, const std::vector<UserPresetEntry>& userPresets,
                                 const juce::File& currentUserFile);

} // namespace vesk
