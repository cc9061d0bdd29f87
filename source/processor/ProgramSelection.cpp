/*
 * Reads and replaces the sound's name under nameLock; readers get a copy, so they hold no
 * reference past the lock.
 */
#include "processor/ProgramSelection.h"

namespace vesk
{

juce::String ProgramSelection::name() const
{
    const juce::ScopedLock lock (nameLock);
    return currentName;
}

void ProgramSelection::setName (const juce::String& name)
{
    const juce::ScopedLock lock (nameLock);
    currentName = name;
}

} // namespace vesk
