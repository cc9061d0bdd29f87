#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace vesk
{

class CustomDataState;

// One saved piece of custom data: a root property of the state tree with a default. Declaring
// it as a member of CustomDataState is all it takes to have it saved, restored and reported.
class StateItem
{
public:
    virtual ~StateItem() = default;

    const char* name() const noexcept { return propertyName; }

    // Moves with every store, quiet ones included; any thread.
    int revision() const noexcept { return stores.load (std::memory_order_acquire); }

    // Its text form as the property of that name.
    virtual void writeTo (juce::ValueTree& state) const = 0;
    // Back from the property; a missing or empty property gives the default. Tells no listener.
    virtual void readFrom (const juce::ValueTree& state) = 0;

protected:
    StateItem (CustomDataState& owner, const char* name);

    // After a store: unless quiet, moves the owner's revision and tells its listeners. A quiet
    // store is a part of a larger change the caller reports (see CustomDataState).
    void changed (bool quiet);

private:
    CustomDataState& owner;
    const char* propertyName;
    std::atomic<int> stores { 0 };

    JUCE_DECLARE_NON_COPYABLE (StateItem)
};

} // namespace vesk
