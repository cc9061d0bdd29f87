#pragma once

#include "processor/PatchValues.h"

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

struct FactoryPreset
{
    const char* name;
    PresetCategory category;
    PatchValues patch;
    std::int32_t tuningScale;
    double tuningRefHz;
    std::int32_t tuningRoot;
};

constexpr int numFactoryPresets = 100;

// The bank, built on first use.
const FactoryPreset* factoryPresetBank() noexcept;

} // namespace vesk
