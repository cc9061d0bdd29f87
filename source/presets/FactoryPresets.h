#pragma once

#include "engine/patch/PatchValues.h"
#include "presets/PresetCategory.h"

#include <cstdint>

namespace vesk
{

struct FactoryPreset
{
    const char* name = nullptr;
    PresetCategory category = PresetCategory::AcousticDrums;
    PatchValues patch;
    std::int32_t tuningScale = 0;
    double tuningRefHz = 440.0;
    std::int32_t tuningRoot = 0;
};

constexpr int numFactoryPresets = 100;

// The 100 presets in host program order, built on the first call from any thread; every call
// returns the same table. Callers keep their index within 0..99.
const FactoryPreset* getFactoryPresets() noexcept;

} // namespace vesk
