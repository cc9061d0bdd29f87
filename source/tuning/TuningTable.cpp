#include "tuning/TuningTable.h"

#include <cmath>

namespace vesk
{

TuningTable TuningTable::standard() noexcept
{
    TuningTable t {};
    for (int n = 0; n < 128; ++n)
    {
        t.frequencies[n] = 440.0 * std::pow (2.0, (n - 69) / 12.0);
        t.inScale[n] = 1;
    }
    t.periodRatio = 2.0;
    t.stepsPerPeriod = 12;
    t.isStandard = 1;
    return t;
}

} // namespace vesk
