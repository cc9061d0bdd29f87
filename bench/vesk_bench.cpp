// Cost of the engine's hot paths as a fraction of real time (1.0 = one core fully busy), with a
// hash of each case's output, so that a change meant to keep the sound can show that it did.
// Usage: vesk_bench [name-filter] [repeats]
// Add a case by writing a function that renders some audio into gOutput and returns its length
// in seconds, then listing it in kCases.

#include "engine/voice/ModalVoice.h"
#include "engine/PatchValues.h"

#include "EngineBench.h"
#include "FxBench.h"
#include "OutputHash.h"
#include "ResonatorBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <xmmintrin.h>

// The running case's output; it also keeps the optimiser from dropping the rendered samples.
OutputHash gOutput;

namespace
{
constexpr double kRate = 48000.0;


// Prepared voices with the engine's per-voice seeds.
std::unique_ptr<vesk::ModalVoice[]> makeVoices (int count)
{
    std::unique_ptr<vesk::ModalVoice[]> voices (new vesk::ModalVoice[(size_t) count]);
    std::uint32_t seed = 0x9e3779b9u;
    for (int v = 0; v < count; ++v)
    {
        voices[v].prepare (kRate, seed);
        seed -= 0x61c8864fu;
    }
    return voices;
}

// Strikes count held voices of the given settings on notes spread over three octaves, then
// renders seconds of audio.
double renderRinging (int count, const vesk::VoiceSettings& settings, double seconds)
{
    auto voices = makeVoices (count);
    for (int v = 0; v < count; ++v)
        voices[v].strike (48 + (v * 7) % 36, settings, (std::uint64_t) v + 1, 1, false, 0.85, -1.0);

    const int frames = (int) (seconds * kRate);
    for (int n = 0; n < frames; ++n)
        for (int v = 0; v < count; ++v)
        {
            double c, l, r, lo, hi;
            voices[v].renderSample (settings, c, l, r, lo, hi, 0.0, 0.0);
            for (const double x : { c, l, r, lo, hi })
                gOutput.add (x);
        }
    return seconds;
}

double oneVoiceDefault() { return renderRinging (1, vesk::defaultPatch, 4.0); }
double sixteenVoicesDefault() { return renderRinging (16, vesk::defaultPatch, 4.0); }

double sixteenVoicesChaosOrbit()
{
    vesk::VoiceSettings s = vesk::defaultPatch;
    s.modalChaos = 0.6;
    s.modalOrbit = 0.6;
    s.modalFmDepth = 0.4;
    s.crashShimmer = 0.5;
    return renderRinging (16, s, 4.0);
}

// A patch change every 512 frames (a moving knob) reconfigures all 16 ringing voices.
double sixteenVoicesMovingKnob()
{
    vesk::VoiceSettings s = vesk::defaultPatch;
    auto voices = makeVoices (16);
    for (int v = 0; v < 16; ++v)
        voices[v].strike (48 + (v * 7) % 36, s, (std::uint64_t) v + 1, 1, false, 0.85, -1.0);
    const double seconds = 4.0;
    const int frames = (int) (seconds * kRate);
    for (int n = 0; n < frames; ++n)
    {
        if (n % 512 == 0)
        {
            s.brightness = 0.5 + 0.4 * (double) (n % 48000) / 48000.0;
            for (int v = 0; v < 16; ++v)
                voices[v].configure (s, false);
        }
        for (int v = 0; v < 16; ++v)
        {
            double c, l, r, lo, hi;
            voices[v].renderSample (s, c, l, r, lo, hi, 0.0, 0.0);
            for (const double x : { c, l, r, lo, hi })
                gOutput.add (x);
        }
    }
    return seconds;
}

struct BenchCase
{
    const char* name;
    double (*run)();
};

const BenchCase kCases[] = {
    { "voice/1 default", oneVoiceDefault },
    { "voice/16 default", sixteenVoicesDefault },
    { "voice/16 chaos+orbit+fm+shimmer", sixteenVoicesChaosOrbit },
    { "voice/16 default, knob moving", sixteenVoicesMovingKnob },
    { "engine/idle, 48 kHz", engineIdle48k },
    { "engine/1 voice, 48 kHz", engineOneVoice48k },
    { "engine/16 voices, 48 kHz", engineSixteenVoices48k },
    { "engine/idle, 96 kHz", engineIdle96k },
    { "engine/1 voice, 96 kHz", engineOneVoice96k },
    { "engine/16 voices, 96 kHz", engineSixteenVoices96k },
};
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    // As the audio callback does.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    std::printf ("%-36s %12s %12s  %s\n", "case", "audio s", "x real time", "output hash");
    for (const auto& c : kCases)
    {
        if (std::strstr (c.name, filter) == nullptr)
            continue;
        double best = 1e30, audio = 0.0;
        for (int k = 0; k < repeats; ++k)
        {
            gOutput = OutputHash {};
            const auto t0 = std::chrono::steady_clock::now();
            audio = c.run();
            const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
            best = std::min (best, dt.count());
        }
        std::printf ("%-36s %12.2f %12.4f  %s\n", c.name, audio, best / audio, gOutput.text());
    }

    if (std::strstr ("units", filter) != nullptr)
    {
        runResonatorBenchmarks();
        runFxBenchmarks();
    }
    return 0;
}
