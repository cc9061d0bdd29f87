/*
 * Compares patch records and merges one into another, field by field. The walkers in patchfields
 * supply the pairs of fields; the code here supplies the rule for one pair, chosen by type at
 * compile time and applied to arrays element by element. The equality operators and patchesMatch
 * share one rule, while takeFiniteFields uses its own.
 */
#include "engine/patch/PatchValues.h"

#include "engine/patch/PatchFields.h"

#include <cmath>
#include <type_traits>

namespace vesk
{

namespace
{
// Ints and flags are equal when equal; floating fields also when either side is NaN.
template <typename T>
bool sameField (const T& a, const T& b) noexcept
{
    if constexpr (std::is_array_v<T>)
    {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i)
            if (! sameField (a[i], b[i]))
                return false;
        return true;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        // a != a holds only for NaN. The relation is not transitive: 0.5 matches NaN and NaN
        // matches 0.7, yet 0.5 does not match 0.7.
        return a == b || a != a || b != b;
    }
    else
    {
        return a == b;
    }
}

// A non-finite floating value never replaces the one already held.
template <typename T>
void takeFiniteField (T& dst, const T& src) noexcept
{
    if constexpr (std::is_array_v<T>)
    {
        // Judged per element: one NaN in src keeps that one element of dst, and its neighbours are
        // still copied.
        for (std::size_t i = 0; i < std::extent_v<T>; ++i)
            takeFiniteField (dst[i], src[i]);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (std::isfinite (src))
            dst = src;
    }
    else
    {
        dst = src;
    }
}

const auto same = [] (const auto& a, const auto& b) noexcept { return sameField (a, b); };
} // namespace

// Comparing two PatchValues with == also lands here, through the base class, and looks at the
// voice group alone; patchesMatch compares whole patches.
bool VoiceSettings::operator== (const VoiceSettings& o) const noexcept
{
    return patchfields::forEachVoiceField (*this, o, same);
}

bool LfoSettings::operator== (const LfoSettings& o) const noexcept
{
    return patchfields::forEachLfoField (*this, o, same);
}

bool patchesMatch (const PatchValues& a, const PatchValues& b) noexcept
{
    return patchfields::forEachPatchField (a, b, same);
}

void takeFiniteFields (PatchValues& dst, const PatchValues& src) noexcept
{
    patchfields::forEachPatchField (dst, src, [] (auto& d, const auto& s) noexcept {
        takeFiniteField (d, s);
        return true;
    });
}

} // namespace vesk
