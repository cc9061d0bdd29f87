#include "EngineBench.h"

#include "engine/SynthEngine.h"

#include <memory>

namespace
{
// Holds count notes of the default patch, spread over three octaves, and renders seconds of audio.
// The octave partners of the first notes take voices too; later notes steal them, so with 16
// notes all 16 voices ring.
double renderEngine (double rate, int count, double seconds)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    engine->prepare (rate);
    engine->applyPatch (vesk::defaultPatch);
    float left = 0.0f, right = 0.0f;
    engine->renderFrame (&left, &right, 0.0f, 0.0f);
    for (int v = 0; v < count; ++v)
        engine->noteOn (48 + (v * 7) % 36, 1, 0.85);

    const int frames = (int) (seconds * rate);
    for (int n = 0; n < frames; ++n)
    {
        engine->renderFrame (&left, &right, 0.0f, 0.0f);
        gOutput.add (left);
        gOutput.add (right);
    }
    return seconds;
}
} // namespace

double engineIdle48k() { return renderEngine (48000.0, 0, 4.0); }
double engineOneVoice48k() { return renderEngine (48000.0, 1, 4.0); }
double engineSixteenVoices48k() { return renderEngine (48000.0, 16, 4.0); }
double engineIdle96k() { return renderEngine (96000.0, 0, 4.0); }
double engineOneVoice96k() { return renderEngine (96000.0, 1, 4.0); }
double engineSixteenVoices96k() { return renderEngine (96000.0, 16, 4.0); }
