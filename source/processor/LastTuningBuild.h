#pragma once

#include "tuning/ScaleReport.h"
#include "tuning/TuningParameters.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace vesk
{

// The last tuning rebuild as the editor and the follower see it: the three parameter values it
// was built for, its scale report, and a counter that moves with each rebuild.
// Threads: rebuilds write it on the message thread or the host's main thread; the editor and the
// follower's check read it on the message thread. The audio thread never touches it.
class LastTuningBuild
{
public:
    LastTuningBuild() = default;

    // A rebuild records the values it starts from, then its report, then counts itself once the
    // engine has the table.
    void builtFor (const TuningChoice& choice);
    void setReport (ScaleReport report);
    void countRebuild() noexcept { changeCounter.fetch_add (1); }

    // True when the values differ from those of the last rebuild: another scale or root, or a
    // reference more than 0.05 Hz away. Before any rebuild everything differs.
    bool differsFrom (const TuningChoice& choice) const;
    TuningChoice choice() const;
    ScaleReport report() const;
    int changes() const noexcept { return changeCounter.load(); }

private:
    mutable juce::CriticalSection lock;
    TuningChoice last { -1, -1, -1.0f };
    ScaleReport lastReport;
    std::atomic<int> changeCounter { 1 };

    JUCE_DECLARE_NON_COPYABLE (LastTuningBuild)
};

} // namespace vesk
