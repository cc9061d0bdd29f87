#pragma once

#include "tuning/KeyboardMapping.h"

#include <string_view>

namespace vesk
{

// Reads a Scala keyboard mapping (.kbm) text; true when the mapping was read completely.
// After a refusal the mapping keeps valid false and is to be discarded.
bool parseKeyboardMapping (std::string_view text, KeyboardMapping& mapping);

} // namespace vesk
