#pragma once

#include <cstdint>

namespace vesk
{

enum class PresetCategory : std::uint8_t
{
    AcousticDrums = 0,
    BellsGongsPlates,
    StringsSitarHarps,
    FxStaccatoPlucksKeys,
    FxPadsBowedSwells,
    FxGranularDelaySpace,
    FxFmWavefoldBass,
    FxChaosGlitchMicro,
    FxArpMalletRolls
};

// One submenu of the preset menu: its heading and the category it lists.
struct PresetMenuSection
{
    const char* heading;
    PresetCategory category;
};

// The short label before a preset's name and the folder heading; a value outside 1..8 gives
// category 0's texts.
const char* presetCategoryBankLabel (PresetCategory category) noexcept;
const char* presetCategoryFolderName (PresetCategory category) noexcept;

// The two menu groups, "ACOUSTIC INSTRUMENTS" and "SOUND DESIGN & FX", in menu order.
extern const PresetMenuSection acousticPresetSections[3];
extern const PresetMenuSection soundDesignPresetSections[6];

} // namespace vesk
