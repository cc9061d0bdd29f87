#include "processor/TuningFollower.h"

#include "processor/VeskEngineProcessor.h"

#include <optional>

namespace vesk
{

namespace
{
const char* const tuningParameterIds[] = { "tuningScale", "tuningRoot", "tuningRefHz" };
constexpr int checkIntervalMs = 20;
} // namespace

TuningFollower::TuningFollower (VeskEngineProcessor& owner) : processor (owner)
{
    for (const char* id : tuningParameterIds)
        processor.getParameterState().addParameterListener (id, this);
    startTimer (checkIntervalMs);
}

TuningFollower::~TuningFollower()
{
    // Off the message thread a tick may be running right now; with the message manager locked
    // none is, and none starts once the timer is stopped.
    std::optional<juce::MessageManagerLock> lock;
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        lock.emplace();
    stopTimer();
    for (const char* id : tuningParameterIds)
        processor.getParameterState().removeParameterListener (id, this);
}

void TuningFollower::parameterChanged (const juce::String&, float)
{
    moved.store (true, std::memory_order_release);
}

void TuningFollower::timerCallback()
{
    if (moved.exchange (false, std::memory_order_acquire))
        processor.refreshTuningIfChanged();
}

} // namespace vesk
