#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace vesk
{

// Held while a thread other than the framework's message thread reads or writes the live
// parameter-state tree: the framework flushes parameter values into that tree from a timer on
// the message thread, and the editor edits it there, so another thread keeps the message thread
// out for as long as it touches the tree. On the message thread, or with no message manager,
// it takes nothing.
// Take it before messageLock and never while holding messageLock: the message thread may be
// waiting for that lock.
class StateTreeLock
{
public:
    StateTreeLock();

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (StateTreeLock)
};

} // namespace vesk
