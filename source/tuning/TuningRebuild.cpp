/*
 * Under the message lock, turns the reference parameter into a 128-key equal-tempered table and
 * publishes it to the engine, then advances the change counter and records the parameter values it
 * read.
 */
#include "processor/VeskEngineProcessor.h"

#include <cmath>

namespace vesk
{

void VeskEngineProcessor::rebuildTuning()
{
    const juce::ScopedLock lock (messageLock);
    const auto* scaleRaw = rawParameterValues[ParamIndex::tuningScale];
    const auto* refRaw = rawParameterValues[ParamIndex::tuningRefHz];
    const auto* rootRaw = rawParameterValues[ParamIndex::tuningRoot];

    const float scaleValue = scaleRaw != nullptr ? scaleRaw->load() : 0.0f;
    const float refHz = refRaw != nullptr ? refRaw->load() : 440.0f;
    const float rootValue = rootRaw != nullptr ? rootRaw->load() : 0.0f;

    auto table = TuningTable::standard();
    // A zero, negative or non-finite reference falls back here, since it would spoil all 128
    // frequencies.
    const double ref = std::isfinite (refHz) && refHz > 0.0f ? (double) refHz : 440.0;
    for (int n = 0; n < 128; ++n)
        table.frequencies[n] = ref * std::pow (2.0, (n - 69) / 12.0);
    // The comparison is exact, so 440.5 Hz already clears the flag.
    table.isStandard = ref == 440.0 ? 1 : 0;

    engine.tuning.published.publish (table);
    tuningChangeCounter.fetch_add (1);
    lastTuningScale = (int) std::lround (scaleValue);
    lastTuningRoot = (int) std::lround (rootValue);
    lastTuningRefHz = refHz;
}

} // namespace vesk
