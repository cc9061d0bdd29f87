#include "EngineBench.h"

#include "VoiceBench.h"

#include "engine/SynthEngine.h"
#include "processor/VeskEngineProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace veskbench
{

namespace
{
std::unique_ptr<vesk::SynthEngine> preparedEngine (double rate, const vesk::PatchValues& patch)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    engine->prepare (rate);
    engine->applyPatch (patch);
    float left = 0.0f, right = 0.0f;
    engine->renderFrame (&left, &right, 0.0f, 0.0f);
    return engine;
}

// Notes of a spread over three octaves, all distinct for up to 16.
int spreadNote (int v)
{
    return 48 + (v * 7) % 36;
}

void renderFrames (vesk::SynthEngine& engine, int frames, RenderSink& sink)
{
    for (int n = 0; n < frames; ++n)
    {
        float frame[2] {};
        engine.renderFrame (&frame[0], &frame[1], 0.0f, 0.0f);
        sink.frame (frame);
    }
}

// Holds count notes of the patch and renders the run's length. With the default patch the
// octave partners of the first notes take voices too; later notes steal them, so with 16 notes
// all 16 voices ring.
void renderHeld (CaseRun& run, double rate, int count, const vesk::PatchValues& patch)
{
    auto engine = preparedEngine (rate, patch);
    for (int v = 0; v < count; ++v)
        engine->noteOn (spreadNote (v), 1, 0.85);
    run.startClock();
    renderFrames (*engine, (int) (run.seconds * rate), run.sink);
}

vesk::PatchValues chaosOrbitFmShimmerPatch()
{
    vesk::PatchValues p = vesk::defaultPatch;
    addChaosOrbitFmShimmer (p);
    return p;
}

// What a musician gets with every parameter at its maximum, read through the processor's own
// patch builder. The arpeggiator stays off: it would play the held notes one at a time.
const vesk::PatchValues& dearestPatch()
{
    static const vesk::PatchValues patch = [] {
        const juce::ScopedJuceInitialiser_GUI framework;
        auto processor = std::make_unique<vesk::VeskEngineProcessor>();
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (1.0f);
        processor->getParameterState().getParameter ("arpEnabled")->setValueNotifyingHost (0.0f);
        return processor->buildPatchValues();
    }();
    return patch;
}

// The voice-count sweep: sympathy at 0.25 starts no partner voices, so count notes ring count
// voices, while the coupling between them still runs.
template <int count>
void sweep (CaseRun& run)
{
    vesk::PatchValues p = vesk::defaultPatch;
    p.sympathy = 0.25;
    renderHeld (run, 48000.0, count, p);
}

// 16 notes held for a second, then released. The voices are silent after about six seconds, so
// the last four seconds of a long render show whether the engine falls back to its idle cost.
void renderLongTail (CaseRun& run)
{
    constexpr double rate = 48000.0;
    auto engine = preparedEngine (rate, vesk::defaultPatch);
    for (int v = 0; v < 16; ++v)
        engine->noteOn (spreadNote (v), 1, 0.85);

    const int frames = (int) (run.seconds * rate);
    const int releaseAt = (int) rate;
    const int timedFrames = (int) (4.0 * rate);
    const int clockAt = frames > 2 * timedFrames ? frames - timedFrames : 0;
    if (clockAt == 0)
        run.startClock();
    for (int n = 0; n < frames; ++n)
    {
        if (n == releaseAt)
            for (int v = 0; v < 16; ++v)
                engine->noteOff (spreadNote (v), 1);
        if (n == clockAt && n > 0)
            run.startClock ((frames - n) / rate);
        float frame[2] {};
        engine->renderFrame (&frame[0], &frame[1], 0.0f, 0.0f);
        run.sink.frame (frame);
    }
}
} // namespace

std::vector<BenchCase> engineCases()
{
    return {
        { "engine/idle, 48 kHz", 48000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 48000.0, 0, vesk::defaultPatch); } },
        { "engine/1 voice, 48 kHz", 48000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 48000.0, 1, vesk::defaultPatch); } },
        { "engine/16 voices, 48 kHz", 48000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 48000.0, 16, vesk::defaultPatch); } },
        { "engine/16 chaos+orbit+fm+shimmer, 48 kHz", 48000.0, 2, 4.0, true,
          [] (CaseRun& r) { renderHeld (r, 48000.0, 16, chaosOrbitFmShimmerPatch()); } },
        { "engine/idle, 96 kHz", 96000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 96000.0, 0, vesk::defaultPatch); } },
        { "engine/1 voice, 96 kHz", 96000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 96000.0, 1, vesk::defaultPatch); } },
        { "engine/16 voices, 96 kHz", 96000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 96000.0, 16, vesk::defaultPatch); } },
        { "engine/dearest patch, 12 notes, 48 kHz", 48000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 48000.0, 12, dearestPatch()); } },
        { "engine/dearest patch, 12 notes, 96 kHz", 96000.0, 2, 4.0, true, [] (CaseRun& r) { renderHeld (r, 96000.0, 12, dearestPatch()); } },
        { "engine/sweep, 1 voice, 48 kHz", 48000.0, 2, 4.0, true, sweep<1> },
        { "engine/sweep, 2 voices, 48 kHz", 48000.0, 2, 4.0, true, sweep<2> },
        { "engine/sweep, 4 voices, 48 kHz", 48000.0, 2, 4.0, true, sweep<4> },
        { "engine/sweep, 8 voices, 48 kHz", 48000.0, 2, 4.0, true, sweep<8> },
        { "engine/sweep, 16 voices, 48 kHz", 48000.0, 2, 4.0, true, sweep<16> },
        { "engine/16 released, tail 26-30 s, 48 kHz", 48000.0, 2, 30.0, true, renderLongTail },
        { "engine/same tail, no FTZ/DAZ, 48 kHz", 48000.0, 2, 30.0, false, renderLongTail },
    };
}

} // namespace veskbench
