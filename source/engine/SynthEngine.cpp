#include "engine/SynthEngine.h"

#include <algorithm>

namespace vesk
{

SynthEngine::SynthEngine()
{
    tuning.published.publish (TuningTable::standard());
}

SynthEngine::~SynthEngine() = default;

void SynthEngine::prepare (double newSampleRate)
{
    sampleRate = std::max (newSampleRate, 8000.0);
    patchChanged = 1;
}

void SynthEngine::reset()
{
}

void SynthEngine::applyPatch (const PatchValues& next) noexcept
{
    patch = next;
    patchChanged = 1;
}

void SynthEngine::noteOn (int, int, double) noexcept
{
}

void SynthEngine::noteOff (int, int) noexcept
{
}

void SynthEngine::renderFrame (float* outLeft, float* outRight, float, float) noexcept
{
    *outLeft = 0.0f;
    *outRight = 0.0f;
}

} // namespace vesk
