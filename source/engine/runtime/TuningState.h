#pragma once

#include "engine/runtime/TripleBuffer.h"
#include "tuning/TuningParameters.h"
#include "tuning/TuningSources.h"
#include "tuning/TuningTable.h"

#include <mutex>

namespace vesk
{

// What the building threads hand over: the table for the tuning parameters they read, and what a
// table for other values of those parameters is built from.
struct PublishedTuning
{
    TuningTable table = TuningTable::standard();
    TuningChoice choice;
    TuningSources sources;
};

// The engine's tuning: hand-over from the building threads and the table the audio thread plays.
// The message thread and the host's activation thread both publish, so the writer side is locked.
// A change of the tuning parameters builds the table anew on the audio thread from the sources last
// taken over; MIDI Tuning Standard messages change the active table in place until the next
// publication or parameter change replaces it.
struct TuningState
{
    TripleBuffer<PublishedTuning, std::mutex> published { PublishedTuning {} };
    TuningTable active = TuningTable::standard();
    TuningChoice activeChoice; // the parameters active was built for
    TuningChoice wanted;       // the parameters as the audio thread read them last
};

} // namespace vesk
