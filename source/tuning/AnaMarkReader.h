#pragma once

#include "tuning/TuningTable.h"

#include <string_view>

namespace vesk
{

// Reads an AnaMark tuning (.tun) text into a whole table; true when at least one note was
// read. On false the table is left untouched.
bool parseAnaMarkTuning (std::string_view text, TuningTable& table);

} // namespace vesk
