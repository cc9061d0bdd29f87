// Prints a hash of each shared unit's output over a fixed input, one line a unit. Built once
// against the engine as shipped and once against its build for the baseline x86-64 alone,
// so that the test beside it can hold the run-time dispatch's two versions to the same bits.

#include "OutputHash.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/fx/GranularUnit.h"
#include "engine/fx/Rvx4Reverb.h"
#include "engine/fx/StereoDelay.h"
#include "engine/runtime/TuningState.h"
#include "engine/stages/BodyStage.h"
#include "engine/stages/ShellResonator.h"
#include "engine/stages/TarafBank.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int frames = 24000;

// Noise bursts with gaps, so that the units also fall silent and start again.
double input (int n, std::uint32_t& noise)
{
    const double x = 0.3 * vesk::dsp::bipolar (noise);
    return (n / 3000) % 3 == 2 ? 0.0 : x;
}

void render (const char* name, const std::function<void (double, OutputHash&)>& step)
{
    OutputHash hash;
    std::uint32_t noise = 0x2545f491u;
    for (int n = 0; n < frames; ++n)
        step (input (n, noise), hash);
    std::printf ("%-18s %s\n", name, hash.text());
}
} // namespace

int main()
{
    auto shell = std::make_unique<vesk::ShellResonator>();
    shell->prepare (rate);
    shell->update (0.42, 3.0, 0.32, 1.0);
    render ("shell", [&] (double x, OutputHash& h) {
        const auto o = shell->process (x, 0.5 * x);
        for (const double v : { o.left, o.right, o.feedback })
            h.add (v);
    });

    auto body = std::make_unique<vesk::BodyStage>();
    body->prepare (rate);
    body->update (true, 245.0, 0.35, 0.62, 0.28, 0.65, 0.3);
    render ("body", [&] (double x, OutputHash& h) {
        const auto o = body->process (x, 0.5 * x, -0.5 * x, 0.2 * x, -0.2 * x);
        h.add (o.left);
        h.add (o.right);
    });

    for (const double jawari : { 0.0, 0.8 })
    {
        auto tuning = std::make_unique<vesk::TuningState>();
        auto taraf = std::make_unique<vesk::TarafBank>();
        taraf->prepare (rate, *tuning, 0, 3.0);
        render (jawari > 0.0 ? "taraf, bridge" : "taraf", [&] (double x, OutputHash& h) {
            double l = 0.0, r = 0.0;
            taraf->process (x, jawari, 1.0, l, r);
            h.add (l);
            h.add (r);
        });
    }

    for (const bool hq : { true, false })
    {
        auto granular = std::make_unique<vesk::GranularUnit>();
        granular->prepare (rate);
        granular->setSettings ({ hq, false, 0.8, 12.0, 165.0, 1.0, 0.62, 0.3, 0.55, 0.2, 0.3 });
        render (hq ? "granular" : "granular, low-CPU", [&] (double x, OutputHash& h) {
            const auto o = granular->process (x, -x);
            for (const double v : { o.left, o.right, o.inject })
                h.add (v);
        });

        auto delay = std::make_unique<vesk::StereoDelay>();
        delay->prepare (rate);
        delay->setSettings ({ hq, 0.5, 280.0, 0.35, 0.5, 0.35, 0.5, -0.15, 0.5 });
        render (hq ? "delay" : "delay, low-CPU", [&] (double x, OutputHash& h) {
            const auto o = delay->process (x, -x);
            h.add (o.left);
            h.add (o.right);
        });

        auto reverb = std::make_unique<vesk::Rvx4Reverb>();
        reverb->prepare (rate);
        reverb->setSettings ({ hq, 0.4, 0.52, 2.8, 16.0, 0.38, 0.35, 0.35, 0.85 });
        render (hq ? "reverb" : "reverb, low-CPU", [&] (double x, OutputHash& h) {
            const auto o = reverb->process (x, -x);
            h.add (o.left);
            h.add (o.right);
        });
    }
    return 0;
}
