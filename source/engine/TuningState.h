#pragma once

#include "engine/TripleBuffer.h"
#include "tuning/TuningTable.h"

namespace vesk
{

// The engine's tuning: hand-over from the building thread and the table the audio thread plays.
struct TuningState
{
    TripleBuffer<TuningTable> published { TuningTable::standard() };
    TuningTable active = TuningTable::standard();
};

} // namespace vesk
