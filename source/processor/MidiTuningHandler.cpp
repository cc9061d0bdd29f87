#include "processor/MidiTuningMessage.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

void VeskEngineProcessor::handleTuningSysex (const std::uint8_t* data, int size) noexcept
{
    // A table published before this message is older than it: take it first, so that it
    // cannot replace the change at the next note start or patch frame.
    engine.takeOverTuning();
    if (applyMidiTuningMessage (engine.tuning.active, data, size))
        retuneTarafFromActiveTable();
}

void VeskEngineProcessor::retuneTarafFromActiveTable() noexcept
{
    engine.taraf.tuneToScale (engine.tuning, engine.patch.tuningRoot, engine.patch.decaySec);
}

} // namespace vesk
