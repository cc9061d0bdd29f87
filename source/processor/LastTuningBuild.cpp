/*
 * Guards the last rebuild's choice and report with one lock and hands out copies; the two are
 * stored in separate steps, so a reader may meet a new choice with the previous report.
 */
#include "processor/LastTuningBuild.h"

#include <cmath>
#include <utility>

namespace vesk
{

void LastTuningBuild::builtFor (const TuningChoice& choice)
{
    const juce::ScopedLock guard (lock);
    last = choice;
}

void LastTuningBuild::setReport (ScaleReport report)
{
    const juce::ScopedLock guard (lock);
    lastReport = std::move (report);
}

bool LastTuningBuild::differsFrom (const TuningChoice& choice) const
{
    const juce::ScopedLock guard (lock);
    // From 440.00 Hz, 440.04 counts as unchanged and 440.10 as different.
    return choice.scale != last.scale || choice.root != last.root || std::abs (choice.refHz - last.refHz) > 0.05f;
}

TuningChoice LastTuningBuild::choice() const
{
    const juce::ScopedLock guard (lock);
    return last;
}

ScaleReport LastTuningBuild::report() const
{
    const juce::ScopedLock guard (lock);
    return lastReport;
}

} // namespace vesk
