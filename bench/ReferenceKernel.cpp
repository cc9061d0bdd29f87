/*
 * Runs a fixed amount of plain filter arithmetic whose duration serves as the unit for other
 * costs. Every call builds and tunes its own banks, strikes them with the same noise burst and
 * lets them ring, so equal lengths do equal work. The summed output is returned so that the work
 * has a result that can be used.
 */
#include "ReferenceKernel.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace veskbench
{

namespace
{
constexpr int banks = 16;
constexpr int modesPerBank = 24;
constexpr double rate = 48000.0;
constexpr double subStepRate = 2.0 * rate;

struct ModeBank
{
    alignas (64) double a1[modesPerBank];
    double a2[modesPerBank];
    double input[modesPerBank];
    double output[modesPerBank];
    double y1[modesPerBank];
    double y2[modesPerBank];
};

// Inharmonic partials above a fundamental that rises a fifth per bank, ringing for about three
// seconds, as a struck voice's modes do.
void tune (ModeBank& bank, int index)
{
    const double pi = 3.14159265358979323846;
    // Bank 1 lies 7 semitones up, near 196 Hz. The modulo folds the rise into three octaves: bank
    // 6 would be 42 semitones up and lands at 6, near 185 Hz.
    const double fundamental = 130.81 * std::pow (2.0, (double) ((index * 7) % 36) / 12.0);
    for (int m = 0; m < modesPerBank; ++m)
    {
        // High partials are capped at 21600 Hz, below half the output rate.
        const double hz = std::fmin (fundamental * (1.0 + m * (1.0 + 0.013 * m)), 0.45 * rate);
        const double t60 = 3.0 / (1.0 + 0.08 * m);
        // The pole radius makes a mode fall to exp (-6.9078) = 0.001 of its level after t60
        // seconds of substeps.
        const double radius = std::exp (-6.907755278982137 / (t60 * subStepRate));
        bank.a1[m] = 2.0 * radius * std::cos (2.0 * pi * hz / subStepRate);
        bank.a2[m] = radius * radius;
        bank.input[m] = 0.01 / (1.0 + m);
        bank.output[m] = (m & 1) ? -0.5 : 0.5;
        bank.y1[m] = bank.y2[m] = 0.0;
    }
}
} // namespace

double runReferenceKernel (double seconds)
{
    auto modes = std::make_unique<ModeBank[]> (banks);
    for (int b = 0; b < banks; ++b)
        tune (modes[b], b);

    const int frames = (int) (seconds * rate);
    std::uint32_t noise = 0x2545f491u;
    double total = 0.0;
    for (int n = 0; n < frames; ++n)
    {
        // A short noise burst strikes every bank; afterwards the input term stays in the sum as zero.
        double x = 0.0;
        // 240 frames are 5 ms at 48 kHz.
        if (n < 240)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit value to the range from -1 up to, but not including, 1.
            x = (double) noise * (1.0 / 2147483648.0) - 1.0;
        }

        double out = 0.0;
        for (int sub = 0; sub < 2; ++sub)
            for (int b = 0; b < banks; ++b)
            {
                ModeBank& bank = modes[b];
                double sum = 0.0;
                for (int m = 0; m < modesPerBank; ++m)
                {
                    const double y = bank.a1[m] * bank.y1[m] - bank.a2[m] * bank.y2[m] + bank.input[m] * x;
                    // The older state has to be saved before y1 is overwritten.
                    bank.y2[m] = bank.y1[m];
                    bank.y1[m] = y;
                    sum += bank.output[m] * y;
                }
                out += sum;
            }
        total += out;
    }
    return total;
}

} // namespace veskbench
