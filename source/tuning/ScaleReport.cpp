/*
 * Compares a run of consecutive keys in a finished table with equal temperament and records each
 * deviation in cents. The step count sets how many rows there are, which in turn decides the first
 * key, the labels and the root row. The largest deviation then picks the chart range, which the
 * caption quotes.
 */
#include "tuning/ScaleReport.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
const char* const noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

int firstReportKey (int rows, int scale, int rootPc, const FixedKeyboardMapping* mapping)
{
    if (rows == 12)
        return 60;
    if (scale <= 15 || mapping == nullptr)
        return 60 + rootPc;
    // Stays low enough for all rows to fit: with 53 rows, a middle note of 100 starts at 74 and
    // ends at key 126.
    return mapping->middleNote <= 11 ? 12 : std::min (mapping->middleNote, 127 - rows);
}

juce::String stepsCaption (int steps)
{
    if (steps <= 1)
        return "16 CONSECUTIVE KEYS (STEP SCALE)";
    return juce::String (steps) + (steps <= 53 ? " STEPS / PERIOD" : " STEPS (TOP 53 SHOWN)");
}
} // namespace

float scaleReportRangeFor (float maxAbsCents) noexcept
{
    if (maxAbsCents <= 48.0f) return 50.0f;
    if (maxAbsCents <= 96.0f) return 100.0f;
    if (maxAbsCents <= 192.0f) return 200.0f;
    if (maxAbsCents <= 336.0f) return 350.0f;
    if (maxAbsCents <= 480.0f) return 500.0f;
    if (maxAbsCents <= 720.0f) return 750.0f;
    if (maxAbsCents <= 1200.0f) return 1200.0f;
    // Beyond 1200 the range rounds up to a multiple of 200: 1300 gives ceil (6.5) * 200 = 1400.
    return (float) (std::ceil ((double) maxAbsCents * 0.005) * 200.0);
}

ScaleReport buildScaleReport (const TuningTable& table, int scale, double referenceHz, int root,
                              const FixedKeyboardMapping* mapping)
{
    ScaleReport report;
    const int steps = table.stepsPerPeriod;
    // The 432 Hz choice is charted against 440 Hz, so its shift shows.
    const double etReference = scale == 1 ? 440.0 : clampOrLow (referenceHz, 200.0, 880.0);
    // The second modulo brings a negative root into 0..11, so -1 becomes 11.
    const int rootPc = ((root % 12) + 12) % 12;
    const int rows = steps <= 1 ? 16 : std::min (steps, 53);
    const int firstKey = firstReportKey (rows, scale, rootPc, mapping);

    // Twelve-row charts start at C, so the root sits at its pitch class; other charts put their
    // starting key in row 0.
    report.rootRow = rows == 12 ? rootPc : 0;
    report.steps = steps;
    report.rows.reserve ((std::size_t) rows);

    float maxAbs = 0.0f;
    for (int m = 0; m < rows; ++m)
    {
        ScaleReportRow row;
        row.note = std::min (firstKey + m, 127);
        row.inScale = table.inScale[row.note];
        row.label = rows == 12 ? juce::String (noteNames[row.note % 12]) : juce::String (m);

        const double f = table.frequencies[row.note];
        const double e = etReference * std::pow (2.0, (row.note - 69) / 12.0);
        // Keys outside the scale or without a usable frequency keep 0 and do not widen the range.
        // At key 69, 432 Hz against 440 Hz gives about -31.8 cents, which fits the range of 50.
        if (row.inScale != 0 && f > 1.0 && e > 1.0)
            row.centsDeviation = (float) (1200.0 * std::log2 (f / e));

        maxAbs = std::max (maxAbs, std::abs (row.centsDeviation));
        report.rows.push_back (std::move (row));
    }

    report.range = scaleReportRangeFor (maxAbs);

    const auto separator = juce::String::fromUTF8 ("  \xc2\xb7  ");
    report.text = "SCALE DEVIATION VS 12-TET" + separator + stepsCaption (steps) + separator
                + juce::String::fromUTF8 ("RANGE \xc2\xb1") + juce::String ((int) report.range) + "c";
    return report;
}

} // namespace vesk
