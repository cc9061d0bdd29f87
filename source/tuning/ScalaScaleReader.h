#pragma once

#include "tuning/ScaleDefinition.h"

#include <string_view>

namespace vesk
{

constexpr long long maxScalaNoteCount = 4096;

// Reads a Scala scale (.scl) text; true when the scale was read completely. After a refusal
// the scale keeps valid false and is to be discarded.
bool parseScalaScale (std::string_view text, ScaleDefinition& scale);

} // namespace vesk
