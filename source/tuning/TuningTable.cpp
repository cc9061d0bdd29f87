/*
 * Computes the equal-tempered tables that other tunings start from or fall back to, and checks a
 * finished table for NaN and infinity.
 */
#include "tuning/TuningTable.h"

#include <cmath>

namespace vesk
{

TuningTable TuningTable::standard() noexcept
{
    TuningTable t {};
    for (int n = 0; n < 128; ++n)
    {
        // Key 69 has exponent 0; key 81 has exponent 1 and so 880 Hz.
        t.frequencies[n] = 440.0 * std::pow (2.0, (n - 69) / 12.0);
        t.inScale[n] = 1;
    }
    t.periodRatio = 2.0;
    t.stepsPerPeriod = 12;
    t.isStandard = 1;
    return t;
}

TuningTable TuningTable::equalTempered (double referenceHz) noexcept
{
    // 1000 Hz becomes 880 and NaN becomes 200, so the frequencies stay finite.
    const double f = clampOrLow (referenceHz, 200.0, 880.0);
    auto t = standard();
    for (int n = 0; n < 128; ++n)
        t.frequencies[n] = f * std::pow (2.0, (n - 69) / 12.0);
    t.isStandard = std::abs (f - 440.0) < 1.0e-6 ? 1 : 0;
    return t;
}

bool TuningTable::allFrequenciesFinite() const noexcept
{
    for (double f : frequencies)
        if (! std::isfinite (f))
            return false;
    return true;
}

} // namespace vesk
