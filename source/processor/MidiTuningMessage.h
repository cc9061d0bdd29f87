#pragma once

#include "tuning/TuningTable.h"

#include <cstdint>

namespace vesk
{

// Applies a MIDI Tuning Standard bulk dump or single-note tuning change, given as the
// system-exclusive body (an extra leading 0xF0 and trailing 0xF7 are tolerated), to the table in
// place. Returns true when the table was retuned and the taraf strings must follow.
// Reads only the size bytes given; no allocation, so it runs on the audio thread.
bool applyMidiTuningMessage (TuningTable& table, const std::uint8_t* body, int size) noexcept;

} // namespace vesk
