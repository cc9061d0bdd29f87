/*
 * Expands the compact preset designs into a table of complete patches and hands out a pointer to
 * it. Each patch starts as a copy of defaultPatch, takes the design's profile, then its parameter
 * overrides, then whichever sixteen-step arrays the design brings. The table is a function-local
 * static, so the first caller pays for the building and later callers only read.
 */
#include "presets/FactoryPresets.h"

#include "presets/FactoryPresetDesign.h"
#include "presets/PatchParameterField.h"

#include <cmath>
#include <type_traits>

namespace vesk
{

namespace
{
void setDesignValue (PatchValues& patch, int param, double value)
{
    // The result is ignored: an override of a parameter that has no patch field changes nothing.
    withPatchField (patch, param, [value] (auto& field) {
        using Field = std::decay_t<decltype (field)>;
        // Integers round to nearest with halves away from zero (2.5 becomes 3); a byte becomes 1
        // only above 0.5.
        if constexpr (std::is_floating_point_v<Field>)
            field = value;
        else if constexpr (std::is_same_v<Field, std::uint8_t>)
            field = value > 0.5 ? 1 : 0;
        else
            field = (Field) std::lround (value);
    });
}

template <typename T>
void copySixteen (T* dst, const T* src)
{
    // A design without its own array passes null and keeps the values of defaultPatch.
    if (src != nullptr)
        for (int i = 0; i < 16; ++i)
            dst[i] = src[i];
}

void makeFactoryPreset (FactoryPreset& preset, const char* name, PresetCategory category, int scale, int root,
                        double refHz, const PresetDesign& design)
{
    preset.name = name;
    preset.category = category;

    PatchValues patch = defaultPatch;
    patch.profile = design.profile;
    for (const auto& o : design.overrides)
    {
        // A negative param ends the list; entries after it are not read.
        if (o.param < 0)
            break;
        setDesignValue (patch, o.param, o.value);
    }
    copySixteen (patch.lfo1.curve, design.own.lfo1Curve);
    copySixteen (patch.lfo2.curve, design.own.lfo2Curve);
    copySixteen (patch.additiveLevels, design.own.additiveLevels);
    copySixteen (patch.arp.stepVelocities, design.own.stepVelocities);
    copySixteen (patch.arp.stepRatchets, design.own.stepRatchets);

    preset.patch = patch;
    preset.tuningScale = scale;
    preset.tuningRefHz = refHz;
    preset.tuningRoot = root;
}

struct Bank
{
    FactoryPreset presets[numFactoryPresets];

    Bank()
    {
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            const auto& d = factoryPresetDesigns[i];
            makeFactoryPreset (presets[i], d.name, d.category, d.scale, 0, 440.0, d);
        }
    }
};
} // namespace

const FactoryPreset* getFactoryPresets() noexcept
{
    static const Bank bank;
    return bank.presets;
}

} // namespace vesk
