#include "processor/VeskEngineProcessor.h"
#include "tuning/TuningFileText.h"
#include "tuning/TuningParameters.h"
#include "tuning/TuningSources.h"

namespace vesk
{

TuningChoice VeskEngineProcessor::readTuningChoice() const noexcept
{
    return TuningChoice::of (rawParameterValues[ParamIndex::tuningScale], rawParameterValues[ParamIndex::tuningRoot],
                             rawParameterValues[ParamIndex::tuningRefHz]);
}

void VeskEngineProcessor::rebuildTuning()
{
    buildTuning (true);
}

void VeskEngineProcessor::buildTuning (bool publish)
{
    // One writer at a time for the hand-over, and the report is never read half-written.
    const juce::ScopedLock lock (messageLock);

    const auto choice = readTuningChoice();
    lastTuningScale = choice.scale;
    lastTuningRoot = choice.root;
    lastTuningRefHz = choice.refHz;

    PublishedTuning next;
    next.choice = choice;
    next.sources.read (usableTuningText (customData.kbmText.get()), usableTuningText (customData.tunText.get()),
                       usableTuningText (customData.sclText.get()));
    buildChosenTuning (next.table, next.sources, choice);

    scaleReport = buildScaleReport (next.table, choice.scale, (double) choice.refHz, choice.root,
                                    next.sources.hasMapping ? &next.sources.mapping : nullptr);

    if (publish)
        engine.tuning.published.publish (next);
    tuningChangeCounter.fetch_add (1);
}

} // namespace vesk
