#pragma once

#include <cstdint>

namespace vesk
{

constexpr int kNumInstrumentProfiles = 16;
constexpr int kNumModes = 24;

// One row of the constant profile table: the modes of one instrument.
struct InstrumentProfile
{
    const char* name;
    double ratio[kNumModes];     // frequency ratio to the note
    double gain[kNumModes];      // base output gain
    double decay[kNumModes];     // loss scale: 0.6 + 0.4 x decay (larger = shorter)
    std::int8_t sign[kNumModes]; // -1, 0, +1: side of a doublet member
    std::uint8_t group[kNumModes]; // 0 centre, 1 or 2 panned
};

// In the order of the profile choices.
extern const InstrumentProfile kInstrumentProfiles[kNumInstrumentProfiles];

// The row for a profile value, clamped to 0..15.
const InstrumentProfile& instrumentProfile (int index) noexcept;

} // namespace vesk
