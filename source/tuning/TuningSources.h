#pragma once

#include "tuning/FixedKeyboardMapping.h"
#include "tuning/TuningParameters.h"
#include "tuning/TuningTable.h"

#include <string_view>
#include <vector>

namespace vesk
{

// What a tuning is built from beside its three parameters: the loaded tuning files as read, so
// that a table for any parameter values can be built on the audio thread without reading a text.
// Only the threads that build tunings copy a record; the audio thread reads one in place.
struct TuningSources
{
    bool hasMapping = false;
    FixedKeyboardMapping mapping;
    // The custom scale: an AnaMark table when its text reads, else a Scala scale when its text
    // reads, else plain equal temperament.
    bool hasAnaMark = false;
    TuningTable anaMark = TuningTable::standard();
    bool hasScala = false;
    std::vector<double> scalaRatios;

    // Reads the stored texts; allocates while reading. A text that does not read is left out.
    void read (std::string_view kbmText, std::string_view tunText, std::string_view sclText);
};

// The table of a choice from the sources and the built-in scales; allocates nothing.
void buildChosenTuning (TuningTable& table, const TuningSources& sources, const TuningChoice& choice) noexcept;

} // namespace vesk
