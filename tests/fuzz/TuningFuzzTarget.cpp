// Fuzz target of the tuning readers and the tuning rebuild: the bytes as a mapping (.kbm), a scale
// (.scl) and an AnaMark tuning (.tun), each straight through its reader and as a dropped file
// through the processor's file load, then rebuilt under a few scale, root and reference settings.
// A refused file must change nothing; an accepted text must read again as the rebuild reads it;
// every published table must be finite, with a pitch on each key in the scale and none elsewhere.

#include "../support/EngineProbe.h"
#include "processor/VeskEngineProcessor.h"
#include "tuning/AnaMarkReader.h"
#include "tuning/KeyboardMappingReader.h"
#include "tuning/ScalaScaleReader.h"
#include "tuning/TuningFileText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    vesk::VeskEngineProcessor processor;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-tuning-fuzz", "");

    Rig() { folder.createDirectory(); }
    ~Rig() { folder.deleteRecursively(); }
};

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "tuning fuzz target: %s\n", what);
    std::abort();
}

void setPlain (vesk::VeskEngineProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.getParameterState().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void checkPublished (vesk::VeskEngineProcessor& p)
{
    auto& published = vesk::probe (p.getEngine()).tuning.published;
    published.takeNewest();
    const auto& table = published.current().table;
    for (int key = 0; key < 128; ++key)
    {
        const double f = table.frequencies[key];
        if (! std::isfinite (f) || (table.inScale[key] != 0 ? ! (f > 0.0) : f != 0.0))
            fail ("a published table has a key without a usable pitch");
    }
    if (! std::isfinite (table.periodRatio) || table.stepsPerPeriod < 1)
        fail ("a published table has no usable period");

    const auto report = p.getScaleReport();
    if (report.rows.empty() || report.rows.size() > 53 || ! std::isfinite (report.range))
        fail ("a scale report has no usable rows or range");
}

// Rebuilds under the settings a musician can pick: the custom choice at A4 = 440 Hz and at another
// reference and root, a built-in scale (with the mapping, when one is loaded) and plain 12-TET.
void rebuildEachWay (vesk::VeskEngineProcessor& p)
{
    const float settings[][3] = { { 16.0f, 0.0f, 440.0f }, { 16.0f, 7.0f, 452.3f }, { 5.0f, 3.0f, 440.0f }, { 0.0f, 0.0f, 440.0f } };
    for (const auto& s : settings)
    {
        setPlain (p, "tuningScale", s[0]);
        setPlain (p, "tuningRoot", s[1]);
        setPlain (p, "tuningRefHz", s[2]);
        p.rebuildTuning();
        checkPublished (p);
    }
}

bool reads (const char* extension, std::string_view text)
{
    if (extension[1] == 'k')
    {
        vesk::KeyboardMapping mapping;
        return vesk::parseKeyboardMapping (text, mapping);
    }
    if (extension[1] == 's')
    {
        vesk::ScaleDefinition scale;
        return vesk::parseScalaScale (text, scale);
    }
    auto table = vesk::TuningTable::standard();
    return vesk::parseAnaMarkTuning (text, table);
}

juce::String storedText (vesk::VeskEngineProcessor& p, const char* extension)
{
    auto& data = p.getCustomData();
    return extension[1] == 'k' ? data.kbmText.get() : extension[1] == 's' ? data.sclText.get() : data.tunText.get();
}

// The texts a load may change, as they stood before it.
struct Stored
{
    juce::String scl, kbm, tun, name;

    explicit Stored (vesk::VeskEngineProcessor& p)
        : scl (p.getCustomData().sclText.get()), kbm (p.getCustomData().kbmText.get()), tun (p.getCustomData().tunText.get()),
          name (p.getCustomData().scaleName.get())
    {
    }

    bool operator== (const Stored& o) const { return scl == o.scl && kbm == o.kbm && tun == o.tun && name == o.name; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if ((std::int64_t) size > vesk::maxTuningTextBytes)
        return 0;
    static Rig rig;
    auto& p = rig.processor;
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);

    p.resetTuning();
    for (const char* extension : { ".kbm", ".scl", ".tun" })
    {
        reads (extension, bytes);

        const auto file = rig.folder.getChildFile (juce::String ("dropped") + extension);
        if (! file.replaceWithData (data, size))
            fail ("the input file cannot be written");

        const Stored before (p);
        const int changes = p.getTuningChangeCounter();
        if (! p.loadTuningFile (file))
        {
            if (p.getTuningChangeCounter() != changes || ! (Stored (p) == before))
                fail ("a refused file changed the tuning");
            continue;
        }
        checkPublished (p);
        if (! reads (extension, vesk::usableTuningText (storedText (p, extension))))
            fail ("an accepted text does not read again as the rebuild reads it");
        rebuildEachWay (p);
    }
    return 0;
}
