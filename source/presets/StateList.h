#pragma once

#include "presets/CustomDataLists.h"
#include "presets/StateItem.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace vesk
{

// Sixteen numbers saved as one comma-separated property. Every entry is an atomic, so that the
// audio thread reads them with no lock while the editor writes them.
template <typename T>
class StateList : public StateItem
{
    static_assert (std::is_same_v<T, float> || std::is_same_v<T, std::uint8_t>);

public:
    static constexpr int size = 16;

    StateList (CustomDataState& data, const char* name, const T (&defaultsIn)[size], T lowest, T highest)
        : StateItem (data, name), defaults (defaultsIn), lo (lowest), hi (highest)
    {
        assign (defaults, true);
    }

    // Any thread. The index is clamped to 0..15.
    T get (int index) const noexcept { return values[slot (index)].load (std::memory_order_relaxed); }

    // An edit: the value clamped to the list's range (a NaN to its lower end).
    void set (int index, T value)
    {
        values[slot (index)].store (clamped (value), std::memory_order_relaxed);
        changed (false);
    }

    // An edit of all sixteen, clamped, with one change.
    void setAll (const T (&all)[size])
    {
        for (int i = 0; i < size; ++i)
            values[i].store (clamped (all[i]), std::memory_order_relaxed);
        changed (false);
    }

    // All sixteen as they are, with one change.
    void assign (const T (&all)[size], bool quiet = false)
    {
        for (int i = 0; i < size; ++i)
            values[i].store (all[i], std::memory_order_relaxed);
        changed (quiet);
    }

    void copyTo (T (&out)[size]) const noexcept
    {
        for (int i = 0; i < size; ++i)
            out[i] = get (i);
    }

    void writeTo (juce::ValueTree& state) const override
    {
        if constexpr (std::is_same_v<T, float>)
            state.setProperty (name(), joinFloatList (values), nullptr);
        else
            state.setProperty (name(), joinRatchetList (values), nullptr);
    }

    void readFrom (const juce::ValueTree& state) override
    {
        T read[size];
        const auto text = state.getProperty (name()).toString();
        if constexpr (std::is_same_v<T, float>)
            readFloatList (text, defaults, lo, hi, read);
        else
            readRatchetList (text, read);
        assign (read, true);
    }

private:
    T clamped (T value) const noexcept { return value > lo ? (value < hi ? value : hi) : lo; }
    static int slot (int index) noexcept { return index < 0 ? 0 : (index >= size ? size - 1 : index); }

    const T (&defaults)[size];
    const T lo, hi;
    std::atomic<T> values[size] {};
};

} // namespace vesk
