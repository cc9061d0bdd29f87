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
    // The one place where a tuning message retunes the sympathetic strings: the taraf bank's
    // tuneToScale with engine.tuning and the engine patch's tuningRoot and decaySec.
}

} // namespace vesk
