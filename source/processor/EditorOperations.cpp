#include "processor/VeskEngineProcessor.h"

namespace vesk
{

namespace
{
// Clamped to lo..hi; a NaN becomes lo.
float clampTo (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}
} // namespace

void VeskEngineProcessor::pushUiNoteOn (int note, float velocity) noexcept
{
    // The block takes its note-on before its note-offs, so an older release of this note still
    // pending would end the key that is pressed now.
    if (note >= 0 && note <= 127)
        uiNoteOffPending[note >> 6].fetch_and (~(std::uint64_t { 1 } << (note & 63)), std::memory_order_relaxed);
    uiNoteVelocity.store (clampTo (velocity, 0.05f, 1.0f), std::memory_order_relaxed);
    uiNoteOn.store (note, std::memory_order_release);
}

void VeskEngineProcessor::pushUiNoteOff (int note) noexcept
{
    if (note < 0 || note > 127)
        return;
    uiNoteOffPending[note >> 6].fetch_or (std::uint64_t { 1 } << (note & 63), std::memory_order_release);
}

void VeskEngineProcessor::setUiPitchBend (float bend) noexcept
{
    uiPitchBend.store (bend == bend ? juce::jlimit (-1.0f, 1.0f, bend) : 0.0f, std::memory_order_relaxed);
}

float VeskEngineProcessor::getModWheelDisplay() const noexcept
{
    const float held = modWheelOverride.load (std::memory_order_relaxed);
    if (held >= 0.0f)
        return held;
    const auto* p = rawParameterValues[ParamIndex::modWheel];
    return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
}

void VeskEngineProcessor::releaseModWheelOverride() noexcept
{
    modWheelOverride.store (-1.0f, std::memory_order_relaxed);
}

float VeskEngineProcessor::takePendingModWheelCc() noexcept
{
    return pendingModWheelCc.exchange (-1.0f);
}

float VeskEngineProcessor::getOutputPeak (int channel) const noexcept
{
    return (channel == 0 ? outputPeakLeft : outputPeakRight).load (std::memory_order_relaxed);
}

NoteActivity VeskEngineProcessor::getNoteActivity() const noexcept
{
    // The counter is read before the velocity (braces keep the order): the audio thread stores
    // the velocity first.
    return { noteEventCounter.load(), lastNoteVelocity.load (std::memory_order_relaxed) };
}

float VeskEngineProcessor::getKeyVelocity (int note) const noexcept
{
    return note >= 0 && note < 128 ? keyVelocity[note].load (std::memory_order_relaxed) : 0.0f;
}

float VeskEngineProcessor::getKeyPressure (int note) const noexcept
{
    return note >= 0 && note < 128 ? keyPressure[note].load (std::memory_order_relaxed) : 0.0f;
}

float VeskEngineProcessor::getPitchBendDisplay() const noexcept
{
    return uiPitchBend.load (std::memory_order_relaxed);
}

void VeskEngineProcessor::panic()
{
    if (auto* p = parameterState.getParameter ("modalFreeze"))
        p->setValueNotifyingHost (p->convertTo0to1 (0.0f));
    resetRequested.fetch_or (resetForPanic);
}

} // namespace vesk
