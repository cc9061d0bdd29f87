/*
 * Prints the benchmark table to standard output and holds the volatile cell that keeps the
 * reference kernel's result in use.
 */
#include "CostTable.h"

#include <cstdio>

namespace veskbench
{

namespace
{
volatile double referenceSink = 0.0;
}

void keepReferenceOutput (double value)
{
    referenceSink = referenceSink + value;
}

void printCostHeader()
{
    std::printf ("Costs as fractions of one core in real time, and as multiples of the reference kernel\n"
                 "(16 x 24 linear two-pole modes at 48 kHz, two steps per sample, double), timed in the same run.\n");
    std::printf ("%-44s %8s %12s %12s %11s  %s\n", "case", "audio s", "x real time", "x reference", "reference",
                 "output hash");
}

void printCostRow (const char* name, const Cost& cost, const char* outputHash)
{
    // The column widths repeat those of the header's second line, so the two formats have to
    // change together.
    std::printf ("%-44s %8.2f %12.4f %12.2f %11.4f  %s\n", name, cost.audioSeconds, cost.realTime,
                 cost.multipleOfReference(), cost.reference, outputHash);
    std::fflush (stdout);
}

} // namespace veskbench
