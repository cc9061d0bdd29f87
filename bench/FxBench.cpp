/*
 * Feeds one fixed noise signal through four effects units, one sample at a time, and prints what a
 * sample costs and a hash of the output. The runner builds and sets up a fresh unit for each
 * quality mode and hands its step to measure() as a lambda that folds the outputs into one double.
 * Units are prepared before their settings are applied.
 */
#include "FxBench.h"

#include "OutputHash.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/fx/AdaaSaturator.h"
#include "engine/fx/GranularUnit.h"
#include "engine/fx/Rvx4Reverb.h"
#include "engine/fx/StereoDelay.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchSeconds = 10;

volatile double sink = 0.0;

// Runs one unit over benchSeconds of noise after a second of warm-up and prints its cost and
// the hash of its output.
template <typename Step>
void measure (const char* unit, bool hq, Step&& step)
{
    const int samples = benchSeconds * (int) benchRate;
    std::vector<double> input ((size_t) samples);
    // The seed is the same on every call, so both modes of every unit hear identical input and
    // their hashes can be compared from run to run.
    std::uint32_t noise = 0x2545f491u;
    for (auto& x : input)
        x = 0.3 * vesk::dsp::bipolar (noise);

    OutputHash hash;
    double acc = 0.0;
    // Warm-up plays the first second of the input without hashing it; the timed loop then starts
    // again at sample 0 with the unit's state carried over.
    for (int n = 0; n < (int) benchRate; ++n)
        acc += step (input[(size_t) n]);

    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < samples; ++n)
    {
        const double y = step (input[(size_t) n]);
        acc += y;
        // Hashing happens inside the timed span, so its small cost is part of the printed figure.
        hash.add (y);
    }
    const auto end = std::chrono::steady_clock::now();
    sink = sink + acc;

    const double seconds = std::chrono::duration<double> (end - start).count();
    const double nsPerSample = 1.0e9 * seconds / samples;
    // For example, 480000 samples in 0.05 s give about 104 ns per sample and 10 / 0.05 = 200x real
    // time.
    const double realTime = (samples / benchRate) / seconds;
    std::printf ("  %-12s %-10s %9.1f ns/sample   %8.1fx real time   %s\n", unit, hq ? "Studio HQ" : "low-CPU",
                 nsPerSample, realTime, hash.text());
}
} // namespace

void runFxBenchmarks()
{
    std::printf ("Effects units at %.0f Hz, stereo, all paths engaged:\n", benchRate);
    for (const bool hq : { true, false })
    {
        vesk::GranularUnit granular;
        granular.prepare (benchRate);
        granular.setSettings ({ hq, false, 0.8, 12.0, 165.0, 1.0, 0.62, 0.3, 0.55, 0.2, 0.3 });
        measure ("granular", hq, [&] (double x)
        {
            const auto out = granular.process (x, -x);
            return out.left + 2.0 * out.right + out.inject; // weighted: the hash sees both channels
        });
    }
    for (const bool hq : { true, false })
    {
        vesk::AdaaSaturator saturation;
        saturation.prepare (benchRate);
        saturation.setSettings ({ hq, 0.7, 0.5, 0.3, 1.0 });
        measure ("saturation", hq, [&] (double x)
        {
            const auto out = saturation.process (x, -x);
            return out.left + 2.0 * out.right;
        });
    }
    for (const bool hq : { true, false })
    {
        vesk::StereoDelay delay;
        delay.prepare (benchRate);
        delay.setSettings ({ hq, 0.5, 280.0, 0.35, 0.5, 0.35, 0.5, -0.15, 0.5 });
        measure ("delay", hq, [&] (double x)
        {
            const auto out = delay.process (x, -x);
            return out.left + 2.0 * out.right;
        });
    }
    for (const bool hq : { true, false })
    {
        vesk::Rvx4Reverb reverb;
        reverb.prepare (benchRate);
        reverb.setSettings ({ hq, 0.4, 0.52, 2.8, 16.0, 0.38, 0.35, 0.35, 0.85 });
        measure ("reverb", hq, [&] (double x)
        {
            const auto out = reverb.process (x, -x);
            return out.left + 2.0 * out.right;
        });
    }
}
