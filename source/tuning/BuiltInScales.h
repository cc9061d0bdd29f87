#pragma once

#include "tuning/ScaleDefinition.h"

namespace vesk
{

constexpr int numBuiltInScales = 16;

// The built-in scale of a tuningScale choice 0..15; any other index gives 12-TET.
ScaleDefinition makeBuiltInScale (int index);

// The ratios of the same scales, made once as the library loads: reading them allocates nothing.
ScaleRatios builtInScaleRatios (int index) noexcept;

} // namespace vesk
