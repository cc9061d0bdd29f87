#include "processor/MidiTuningMessage.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

void VeskEngineProcessor::handleTuningSysex (const std::uint8_t* data, int size) noexcept
{
    if (applyMidiTuningMessage (engine.tuning.active, data, size))
        retuneTarafFromActiveTable();
}

void VeskEngineProcessor::retuneTarafFromActiveTable() noexcept
{
    engine.taraf.tuneToScale (engine.tuning, engine.patch.tuningRoot, engine.patch.decaySec);
}

} // namespace vesk
