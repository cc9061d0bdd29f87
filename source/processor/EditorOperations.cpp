/*
 * Links the editor to two helper objects: played notes, bend and wheel changes pass through
 * editorInput, while peaks and key states are read from liveDisplay. The displayed pitch bend
 * comes back from editorInput, not from liveDisplay. Panic goes further, changing a parameter and
 * requesting a reset.
 */
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

void VeskEngineProcessor::pushUiNoteOn (int note, float velocity) noexcept
{
    editorInput.pushNoteOn (note, velocity);
}

void VeskEngineProcessor::pushUiNoteOff (int note) noexcept
{
    editorInput.pushNoteOff (note);
}

void VeskEngineProcessor::setUiPitchBend (float bend) noexcept
{
    editorInput.setBend (bend);
}

float VeskEngineProcessor::getModWheelDisplay() const noexcept
{
    const float held = editorInput.heldWheel();
    // A negative value means that no wheel is held, so a wheel held at 0.0 still hides the
    // parameter's value.
    if (held >= 0.0f)
        return held;
    const auto* p = rawParameterValues[ParamIndex::modWheel];
    return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
}

void VeskEngineProcessor::releaseModWheelOverride() noexcept
{
    editorInput.releaseWheel();
}

float VeskEngineProcessor::takePendingModWheelCc() noexcept
{
    return editorInput.takeWheelController();
}

float VeskEngineProcessor::getOutputPeak (int channel) const noexcept
{
    return liveDisplay.peak (channel);
}

NoteActivity VeskEngineProcessor::getNoteActivity() const noexcept
{
    return liveDisplay.noteActivity();
}

float VeskEngineProcessor::getKeyVelocity (int note) const noexcept
{
    return liveDisplay.keyVelocity (note);
}

float VeskEngineProcessor::getKeyPressure (int note) const noexcept
{
    return liveDisplay.keyPressure (note);
}

float VeskEngineProcessor::getPitchBendDisplay() const noexcept
{
    return editorInput.bend();
}

void VeskEngineProcessor::panic()
{
    // The setter takes a normalised value, hence convertTo0to1.
    if (auto* p = parameterState.getParameter ("modalFreeze"))
        p->setValueNotifyingHost (p->convertTo0to1 (0.0f));
    program.requestReset (ProgramSelection::resetForPanic);
}

} // namespace vesk
