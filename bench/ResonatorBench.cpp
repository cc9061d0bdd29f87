/*
 * Times the shared resonators and the string on their own, outside the engine, and prints one line
 * per configuration. Each block builds a unit on the heap, prepares and configures it, then passes
 * a per-sample lambda to realTimeFactor(), whose result goes straight to report(). The lambdas
 * return a sum of the outputs, which ends in a volatile so that the work cannot be dropped.
 */
#include "ResonatorBench.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/TuningState.h"
#include "engine/stages/BodyStage.h"
#include "engine/stages/ShellResonator.h"
#include "engine/stages/TarafBank.h"
#include "engine/voice/WaveguideString.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int samplesPerRun = 96000; // two seconds of audio
constexpr int runs = 5;

volatile double sink = 0.0;

// Best of several runs of one unit's per-sample step; returns seconds of CPU per second of audio.
template <typename Step>
double realTimeFactor (Step&& step)
{
    double best = 1e30;
    // The unit is not reset between runs: later runs continue from the state the earlier ones
    // left, and the fastest of the five counts.
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        double acc = 0.0;
        for (int n = 0; n < samplesPerRun; ++n)
            acc += step (n);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        sink = sink + acc;
        best = std::min (best, took.count());
    }
    // A run is 96000 / 48000 = 2 s of audio, so a best time of 0.01 s gives a factor of 0.005.
    return best / (samplesPerRun / rate);
}

void report (const char* unit, double factor)
{
    // A factor of 0.005 prints as 104.2 ns per sample and 200x faster than real time.
    std::printf ("  %-38s %7.1f ns/sample   real-time factor %.5f (%.0fx faster than real time)\n",
                 unit, factor * 1e9 / rate, factor, 1.0 / factor);
}

// A burst lasts 240 samples (5 ms) and recurs every 4800 (100 ms). A run holds exactly 20 such
// cycles, so the spacing stays even when n starts again at 0.
double excitation (std::uint32_t& seed, int n)
{
    // Bursts of noise, so the units see both loud and decaying passages.
    return (n % 4800) < 240 ? 0.8 * vesk::dsp::bipolar (seed) : 0.0;
}
} // namespace

void runResonatorBenchmarks()
{
    using namespace vesk;
    std::printf ("Shared resonators and string at %.0f Hz (cost per sample):\n", rate);
    // Shared by reference among the noise-driven units and not reset between them, so adding or
    // reordering units can change the noise the later ones get.
    std::uint32_t seed = 0x2545f491u;

    {
        auto shell = std::make_unique<ShellResonator>();
        shell->prepare (rate);
        shell->update (0.42, 3.0, 0.32, 1.0);
        report ("shell resonator, 96 modes", realTimeFactor ([&] (int n) {
                    const double x = excitation (seed, n);
                    const auto o = shell->process (x, 0.5 * x);
                    return o.left + o.right + o.feedback;
                }));
    }
    {
        auto body = std::make_unique<BodyStage>();
        body->prepare (rate);
        body->update (true, 245.0, 0.35, 0.62, 0.28, 0.65, 0.3);
        report ("body stage, with swirl", realTimeFactor ([&] (int n) {
                    const double x = excitation (seed, n);
                    const auto o = body->process (x, 0.5 * x, -0.5 * x, 0.2 * x, -0.2 * x);
                    return o.left + o.right;
                }));
    }
    // Both settings get a fresh bank, so the second does not start with strings still ringing from
    // the first.
    for (double jawari : { 0.0, 0.6 })
    {
        TuningState tuning;
        auto taraf = std::make_unique<TarafBank>();
        taraf->prepare (rate, tuning, 0, 3.0);
        report (jawari > 0.0 ? "taraf strings, 12, bridge on" : "taraf strings, 12", realTimeFactor ([&] (int n) {
                    double l = 0.0, r = 0.0;
                    taraf->process (excitation (seed, n), jawari, 1.0, l, r);
                    return l + r;
                }));
    }
    for (double jawari : { 0.0, 0.7 })
    {
        auto string = std::make_unique<WaveguideString>();
        string->prepare (rate);
        string->configure (110.0, 0.65, 0.35, 0.32, 0.25, jawari, 3.0, true);
        string->pluck (0.28, 0.8);
        report (jawari > 0.0 ? "waveguide string (one voice), jawari" : "waveguide string (one voice)",
                realTimeFactor ([&] (int n) {
                    // Plucks again every half second, at n = 0, 24000, 48000 and 72000, so the
                    // string is measured while sounding. It gets no noise input; the plucks are
                    // its only excitation.
                    if (n % 24000 == 0)
                        string->pluck (0.28, 0.8);
                    double l, r, s;
                    string->process (0.0, 0.0, 0.0, 0.65, l, r, s);
                    return l + r + s;
                }));
    }
}
