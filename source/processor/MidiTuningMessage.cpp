/*
 * Decodes a tuning message straight into the table: the framing bytes are stripped, the header
 * selects bulk dump or single-note change, and applyKeyTuning converts each key's three bytes to a
 * frequency. Lengths are checked before the bytes are read.
 */
#include "processor/MidiTuningMessage.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
constexpr int bulkDumpBytes = 405; // header 21 + 128 keys x 3 (the checksum is not read)
constexpr int singleNoteMinBytes = 10;

// Tuning bytes xx yy zz: semitone xx plus (yy * 128 + zz) / 16384; 7F 7F 7F leaves the key as it is.
bool applyKeyTuning (TuningTable& table, int key, const std::uint8_t* bytes) noexcept
{
    const int xx = bytes[0] & 0x7F, yy = bytes[1] & 0x7F, zz = bytes[2] & 0x7F;
    if (xx == 0x7F && yy == 0x7F && zz == 0x7F)
        return false;

    const double fraction = (double) (yy * 128 + zz) * (1.0 / 16384.0);
    // Key 69 is 440 Hz. Bytes 60, 64, 0 give a fraction of 0.5, so 2^(-8.5/12) x 440, about 269.3
    // Hz.
    const double r = std::pow (2.0, ((double) xx - 69.0 + fraction) * (1.0 / 12.0));
    table.frequencies[key] = r < 8.0 / 440.0 ? 8.0 : std::min (440.0 * r, maxKeyFrequency);
    table.inScale[key] = 1;
    return true;
}
} // namespace

bool applyMidiTuningMessage (TuningTable& table, const std::uint8_t* body, int size) noexcept
{
    if (body == nullptr || size <= 5)
        return false;

    const std::uint8_t* m = body;
    int n = size;
    if (m[0] == 0xF0)
    {
        ++m;
        --n;
    }
    if (m[n - 1] == 0xF7)
        --n;
    // Checked again because stripping shortens the message: six bytes with a leading F0 leave
    // five.
    if (n <= 5 || m[2] != 0x08)
        return false;

    if (m[0] == 0x7E && m[3] == 0x01)
    {
        if (n < bulkDumpBytes)
            return false;
        for (int k = 0; k < 128; ++k)
            applyKeyTuning (table, k, m + 21 + 3 * k);
        table.isStandard = 0;
        return true;
    }

    if ((m[0] == 0x7E || m[0] == 0x7F) && m[3] == 0x02)
    {
        if (n < singleNoteMinBytes)
            return false;
        const int count = m[5] & 0x7F;
        bool applied = false;
        // Change j ends at byte 9 + 4j, so a cut-off message applies its whole changes only: 10
        // bytes with a count of 3 apply one.
        for (int j = 0; j < count && 9 + 4 * j < n; ++j)
        {
            const std::uint8_t* change = m + 6 + 4 * j;
            applied = applyKeyTuning (table, change[0] & 0x7F, change + 1) || applied;
        }
        if (applied)
            table.isStandard = 0;
        return applied;
    }

    return false;
}

} // namespace vesk
