#pragma once

#include "presets/PresetCategory.h"

#include <cstdint>

namespace vesk
{

// One parameter value of a preset, in the parameter's own units; param is a layout position.
struct PresetOverride
{
    int param = -1;
    double value = 0.0;
};

// The arrays a preset carries instead of the default record's; nullptr keeps the default.
struct PresetOwnData
{
    const float* lfo1Curve = nullptr;
    const float* lfo2Curve = nullptr;
    const float* additiveLevels = nullptr;
    const float* stepVelocities = nullptr;
    const std::uint8_t* stepRatchets = nullptr;
};

constexpr int maxPresetOverrides = 64;

// A preset as designed: the default record with these values in place.
struct PresetDesign
{
    const char* name;
    PresetCategory category;
    int scale;
    int profile;
    PresetOwnData own;
    PresetOverride overrides[maxPresetOverrides];
};

extern const PresetDesign factoryPresetDesigns[100];

} // namespace vesk
