/*
 * Keeps the parsed tuning files apart from the table made from them. Reading parses the texts,
 * allocating, and leaves a flag for each one that worked; the build later uses those flags and the
 * rounded parameters to choose one way of filling the table. Built-in scales are tried first, then
 * AnaMark, Scala and plain equal temperament.
 */
#include "tuning/TuningSources.h"

#include "tuning/AnaMarkReader.h"
#include "tuning/BuiltInScales.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"
#include "tuning/TuningTableBuilder.h"

#include <cmath>
#include <utility>

namespace vesk
{

void TuningSources::read (std::string_view kbmText, std::string_view tunText, std::string_view sclText)
{
    KeyboardMapping readMapping;
    hasMapping = ! kbmText.empty() && parseKeyboardMapping (kbmText, readMapping);
    mapping = hasMapping ? FixedKeyboardMapping::of (readMapping) : FixedKeyboardMapping {};

    anaMark = TuningTable::standard();
    hasAnaMark = ! tunText.empty() && parseAnaMarkTuning (tunText, anaMark);

    ScaleDefinition scale;
    // A readable AnaMark text wins: the Scala text is then not parsed and its ratios end up empty.
    hasScala = ! hasAnaMark && ! sclText.empty() && parseScalaScale (sclText, scale);
    scalaRatios = hasScala ? std::move (scale.ratios) : std::vector<double> {};
}

void buildChosenTuning (TuningTable& table, const TuningSources& sources, const TuningChoice& choice) noexcept
{
    const double refHz = (double) choice.refHz;
    const FixedKeyboardMapping* mapping = sources.hasMapping ? &sources.mapping : nullptr;

    table = TuningTable::standard();
    // A negative choice counts as 0, and choice 1 also sets the 432 Hz flag.
    if (choice.scale <= 15)
    {
        // Plain 12-TET near 440 Hz and unmapped is the standard table itself.
        if (! (choice.scale <= 0 && std::abs (refHz - 440.0) < 0.05 && mapping == nullptr))
            buildTuningTable (table, builtInScaleRatios (std::max (choice.scale, 0)), mapping, choice.root,
                              choice.scale == 1, refHz);
    }
    else if (sources.hasAnaMark)
    {
        // The reference scales an AnaMark table; its mapping and root are its own.
        table = sources.anaMark;
        // At 442 Hz a stored 220 Hz becomes 221 Hz; at 440.03 Hz the table stays as read.
        if (std::abs (refHz - 440.0) > 0.05)
            for (auto& f : table.frequencies)
                f = clampKeyFrequency (f * refHz / 440.0);
    }
    else if (sources.hasScala)
    {
        // Borrows the vector's storage, so the sources must not change until the build returns.
        const ScaleRatios scale { sources.scalaRatios.data(), (int) sources.scalaRatios.size(), true };
        buildTuningTable (table, scale, mapping, choice.root, false, refHz);
    }
    else
    {
        table = TuningTable::equalTempered (refHz);
    }

    if (! table.allFrequenciesFinite())
        table = TuningTable::equalTempered (refHz);
}

} // namespace vesk
