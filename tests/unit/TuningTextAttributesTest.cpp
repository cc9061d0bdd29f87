/*
 * Restores plugin states whose scale text is at, just over or, in escaped form, far beyond the
 * size limit, and checks that the limit counts decoded bytes. A text that is too long is dropped
 * while the preset name and parameters in the same state still load.
 */
#include "StateChunk.h"
#include "processor/VeskEngineProcessor.h"
#include "tuning/TuningFileText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}
} // namespace

TEST (TuningTextAttributes, ATextBeyondTheLimitIsDroppedAndTheRestRestores)
{
    juce::ScopedJuceInitialiser_GUI init;
    vesk::VeskEngineProcessor p;
    const auto limit = (size_t) vesk::maxTuningTextBytes;
    const struct
    {
        const char* name;
        std::string raw;  // as it stands in the XML
        size_t keptBytes; // 0: dropped
    } cases[] = {
        { "exactly the limit", std::string (limit, 'a'), limit },
        { "one byte over the limit", std::string (limit + 1, 'a'), 0 },
        { "the limit in line breaks, five times as long in the XML", [&] {
             std::string s;
             for (size_t i = 0; i < limit; ++i)
                 s += "&#10;";
             return s;
         }(),
          limit },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Earlier text is put in before each case, so a length of 0 afterwards proves that an
        // oversized text clears the old one and does not leave it standing.
        p.getCustomData().sclText.set ("old");
        const auto text = "<VeskEngineState presetName=\"Long\" customSclText=\"" + c.raw
                          + "\"><PARAM id=\"decaySec\" value=\"7\"/></VeskEngineState>";
        // The state is wrapped as a host would hand it back, so the restore runs through its
        // normal entry point.
        const auto chunk = vesktest::chunkOfText (utf8 (text));
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ ((size_t) p.getCustomData().sclText.get().getNumBytesAsUTF8(), c.keptBytes);
        EXPECT_EQ (p.getPresetName(), juce::String ("Long"));
        EXPECT_NEAR (vesktest::liveValue (p, "decaySec"), 7.0f, 1e-5);
    }
}
