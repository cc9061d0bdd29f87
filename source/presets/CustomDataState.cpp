/*
 * Passes saving and loading on to the registered items and reports edits through a change counter
 * and listener calls. Loading raises the counter but calls no listener.
 */
#include "presets/CustomDataState.h"

#include <algorithm>

namespace vesk
{

CustomDataState::CustomDataState() = default;

void CustomDataState::addListener (Listener* listener)
{
    listeners.push_back (listener);
}

void CustomDataState::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void CustomDataState::writeTo (juce::ValueTree& state) const
{
    for (const auto* item : items)
        item->writeTo (state);
}

void CustomDataState::readFrom (const juce::ValueTree& state)
{
    for (auto* item : items)
        item->readFrom (state);
    // Raised once, after the last item, so a reader that acquires the new count also sees the
    // loaded values.
    changes.fetch_add (1, std::memory_order_acq_rel);
}

void CustomDataState::notifyChanged()
{
    itemChanged (nullptr);
}

// A null item means no single item is named, as notifyChanged sends.
void CustomDataState::itemChanged (const StateItem* item)
{
    changes.fetch_add (1, std::memory_order_acq_rel);
    for (auto* listener : listeners)
        listener->customDataChanged (item);
}

} // namespace vesk
