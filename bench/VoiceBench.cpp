#include "VoiceBench.h"

#include "engine/voice/ModalVoice.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace veskbench
{

namespace
{
constexpr int outputs = 5;

// Prepared voices with the engine's per-voice seeds, each struck on a note of a spread over
// three octaves.
std::unique_ptr<vesk::ModalVoice[]> strikeVoices (int count, double rate, const vesk::VoiceSettings& settings)
{
    std::unique_ptr<vesk::ModalVoice[]> voices (new vesk::ModalVoice[(size_t) count]);
    std::uint32_t seed = 0x9e3779b9u;
    for (int v = 0; v < count; ++v)
    {
        voices[v].prepare (rate, seed);
        seed -= 0x61c8864fu;
        voices[v].strike (48 + (v * 7) % 36, settings, (std::uint64_t) v + 1, 1, false, 0.85, -1.0);
    }
    return voices;
}

// One output frame of count voices: each output summed over the voices.
inline void renderFrame (vesk::ModalVoice* voices, int count, const vesk::VoiceSettings& settings, RenderSink& sink)
{
    double sum[outputs] {};
    for (int v = 0; v < count; ++v)
    {
        double c, l, r, lo, hi;
        voices[v].renderSample (settings, c, l, r, lo, hi, 0.0, 0.0);
        sum[0] += c;
        sum[1] += l;
        sum[2] += r;
        sum[3] += lo;
        sum[4] += hi;
    }
    sink.frame (sum);
}

void renderRinging (CaseRun& run, double rate, int count, const vesk::VoiceSettings& settings)
{
    auto voices = strikeVoices (count, rate, settings);
    const int frames = (int) (run.seconds * rate);
    run.startClock();
    for (int n = 0; n < frames; ++n)
        renderFrame (voices.get(), count, settings, run.sink);
}

vesk::VoiceSettings chaosOrbitFmShimmer()
{
    vesk::VoiceSettings s = vesk::defaultPatch;
    addChaosOrbitFmShimmer (s);
    return s;
}

// 16 ringing voices, all reconfigured every period frames after move (settings, frame) has
// changed the settings.
void sixteenVoicesReconfigured (CaseRun& run, int period, void (*move) (vesk::VoiceSettings&, int))
{
    constexpr double rate = 48000.0;
    vesk::VoiceSettings s = vesk::defaultPatch;
    auto voices = strikeVoices (16, rate, s);
    const int frames = (int) (run.seconds * rate);
    run.startClock();
    for (int n = 0; n < frames; ++n)
    {
        if (n % period == 0)
        {
            move (s, n);
            for (int v = 0; v < 16; ++v)
                voices[v].configure (s, false);
        }
        renderFrame (voices.get(), 16, s, run.sink);
    }
}

// A patch change every 512 frames (a moving knob) reconfigures all 16 ringing voices.
void sixteenVoicesMovingKnob (CaseRun& run)
{
    sixteenVoicesReconfigured (run, 512, [] (vesk::VoiceSettings& s, int n) {
        s.brightness = 0.5 + 0.4 * (double) (n % 48000) / 48000.0;
    });
}

// A vibrato of +-1 semitone at 5.5 Hz, stepped every 32 frames as the control tick does, on all
// 16 ringing voices: their mode frequencies never stop moving.
void sixteenVoicesPitchMoving (CaseRun& run)
{
    sixteenVoicesReconfigured (run, 32, [] (vesk::VoiceSettings& s, int n) {
        s.pitchOffsetSemis = std::sin (6.283185307179586 * 5.5 * n / 48000.0);
    });
}
} // namespace

void addChaosOrbitFmShimmer (vesk::VoiceSettings& s) noexcept
{
    s.modalChaos = 0.6;
    s.modalOrbit = 0.6;
    s.modalFmDepth = 0.4;
    s.crashShimmer = 0.5;
}

std::vector<BenchCase> voiceCases()
{
    return {
        { "voice/1 default", 48000.0, outputs, 4.0, true, [] (CaseRun& r) { renderRinging (r, 48000.0, 1, vesk::defaultPatch); } },
        { "voice/16 default", 48000.0, outputs, 4.0, true, [] (CaseRun& r) { renderRinging (r, 48000.0, 16, vesk::defaultPatch); } },
        { "voice/16 chaos+orbit+fm+shimmer", 48000.0, outputs, 4.0, true,
          [] (CaseRun& r) { renderRinging (r, 48000.0, 16, chaosOrbitFmShimmer()); } },
        { "voice/16 default, knob moving", 48000.0, outputs, 4.0, true, sixteenVoicesMovingKnob },
        { "voice/16 default, pitch moving", 48000.0, outputs, 4.0, true, sixteenVoicesPitchMoving },
        { "voice/16 default, 96 kHz", 96000.0, outputs, 4.0, true, [] (CaseRun& r) { renderRinging (r, 96000.0, 16, vesk::defaultPatch); } },
    };
}

} // namespace veskbench
