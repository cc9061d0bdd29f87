#pragma once

#include "tuning/KeyboardMapping.h"
#include "tuning/ScaleDefinition.h"
#include "tuning/TuningTable.h"

namespace vesk
{

// Fills every field of table from a scale, an optional mapping (nullptr or not valid = none),
// the root pitch class (0 = C), the 432 Hz flag and the A4 reference pitch in Hz.
void buildTuningTable (TuningTable& table, const ScaleDefinition& scale, const KeyboardMapping* mapping,
                       int root, bool use432, double referenceHz);

} // namespace vesk
