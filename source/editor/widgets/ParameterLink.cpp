/*
 * Looks up both handles of a parameter once, then reads through the atomic and writes through the
 * parameter so the host hears it; with an unknown ID, reads give the fallback and sets do nothing.
 */
#include "editor/widgets/ParameterLink.h"

namespace vesk
{

ParameterLink::ParameterLink (juce::AudioProcessorValueTreeState& state, const char* id)
    : value (state.getRawParameterValue (id)), parameter (state.getParameter (id))
{
}

float ParameterLink::plain (float fallback) const noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

void ParameterLink::setPlain (float plainValue) const
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ParameterLink::setNormalised (float normalised) const
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (normalised);
}

} // namespace vesk
