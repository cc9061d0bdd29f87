// Time of one state restore (the host's state call), for a normal state, for states that carry
// a long Scala text (within the 1 MiB limit and far beyond it) and for damaged or crafted texts,
// which the reader refuses or restores.
// Usage: vesk_state_bench [name-filter] [repeats]

#include "CraftedStates.h"
#include "presets/StateXmlReader.h"
#include "processor/VeskEngineProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A valid scale followed by comment lines, so that the text is mostly line breaks.
juce::String longScalaText (int commentLines)
{
    // The header is a complete two-note scale. Each comment line adds two bytes, so 400000 lines
    // make about 0.8 MB and 2500000 about 5 MB, while the scale itself stays the same.
    juce::String text ("! long.scl\nLong comments\n 2\n!\n 3/2\n 2/1\n");
    text += juce::String::repeatedString ("!\n", commentLines);
    return text;
}

juce::MemoryBlock stateWithScala (const juce::String& sclText)
{
    // The processor writes the chunk itself, so these cases have the layout a host would hand
    // back, unlike the hand-written texts below.
    vesk::VeskEngineProcessor p;
    p.getCustomData().sclText.set (sclText);
    p.getCustomData().scaleName.set ("long");
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

struct TextCase
{
    const char* name;
    // A function rather than a string, so that a text of up to a megabyte is built only if the
    // filter lets its case run.
    std::string (*text)();
};

// The refuse and restore in the names are labels: only the time is measured, and the outcome is
// not checked. The padding is counted against the limit: <VeskEngineState/> is 18 bytes, so
// subtracting 18 lands exactly on it and subtracting 17 goes one byte over.
const TextCase kTextCases[] = {
    { "refuse/30000 levels after a dropped quote",
      [] {
          // The value opened before 0.0 closes only at the quote in the first <a b=, so from there
          // on opening and closing quotes swap roles.
          return "<VeskEngineState><PARAM id=\"decaySec\" value=\"0.0/>" + vesktest::repeated ("<a b=\"1\">", 30000)
               + vesktest::repeated ("</a>", 30000) + "</VeskEngineState>";
      } },
    { "refuse/30000 levels, quotes intact",
      [] { return "<VeskEngineState>" + vesktest::repeated ("<a b=\"1\">", 30000) + vesktest::repeated ("</a>", 30000) + "</VeskEngineState>"; } },
    { "restore/a processing instruction and text", [] { return std::string ("<VeskEngineState><?x?>z</VeskEngineState>"); } },
    { "refuse/a lead byte before the terminator", [] { return std::string ("<VeskEngineState><PARAM/>\xc3"); } },
    { "restore/a state padded to the size limit", [] { return "<VeskEngineState/>" + std::string (vesk::maxStateTextBytes - 18, ' '); } },
    { "refuse/a text a byte over the size limit", [] { return "<VeskEngineState/>" + std::string (vesk::maxStateTextBytes - 17, ' '); } },
    { "refuse/an attribute as long as the limit", [] { return "<VeskEngineState presetName=\"" + std::string (vesk::maxStateTextBytes - 32, 'a') + "\"/>"; } },
    { "refuse/control-character references to the limit", [] {
          // The markup around the value takes 32 bytes and each reference 4; the division rounds
          // down, so the text ends at most 3 bytes short of the limit.
          return "<VeskEngineState presetName=\"" + vesktest::repeated ("&#1;", (int) (vesk::maxStateTextBytes - 32) / 4) + "\"/>";
      } },
};

struct StateCase
{
    const char* name;
    int commentLines; // -1: the state of a fresh instance
};

const StateCase kCases[] = {
    { "restore/normal state", -1 },
    { "restore/400000-line Scala text (0.8 MB)", 400000 },
    { "restore/2.5M-line Scala text (5 MB)", 2500000 },
};

double timeRestore (const juce::MemoryBlock& chunk)
{
    // Building and destroying the processor both fall outside the timed span, and each repeat
    // restores into a fresh one.
    vesk::VeskEngineProcessor p;
    const auto t0 = std::chrono::steady_clock::now();
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    return dt.count();
}
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    juce::ScopedJuceInitialiser_GUI juce;

    double normal = 0.0;
    std::printf ("%-44s %10s %10s %12s\n", "case", "chunk MB", "seconds", "x normal");
    for (const auto& c : kCases)
    {
        const bool isNormal = c.commentLines < 0;
        // The normal state runs whatever the filter says, because every row is divided by its
        // time. It must also stay first in kCases, or the rows before it would divide by zero.
        if (! isNormal && std::strstr (c.name, filter) == nullptr)
            continue;
        const auto chunk = stateWithScala (isNormal ? juce::String() : longScalaText (c.commentLines));
        double best = 1e30;
        // The fastest run counts, since interruptions by other work only add time.
        for (int k = 0; k < repeats; ++k)
            best = std::min (best, timeRestore (chunk));
        if (isNormal)
            normal = best;
        std::printf ("%-44s %10.2f %10.4f %12.1f\n", c.name, (double) chunk.getSize() / 1e6, best, best / normal);
    }
    for (const auto& c : kTextCases)
    {
        if (std::strstr (c.name, filter) == nullptr)
            continue;
        const auto chunk = vesktest::chunkOfBytes (c.text());
        double best = 1e30;
        for (int k = 0; k < repeats; ++k)
            best = std::min (best, timeRestore (chunk));
        std::printf ("%-44s %10.2f %10.4f %12.1f\n", c.name, (double) chunk.getSize() / 1e6, best, best / normal);
    }
    return 0;
}
