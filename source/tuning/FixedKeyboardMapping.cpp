/*
 * Copies a mapping into fixed storage without allocating; the valid flag is not carried over.
 */
#include "tuning/FixedKeyboardMapping.h"

#include <algorithm>

namespace vesk
{

FixedKeyboardMapping FixedKeyboardMapping::of (const KeyboardMapping& mapping) noexcept
{
    FixedKeyboardMapping m;
    m.mapSize = mapping.mapSize;
    m.firstNote = mapping.firstNote;
    m.lastNote = mapping.lastNote;
    m.middleNote = mapping.middleNote;
    m.referenceNote = mapping.referenceNote;
    m.referenceFrequency = mapping.referenceFrequency;
    m.octaveDegree = mapping.octaveDegree;
    // From 130 keys, 128 are kept. Unused slots hold 0, a real degree, so numKeys must bound
    // reads.
    m.numKeys = (std::int32_t) std::min<std::size_t> (mapping.keys.size(), maxKeys);
    std::copy_n (mapping.keys.begin(), m.numKeys, m.keys);
    return m;
}

} // namespace vesk
