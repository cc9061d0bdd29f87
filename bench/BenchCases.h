#pragma once

#include "CostTable.h"

#include <chrono>
#include <vector>

namespace veskbench
{

// Where a case's output goes, one frame at a time: for the voice cases the centre, left, right
// and the two shell sends, each summed over the voices (double); for the engine cases left and
// right (float, as the engine writes them).
class RenderSink
{
public:
    virtual ~RenderSink() = default;
    virtual void frame (const double* values) noexcept = 0;
    virtual void frame (const float* values) noexcept = 0;
};

// One render of a case: its length, its sink and the start of its timed span.
class CaseRun
{
public:
    CaseRun (double renderSeconds, RenderSink& output) : seconds (renderSeconds), sink (output) {}

    const double seconds;
    RenderSink& sink;

    // The case calls this once its setup is done; what follows up to the end of the render is
    // timed and counts as timedAudioSeconds of audio.
    void startClock (double timedAudioSeconds) noexcept
    {
        timedAudio = timedAudioSeconds;
        start = std::chrono::steady_clock::now();
    }
    void startClock() noexcept { startClock (seconds); }

    RenderTime finish() const noexcept
    {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return { took.count(), timedAudio };
    }

private:
    double timedAudio = 0.0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

struct BenchCase
{
    const char* name;
    double sampleRate;
    int channels;        // values per frame handed to the sink
    double seconds;      // the benchmark's render length
    bool flushDenormals; // as the audio callback does; off only where that is what is measured
    void (*render) (CaseRun& run);
};

// Every case of the benchmark table, in table order.
const std::vector<BenchCase>& benchCases();

// Renders seconds of the case under its denormal mode and returns its timed span.
RenderTime renderCase (const BenchCase& c, double seconds, RenderSink& sink);

} // namespace veskbench
