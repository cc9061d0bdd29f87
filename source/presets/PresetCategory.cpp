/*
 * Maps preset categories to their fixed display texts: a short label, a folder name and the
 * headings of the menu sections. Two switches and two tables hold these separately, so a new
 * category needs a case in both switches and a row in one of the tables. The texts are string
 * literals, so callers may keep the pointers for as long as they like.
 */
#include "presets/PresetCategory.h"

namespace vesk
{

const char* presetCategoryBankLabel (PresetCategory category) noexcept
{
    switch (category)
    {
        case PresetCategory::BellsGongsPlates: return "BELLS";
        case PresetCategory::StringsSitarHarps: return "STRINGS";
        case PresetCategory::FxStaccatoPlucksKeys: return "FX PLUCK";
        case PresetCategory::FxPadsBowedSwells: return "FX PADS";
        case PresetCategory::FxGranularDelaySpace: return "FX SPACE";
        case PresetCategory::FxFmWavefoldBass: return "FX FM";
        case PresetCategory::FxChaosGlitchMicro: return "FX CHAOS";
        case PresetCategory::FxArpMalletRolls: return "FX ARP";
        // A category without a case of its own also lands here and would show as STEEL.
        case PresetCategory::AcousticDrums:
        default: return "STEEL";
    }
}

// These names equal the menu headings below except for category 0, which is "Acoustic Steel" here
// and "Acoustic Steel & Drums" in the menu.
const char* presetCategoryFolderName (PresetCategory category) noexcept
{
    switch (category)
    {
        case PresetCategory::BellsGongsPlates: return "Bells, Gongs & Plates";
        case PresetCategory::StringsSitarHarps: return "Strings, Sitar & Harps";
        case PresetCategory::FxStaccatoPlucksKeys: return "FX: Staccato, Plucks & Keys";
        case PresetCategory::FxPadsBowedSwells: return "FX: Pads, Bowed & Swells";
        case PresetCategory::FxGranularDelaySpace: return "FX: Granular, Delay & Space";
        case PresetCategory::FxFmWavefoldBass: return "FX: FM, Wavefold & Bass";
        case PresetCategory::FxChaosGlitchMicro: return "FX: Chaos, Glitch & Micro";
        case PresetCategory::FxArpMalletRolls: return "FX: Arp & Mallet Rolls";
        case PresetCategory::AcousticDrums:
        default: return "Acoustic Steel";
    }
}

// The header declares this array extern with its size, so a change of length has to be made in
// both places.
const PresetMenuSection acousticPresetSections[3] = {
    { "Acoustic Steel & Drums", PresetCategory::AcousticDrums },
    { "Bells, Gongs & Plates", PresetCategory::BellsGongsPlates },
    { "Strings, Sitar & Harps", PresetCategory::StringsSitarHarps },
};

// With the three sections above, these list each of the nine categories once.
const PresetMenuSection soundDesignPresetSections[6] = {
    { "FX: Staccato, Plucks & Keys", PresetCategory::FxStaccatoPlucksKeys },
    { "FX: Pads, Bowed & Swells", PresetCategory::FxPadsBowedSwells },
    { "FX: Granular, Delay & Space", PresetCategory::FxGranularDelaySpace },
    { "FX: FM, Wavefold & Bass", PresetCategory::FxFmWavefoldBass },
    { "FX: Chaos, Glitch & Micro", PresetCategory::FxChaosGlitchMicro },
    { "FX: Arp & Mallet Rolls", PresetCategory::FxArpMalletRolls },
};

} // namespace vesk
