#include "processor/VeskEngineProcessor.h"
#include "tuning/AnaMarkReader.h"
#include "tuning/BuiltInScales.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"
#include "tuning/TuningFileText.h"
#include "tuning/TuningParameters.h"
#include "tuning/TuningTableBuilder.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
TuningTable customTable (const std::string& tunText, const std::string& sclText, const KeyboardMapping* mapping,
                         int root, double refHz)
{
    TuningTable table = TuningTable::standard();
    if (! tunText.empty() && parseAnaMarkTuning (tunText, table))
    {
        // The reference scales an AnaMark table; its mapping and root are its own.
        if (std::abs (refHz - 440.0) > 0.05)
            for (auto& f : table.frequencies)
                f = clampKeyFrequency (f * refHz / 440.0);
        return table;
    }

    ScaleDefinition scale;
    if (! sclText.empty() && parseScalaScale (sclText, scale))
    {
        buildTuningTable (table, scale, mapping, root, false, refHz);
        return table;
    }
    return TuningTable::equalTempered (refHz);
}
} // namespace

void VeskEngineProcessor::rebuildTuning()
{
    // One writer at a time for the hand-over, and the report is never read half-written.
    const juce::ScopedLock lock (messageLock);

    const int scale = roundedChoice (tuningParameterValue (rawParameterValues[ParamIndex::tuningScale], 0.0f));
    const float ref = tuningParameterValue (rawParameterValues[ParamIndex::tuningRefHz], 440.0f);
    const int root = roundedChoice (tuningParameterValue (rawParameterValues[ParamIndex::tuningRoot], 0.0f));
    const double refHz = (double) ref;

    lastTuningScale = scale;
    lastTuningRoot = root;
    lastTuningRefHz = ref;

    KeyboardMapping mapping;
    const auto kbmText = usableTuningText (customData.kbmText.get());
    const KeyboardMapping* usedMapping = ! kbmText.empty() && parseKeyboardMapping (kbmText, mapping) ? &mapping : nullptr;

    TuningTable table = TuningTable::standard();
    if (scale <= 15)
    {
        if (! (scale <= 0 && std::abs (refHz - 440.0) < 0.05 && usedMapping == nullptr))
            buildTuningTable (table, makeBuiltInScale (std::clamp (scale, 0, 16)), usedMapping, root, scale == 1, refHz);
    }
    else
    {
        table = customTable (usableTuningText (customData.tunText.get()), usableTuningText (customData.sclText.get()), usedMapping, root, refHz);
    }

    if (! table.allFrequenciesFinite())
        table = TuningTable::equalTempered (refHz);

    scaleReport = buildScaleReport (table, scale, refHz, root, usedMapping);

    engine.tuning.published.publish (table);
    tuningChangeCounter.fetch_add (1);
}

} // namespace vesk
