#pragma once

#include "ReferenceKernel.h"

#include <algorithm>
#include <chrono>

namespace veskbench
{

// What one render of a case took: wall seconds of its timed span and the audio length of it.
struct RenderTime
{
    double wallSeconds = 0.0;
    double audioSeconds = 0.0;
};

// A case's cost as a fraction of one core in real time, beside the reference kernel's cost
// measured in the same repeats.
struct Cost
{
    double realTime = 1e30;
    double reference = 1e30;
    double audioSeconds = 0.0;

    double multipleOfReference() const noexcept { return realTime / reference; }
};

// Keeps the optimiser from dropping the reference kernel's work.
void keepReferenceOutput (double value);

// Best of repeats, with the reference kernel timed just before each repeat of the case, so that
// both best figures come from the same stretches of machine load. render() returns a RenderTime.
template <typename Render>
Cost measureAgainstReference (int repeats, Render&& render)
{
    Cost cost;
    for (int k = 0; k < repeats; ++k)
    {
        const auto t0 = std::chrono::steady_clock::now();
        keepReferenceOutput (runReferenceKernel (referenceKernelSeconds));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        cost.reference = std::min (cost.reference, took.count() / referenceKernelSeconds);

        const RenderTime t = render();
        cost.realTime = std::min (cost.realTime, t.wallSeconds / t.audioSeconds);
        cost.audioSeconds = t.audioSeconds;
    }
    return cost;
}

// The table: one header, then a row per case.
void printCostHeader();
void printCostRow (const char* name, const Cost& cost, const char* outputHash);

} // namespace veskbench
