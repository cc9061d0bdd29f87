#pragma once

#include <cstdint>
#include <vector>

namespace vesk
{

// Which key plays which scale degree, and which key sounds at which frequency.
struct KeyboardMapping
{
    std::int32_t mapSize = 0;          // keys per repeat; 0 = linear (key k plays degree k - middleNote)
    std::int32_t firstNote = 0;
    std::int32_t lastNote = 127;
    std::int32_t middleNote = 60;      // key of degree 0
    std::int32_t referenceNote = 69;   // key that sounds at referenceFrequency
    double referenceFrequency = 440.0;
    std::int32_t octaveDegree = 0;     // below 1 = the scale's own size
    std::vector<std::int32_t> keys;    // degree per key of the repeat, -1 = not mapped
    bool valid = false;
};

} // namespace vesk
