/*
 * Builds the tuning table and its report from the tuning parameters and the stored file texts.
 * Table, report and publication share one reading of the choice, so they agree with each other
 * even if a parameter moves during the build.
 */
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
    // Records the choice used, not the latest one: a parameter that moves after the reading still
    // differs at the follower's next check.
    lastTuningBuild.builtFor (choice);

    PublishedTuning next;
    next.choice = choice;
    next.sources.read (usableTuningText (customData.kbmText.get()), usableTuningText (customData.tunText.get()),
                       usableTuningText (customData.sclText.get()));
    buildChosenTuning (next.table, next.sources, choice);

    lastTuningBuild.setReport (buildScaleReport (next.table, choice.scale, (double) choice.refHz, choice.root,
                                                 next.sources.hasMapping ? &next.sources.mapping : nullptr));

    if (publish)
        engine.publishTuning (next);
    // Counted after the report is set, so a reader that sees the new count fetches the new report.
    lastTuningBuild.countRebuild();
}

} // namespace vesk
