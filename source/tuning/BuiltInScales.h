#pragma once

#include "tuning/ScaleDefinition.h"

namespace vesk
{

constexpr int numBuiltInScales = 16;

// The built-in scale of a tuningScale choice 0..15; any other index gives 12-TET.
ScaleDefinition makeBuiltInScale (int index);

} // namespace vesk
