/*
 * Keeps the strings' delay lines at a fixed length: preparing fills them with zeros and rewinds
 * the write positions, and resetting does the same without resizing.
 */
#include "engine/TarafBank.h"

#include <algorithm>

namespace vesk
{

void TarafBank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (int s = 0; s < numStrings; ++s)
    {
        line[s].assign (lineLength, 0.0f);
        writePos[s] = 0;
    }
}

void TarafBank::reset() noexcept
{
    for (int s = 0; s < numStrings; ++s)
    {
        std::fill (line[s].begin(), line[s].end(), 0.0f);
        writePos[s] = 0;
    }
}

void TarafBank::tuneToScale (TuningState&, int, double) noexcept
{
}

} // namespace vesk
