#pragma once

#include "tuning/FixedKeyboardMapping.h"
#include "tuning/KeyboardMapping.h"
#include "tuning/ScaleDefinition.h"
#include "tuning/TuningTable.h"

namespace vesk
{

// Fills every field of table from a scale, an optional mapping (nullptr or not valid = none),
// the root pitch class (0 = C), the 432 Hz flag and the A4 reference pitch in Hz.
void buildTuningTable (TuningTable& table, const ScaleDefinition& scale, const KeyboardMapping* mapping,
                       int root, bool use432, double referenceHz);

// The same from storage that is already there (mapping nullptr = none): it allocates nothing, so
// the audio thread may build with it.
void buildTuningTable (TuningTable& table, const ScaleRatios& scale, const FixedKeyboardMapping* mapping, int root,
                       bool use432, double referenceHz) noexcept;

} // namespace vesk
