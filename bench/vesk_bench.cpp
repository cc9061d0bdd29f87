// Cost of the engine's hot paths as a fraction of real time (1.0 = one core fully busy) and as a
// multiple of a fixed reference kernel timed in the same run, with a hash of each case's output,
// so that a change meant to keep the sound can show that it did.
// Usage: vesk_bench [name-filter] [repeats]; the filter "units" adds the units' own tables, "programs"
// the dearest factory programs at 96 kHz, and none runs everything.
// Add a case by writing a function that renders CaseRun::seconds of audio into its sink and
// listing it in voiceCases() or engineCases(); the fingerprint test then asks for its reference.

#include "BenchCases.h"
#include "CostTable.h"
#include "FxBench.h"
#include "OutputHash.h"
#include "ProgramBench.h"
#include "ResonatorBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace
{
class HashSink : public veskbench::RenderSink
{
public:
    explicit HashSink (int valuesPerFrame) : channels (valuesPerFrame) {}

    void frame (const double* values) noexcept override { add (values); }
    void frame (const float* values) noexcept override { add (values); }

    OutputHash hash;

private:
    template <typename Sample>
    void add (const Sample* values) noexcept
    {
        for (int i = 0; i < channels; ++i)
            hash.add (values[i]);
    }

    const int channels;
};

// The sweep's cost per voice above the idle engine, in multiples of the reference: flat when the
// cost grows linearly with the number of ringing voices.
void printSweepSummary (const std::vector<std::pair<std::string, veskbench::Cost>>& rows)
{
    double idle = -1.0;
    std::string line;
    for (const auto& [name, cost] : rows)
    {
        if (name == "engine/idle, 48 kHz")
            idle = cost.multipleOfReference();
        int voices = 0;
        if (idle >= 0.0 && std::sscanf (name.c_str(), "engine/sweep, %d voice", &voices) == 1 && voices > 0)
        {
            char part[48];
            std::snprintf (part, sizeof part, "  %d: %.2f", voices, (cost.multipleOfReference() - idle) / voices);
            line += part;
        }
    }
    if (! line.empty())
        std::printf ("sweep, cost per voice above idle (x reference) at%s\n", line.c_str());
}
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    // As the audio callback does; each case sets its own mode on top.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    veskbench::printCostHeader();
    std::vector<std::pair<std::string, veskbench::Cost>> rows;
    for (const auto& c : veskbench::benchCases())
    {
        if (std::strstr (c.name, filter) == nullptr)
            continue;
        OutputHash hash;
        const auto cost = veskbench::measureAgainstReference (repeats, [&] {
            HashSink sink (c.channels);
            const auto time = veskbench::renderCase (c, c.seconds, sink);
            hash = sink.hash;
            return time;
        });
        veskbench::printCostRow (c.name, cost, hash.text());
        rows.emplace_back (c.name, cost);
    }
    printSweepSummary (rows);

    // The filter "programs" (or none) plays the dearest factory programs.
    if (std::strstr ("programs", filter) != nullptr)
        runProgramBenchmarks();

    if (std::strstr ("units", filter) != nullptr)
    {
        runResonatorBenchmarks();
        runFxBenchmarks();
    }
    return 0;
}
