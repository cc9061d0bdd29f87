/*
 * Plays a fixed list of factory programs through the whole processor and prints their load at 96
 * kHz. Each run builds a new processor, selects the program, lets it settle in silence, then
 * strikes eight notes and measures three seconds. Cost is taken from the thread's CPU clock, so
 * time spent preempted is not counted.
 */
#include "ProgramBench.h"

#include "processor/VeskEngineProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <time.h>

namespace
{
const int dearestPrograms[] = { 67, 47, 76, 86, 77, 87, 88, 84, 30, 31 };
constexpr double rate = 96000.0;
constexpr int blockSize = 128;

double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct ProgramFigures
{
    double average = 1e30, worst = 1e30;
};

ProgramFigures playOnce (int program)
{
    auto processor = std::make_unique<vesk::VeskEngineProcessor>();
    processor->setPlayConfigDetails (0, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    processor->setCurrentProgram (program);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto block = [&] {
        buffer.clear();
        const double t0 = threadSeconds();
        processor->processBlock (buffer, midi);
        const double took = threadSeconds() - t0;
        midi.clear();
        // A block lasts 128 / 96000 s = 1.333 ms, so 0.4 ms of CPU time gives 0.3.
        return took * rate / blockSize;
    };

    // A quarter of a second, 187 whole blocks, passes unmeasured so that the work of the program
    // change stays out of the figures.
    for (int n = (int) (0.25 * rate / blockSize); n > 0; --n)
        block();
    // The notes wait in midi for the first measured block, which therefore includes the cost of
    // starting all eight voices.
    for (int v = 0; v < 8; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (v * 7) % 36, (juce::uint8) 108), 0);

    ProgramFigures f { 0.0, 0.0 };
    const int blocks = (int) (3.0 * rate / blockSize);
    for (int n = 0; n < blocks; ++n)
    {
        const double cost = block();
        f.average += cost / blocks;
        f.worst = std::max (f.worst, cost);
    }
    processor->releaseResources();
    return f;
}
} // namespace

void runProgramBenchmarks()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    std::printf ("%-44s %10s %12s\n", "program, 96 kHz, 8 notes, 128-sample blocks", "average", "worst block");
    for (const int program : dearestPrograms)
    {
        ProgramFigures best;
        for (int run = 0; run < 3; ++run)
        {
            const auto f = playOnce (program);
            // The two minima are taken separately, so the printed average and worst block may come
            // from different runs.
            best.average = std::min (best.average, f.average);
            best.worst = std::min (best.worst, f.worst);
        }
        char name[64];
        std::snprintf (name, sizeof name, "program/%d, 96 kHz, 8 notes", program);
        std::printf ("%-44s %10.4f %12.4f\n", name, best.average, best.worst);
    }
}
