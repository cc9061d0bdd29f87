/*
 * Reads seven header numbers in fixed order, then one line per key of the repeat. Unreadable
 * header numbers refuse the text, whereas integers out of range are clamped. The valid flag is set
 * last, after everything else is filled.
 */
#include "tuning/KeyboardMappingReader.h"

#include "tuning/NumberText.h"
#include "tuning/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vesk
{

namespace
{
std::int32_t clampToInt32 (long long v, long long lo = std::numeric_limits<std::int32_t>::min(),
                           long long hi = std::numeric_limits<std::int32_t>::max()) noexcept
{
    return (std::int32_t) std::clamp (v, lo, hi);
}
} // namespace

bool parseKeyboardMapping (std::string_view text, KeyboardMapping& mapping)
{
    mapping = KeyboardMapping {};

    const auto lines = trimmedLines (text, "!", false);

    if (lines.size() < 7)
        return false;

    long long mapSize = 0, firstNote = 0, lastNote = 0, middleNote = 0, referenceNote = 0, octaveDegree = 0;
    double referenceFrequency = 0.0;
    if (! readLeadingInteger (lines[0], mapSize) || ! readLeadingInteger (lines[1], firstNote)
        || ! readLeadingInteger (lines[2], lastNote) || ! readLeadingInteger (lines[3], middleNote)
        || ! readLeadingInteger (lines[4], referenceNote)
        || ! readLeadingDouble (lines[5], referenceFrequency) || ! (referenceFrequency > 1.0)
        || ! readLeadingInteger (lines[6], octaveDegree))
        return false;

    mapping.mapSize = clampToInt32 (mapSize, 0, 128);
    mapping.firstNote = clampToInt32 (firstNote, 0, 127);
    mapping.middleNote = clampToInt32 (middleNote, 0, 127);
    // Uses the firstNote clamped above, so the range never runs backwards: first 60 and last 40
    // give 60 to 60.
    mapping.lastNote = clampToInt32 (lastNote, mapping.firstNote, 127);
    mapping.referenceNote = clampToInt32 (referenceNote, 0, 127);
    mapping.referenceFrequency = referenceFrequency;
    mapping.octaveDegree = clampToInt32 (octaveDegree);

    if (mapSize > 0)
    {
        // Starting from -1 leaves keys unmapped when the text lists fewer lines than the map size.
        // A size of 200 is cut to 128 keys.
        mapping.keys.assign ((std::size_t) mapping.mapSize, -1);
        for (std::size_t i = 0; i < mapping.keys.size() && 7 + i < lines.size(); ++i)
        {
            const auto line = lines[7 + i];
            long long degree = -1;
            // Blank lines were dropped, so front() has a character. An "x" or unreadable line
            // still uses up its key position.
            if (line.front() == 'x' || line.front() == 'X' || ! readLeadingInteger (line, degree))
                continue;
            mapping.keys[i] = degree < 0 ? -1 : clampToInt32 (degree);
        }
    }

    mapping.valid = true;
    return true;
}

} // namespace vesk
