#pragma once

#include "engine/patch/PatchValues.h"
#include "presets/StateList.h"
#include "presets/StateText.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace vesk
{

// Start values of the custom data: those of the default record.
inline constexpr const float (&defaultLfoCurve)[16] = defaultPatch.lfo1.curve;
inline constexpr const float (&defaultArpStepVelocities)[16] = defaultPatch.arp.stepVelocities;

// The saved data that are no parameters: drawn curves, partial levels, arpeggiator steps and
// tuning texts. Each member is written to and read from the state tree in declaration order;
// a new piece of saved custom data is one more member below.
class CustomDataState
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        // On the thread that made the change; nullptr when several items changed at once.
        virtual void customDataChanged (const StateItem* item) = 0;
    };

    CustomDataState();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Moves with every change told and with every restore; any thread.
    int revision() const noexcept { return changes.load (std::memory_order_acquire); }

    void writeTo (juce::ValueTree& state) const;
    // Every item from the tree: moves the revision once and tells no listener, as the tree
    // already holds what was read.
    void readFrom (const juce::ValueTree& state);
    // After quiet changes of several items: moves the revision and tells the listeners.
    void notifyChanged();

    StateList<float>& lfoCurve (int lfo) noexcept { return (lfo & 1) == 0 ? lfo1Curve : lfo2Curve; }
    const StateList<float>& lfoCurve (int lfo) const noexcept { return (lfo & 1) == 0 ? lfo1Curve : lfo2Curve; }

private:
    friend class StateItem;
    void itemChanged (const StateItem* item);

    std::vector<StateItem*> items;
    // Added and removed only while nothing edits, as an owner and its processor are built and torn down.
    std::vector<Listener*> listeners;
    std::atomic<int> changes { 1 };

public:
    StateList<float> lfo1Curve { *this, "lfo1Curve", defaultLfoCurve, 0.0f, 1.0f };
    StateList<float> lfo2Curve { *this, "lfo2Curve", defaultLfoCurve, 0.0f, 1.0f };
    StateList<float> additiveLevels { *this, "additiveBars", defaultPatch.additiveLevels, 0.0f, 2.0f };
    StateList<float> arpStepVelocities { *this, "arpStepVel", defaultArpStepVelocities, 0.0f, 1.0f };
    StateList<std::uint8_t> arpStepRatchets { *this, "arpStepRatchet", defaultPatch.arp.stepRatchets, 1, 3 };
    StateText sclText { *this, "customSclText" };
    StateText kbmText { *this, "customKbmText" };
    StateText tunText { *this, "customTunText" };
    StateText scaleName { *this, "customScaleName" };

    JUCE_DECLARE_NON_COPYABLE (CustomDataState)
};

} // namespace vesk
