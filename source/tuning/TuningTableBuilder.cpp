/*
 * Turns a scale, an optional keyboard mapping and a reference pitch into 128 key frequencies. A
 * key becomes a step count from the middle key, the layout turns that into a scale degree and the
 * degree into a ratio, and the ratio multiplies the root frequency. The root frequency is found
 * first, by dividing the reference frequency by the reference key's own ratio. One overload only
 * adapts its arguments for the other, which works on borrowed storage.
 */
#include "tuning/TuningTableBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk
{

namespace
{
using Int = std::int64_t;

Int floorDiv (Int a, Int b) noexcept
{
    // Integer division truncates towards zero: -1 / 12 gives 0, corrected here to -1, so that keys
    // below the middle key fall into the period below.
    const Int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Int floorMod (Int a, Int b) noexcept
{
    return a - b * floorDiv (a, b);
}

// Degrees and ratios of one build; degree arithmetic in 64 bits, so no mapping value overflows.
struct Layout
{
    const double* ratios;
    const FixedKeyboardMapping* mapping;
    Int groupSize; // keys per mapping repeat, 0 = linear
    Int period;    // degrees per period

    // The degree of the key h steps above the middle key; false when the key is not mapped.
    bool degreeOf (Int h, Int& degree) const noexcept
    {
        if (groupSize < 1)
        {
            degree = h;
            return true;
        }
        // In a group of 12, h = -1 reads slot 11 one repeat down. A slot at or past numKeys counts
        // as unmapped.
        const Int m = floorMod (h, groupSize);
        if (m >= (Int) mapping->numKeys || mapping->keys[m] < 0)
            return false;
        degree = mapping->keys[m] + period * floorDiv (h, groupSize);
        return true;
    }

    double ratioOf (Int degree) const noexcept
    {
        // The ratios omit 1/1 and end with the period: with 12 degrees, degree 14 is ratios[11]
        // times ratios[1], and degree -1 is ratios[10] divided by ratios[11].
        const Int i = floorMod (degree, period);
        const Int o = floorDiv (degree, period);
        return std::pow (ratios[period - 1], (double) o) * (i == 0 ? 1.0 : ratios[i - 1]);
    }
};
} // namespace

void buildTuningTable (TuningTable& table, const ScaleDefinition& scale, const KeyboardMapping* mapping,
                       int root, bool use432, double referenceHz)
{
    const bool mapped = mapping != nullptr && mapping->valid;
    const auto fixed = mapped ? FixedKeyboardMapping::of (*mapping) : FixedKeyboardMapping {};
    buildTuningTable (table, ScaleRatios { scale.ratios.data(), (int) scale.ratios.size(), scale.valid },
                      mapped ? &fixed : nullptr, root, use432, referenceHz);
}

void buildTuningTable (TuningTable& table, const ScaleRatios& scale, const FixedKeyboardMapping* mapping, int root,
                       bool use432, double referenceHz) noexcept
{
    table = TuningTable::standard();

    double ref = referenceHz;
    // 440 Hz becomes 432 Hz.
    if (use432)
        ref *= 0.9818181818181818;

    if (! scale.valid)
    {
        table = TuningTable::equalTempered (ref);
        return;
    }

    if (scale.count < 1)
    {
        // Without ratios every key gets one pitch: the mapping's reference, or the C nine
        // semitones below ref (261.63 Hz for 440).
        const double f = clampKeyFrequency (mapping != nullptr ? mapping->referenceFrequency
                                                               : ref * std::pow (2.0, -9.0 / 12.0));
        for (int k = 0; k < 128; ++k)
        {
            table.frequencies[k] = f;
            table.inScale[k] = 1;
        }
        table.periodRatio = 1.0;
        table.stepsPerPeriod = 1;
        table.isStandard = 0;
        return;
    }

    const Int n = (Int) scale.count;
    Int first = 0, last = 127, middle = 60;
    Layout layout { scale.ratios, mapping, 0, n };
    if (mapping != nullptr)
    {
        first = mapping->firstNote;
        last = mapping->lastNote;
        middle = mapping->middleNote;
        layout.groupSize = mapping->mapSize;
        // Capped at n because the period's ratio is read from ratios[period - 1].
        layout.period = mapping->octaveDegree < 1 ? n : std::min<Int> (n, mapping->octaveDegree);
    }
    else
    {
        middle = 60 + std::clamp (root, 0, 11);
    }

    // This value stands only when the reference key is out of range, unmapped or has a ratio near
    // zero.
    double rootHz = ref * std::pow (2.0, (double) (middle - 69) / 12.0);
    bool referenceKnown = false;
    Int referenceDegree = 0;
    double referenceFrequency = ref;
    if (mapping != nullptr)
    {
        if (first <= mapping->referenceNote && mapping->referenceNote <= last)
        {
            // A mapping's 264 Hz becomes 265.2 Hz when ref is 442.
            referenceFrequency = mapping->referenceFrequency * ref / 440.0;
            referenceKnown = layout.degreeOf (mapping->referenceNote - middle, referenceDegree);
        }
    }
    else
    {
        // Without a mapping note 69 lies 69 - middle scale steps (not semitones) from the root key.
        referenceDegree = 69 - middle;
        referenceKnown = true;
    }

    if (referenceKnown)
    {
        // In 12-TET from key 60, key 69 is degree 9 with ratio 1.6818, so 440 Hz puts the root at
        // 261.63 Hz.
        const double r = layout.ratioOf (referenceDegree);
        if (r > 1.0e-9)
            rootHz = referenceFrequency / r;
    }

    for (int k = 0; k < 128; ++k)
    {
        Int degree = 0;
        if (k < first || k > last || ! layout.degreeOf (k - middle, degree))
        {
            table.inScale[k] = 0;
            table.frequencies[k] = 0.0;
            continue;
        }
        table.inScale[k] = 1;
        table.frequencies[k] = clampKeyFrequency (rootHz * layout.ratioOf (degree));
    }

    table.stepsPerPeriod = layout.groupSize > 0 ? (std::int32_t) layout.groupSize : (std::int32_t) layout.period;
    table.periodRatio = scale.ratios[layout.period - 1];
    table.isStandard = 0;
}

} // namespace vesk
