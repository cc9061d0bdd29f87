#include "processor/MidiTuningMessage.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

void VeskEngineProcessor::handleTuningSysex (const std::uint8_t* data, int size) noexcept
{
    // A table published before this message is older than it: take it first, so that it
    // cannot replace the change at the next note start or patch frame. Taking it uses up the
    // note start's retune, so the taraf follows it here even when the message changes nothing.
    const bool tookTable = engine.takeOverTuning();
    if (applyMidiTuningMessage (engine.activeTuningTable(), data, size) || tookTable)
        retuneTarafFromActiveTable();
}

void VeskEngineProcessor::retuneTarafFromActiveTable() noexcept
{
    engine.retuneTarafToActiveTable();
}

} // namespace vesk
