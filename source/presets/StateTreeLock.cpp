/*
 * Takes the message manager's lock only when one exists and the calling thread lacks it.
 */
#include "presets/StateTreeLock.h"

namespace vesk
{

StateTreeLock::StateTreeLock()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && ! mm->currentThreadHasLockedMessageManager())
        lock.emplace();
}

} // namespace vesk
