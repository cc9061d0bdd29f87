#pragma once

#include "engine/TripleBuffer.h"
#include "tuning/TuningTable.h"

#include <mutex>

namespace vesk
{

// The engine's tuning: hand-over from the building threads and the table the audio thread plays.
// The message thread and the host's activation thread both publish, so the writer side is locked.
struct TuningState
{
    TripleBuffer<TuningTable, std::mutex> published { TuningTable::standard() };
    TuningTable active = TuningTable::standard();
};

} // namespace vesk
