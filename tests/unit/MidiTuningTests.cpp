/*
 * Feeds hand-built tuning messages to applyMidiTuningMessage and to a whole processor, then checks
 * which keys moved and whether the strings have to follow. The first two tests run each message on
 * a fresh start table, so cases cannot affect each other, and an ignored message must leave that
 * table bit for bit as it was. The processor tests go through handleTuningSysex: one checks that
 * just the active table changes, the other that a sysex without effect does not swallow a scale
 * change still waiting for the taraf.
 */
#include "EngineProbe.h"
#include "RelativeNear.h"
#include "TuningProcessorTest.h"

#include "processor/MidiTuningMessage.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace vesk;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The table before a message: key 69 out of the scale, so a retune shows in every field.
TuningTable startTable()
{
    auto t = TuningTable::standard();
    t.inScale[69] = 0;
    t.frequencies[69] = 0.0;
    return t;
}

// A bulk dump body without framing: every key k gets the bytes from entry (k).
template <typename Entry>
Bytes bulkDump (Entry entry, bool withChecksum = true)
{
    // The header is 5 bytes, the name 16 and the keys 128 * 3 = 384, so a body has 405 bytes, or
    // 406 with the checksum.
    Bytes m { 0x7E, 0x00, 0x08, 0x01, 0x00 };
    for (int i = 0; i < 16; ++i)
        m.push_back ('a');
    for (int k = 0; k < 128; ++k)
    {
        const auto e = entry (k);
        m.insert (m.end(), e.begin(), e.end());
    }
    // A constant, not a sum calculated from the body; BulkDumps expects a dump that carries it to
    // be accepted.
    if (withChecksum)
        m.push_back (0x00);
    return m;
}

// The fraction counts 1/16384 of a semitone. For mts (64, 0x2000) it is 8192 / 16384 = 0.5, the
// exponent is (64 - 69 + 0.5) / 12 = -0.375 and the result about 339.29 Hz.
double mts (int semitone, int fraction) { return 440.0 * std::pow (2.0, (semitone - 69 + fraction / 16384.0) / 12.0); }

// Applies a message to a copy of the start table: the result and whether the taraf must follow.
std::pair<TuningTable, bool> applied (const Bytes& message)
{
    auto t = startTable();
    // An exact-size copy, so a read past the end is caught by the address sanitizer.
    const auto copy = std::make_unique<std::uint8_t[]> (message.size());
    // An empty vector may hand out a null data pointer, which memcpy must not get even for zero
    // bytes.
    if (! message.empty())
        std::memcpy (copy.get(), message.data(), message.size());
    const bool retune = applyMidiTuningMessage (t, copy.get(), (int) message.size());
    return { t, retune };
}

bool unchanged (const TuningTable& t)
{
    const auto start = startTable();
    // Comparing the raw bytes covers isStandard as well as the per-key fields, so an ignored
    // message may not even clear that flag.
    return std::memcmp (&t, &start, sizeof (TuningTable)) == 0;
}
} // namespace

TEST (MidiTuning, SingleNoteChanges)
{
    struct Case
    {
        const char* label;
        Bytes message;
        std::vector<std::pair<int, double>> keys; // empty: nothing changes
    };
    // A change is four bytes after a six-byte header: key, semitone, then two 7-bit halves of the
    // fraction. In the "low 7 bits" row 0xBC & 0x7F = 60 is the key, 0x40 = 64 the semitone and
    // 0x40 << 7 = 0x2000 the fraction. A count of 5 with two whole changes and two stray bytes
    // applies just the two.
    const Case cases[] = {
        { "key 69 to 440 Hz", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00, 0xF7 }, { { 69, 440.0 } } },
        { "without framing bytes", { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00 }, { { 69, 440.0 } } },
        { "only a leading F0", { 0xF0, 0x7E, 0x10, 0x08, 0x02, 0x05, 0x01, 0x45, 0x45, 0x00, 0x00 }, { { 69, 440.0 } } },
        { "fraction and key low 7 bits", { 0x7E, 0x00, 0x08, 0x02, 0x00, 0x01, 0xBC, 0x40, 0x40, 0x00, 0xF7 }, { { 60, mts (64, 0x2000) } } },
        { "extremes of 7-bit bytes", { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x7E },
          { { 0, 8.175798915643707 }, { 127, mts (127, 0x3FFE) } } },
        { "count above the changes present", { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x05, 0x10, 0x40, 0x00, 0x00, 0x11, 0x41, 0x00, 0x00, 0x12, 0x42 },
          { { 16, mts (64, 0) }, { 17, mts (65, 0) } } },
        { "7F 7F 7F leaves the key, the next one counts",
          { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x02, 0x45, 0x7F, 0x7F, 0x7F, 0x46, 0x45, 0x00, 0x00 }, { { 70, 440.0 } } },
        { "only 7F 7F 7F", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x7F, 0x7F, 0x7F, 0xF7 }, {} },
        { "count 0", { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x00, 0x45, 0x45, 0x00, 0x00 }, {} },
        { "nine bytes", { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00 }, {} },
        { "nine bytes once the framing is gone", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0xF7 }, {} },
        { "not a tuning message", { 0x7F, 0x00, 0x09, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00 }, {} },
        { "not universal", { 0x43, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00 }, {} },
        { "other sub-ID", { 0x7E, 0x00, 0x08, 0x03, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00 }, {} },
        { "five bytes", { 0x7F, 0x00, 0x08, 0x02, 0x00 }, {} },
        { "six bytes, five without framing", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00 }, {} },
        { "empty", {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto [t, retune] = applied (c.message);
        EXPECT_EQ (retune, ! c.keys.empty());
        if (c.keys.empty())
        {
            EXPECT_TRUE (unchanged (t));
            continue;
        }
        for (const auto& [key, hz] : c.keys)
        {
            EXPECT_TRUE (relativeNear (t.frequencies[key], hz)) << key;
            EXPECT_EQ (t.inScale[key], 1) << key;
        }
        EXPECT_EQ (t.isStandard, 0);
    }

    auto t = startTable();
    // The length claims 12 bytes, so the null pointer has to be noticed before the first read.
    EXPECT_FALSE (applyMidiTuningMessage (t, nullptr, 12));
}

TEST (MidiTuning, BulkDumps)
{
    {
        SCOPED_TRACE ("every key half a semitone up from its own");
        const auto dump = bulkDump ([] (int k) { return Bytes { (std::uint8_t) k, 0x40, 0x00 }; });
        ASSERT_EQ (dump.size(), 406u);
        const auto [t, retune] = applied (dump);
        EXPECT_TRUE (retune);
        for (int k = 0; k < 128; ++k)
        {
            ASSERT_TRUE (relativeNear (t.frequencies[k], mts (k, 0x2000))) << k;
            ASSERT_EQ (t.inScale[k], 1);
        }
        EXPECT_EQ (t.isStandard, 0);
    }
    {
        SCOPED_TRACE ("without its checksum, and framed");
        auto dump = bulkDump ([] (int) { return Bytes { 0x45, 0x00, 0x00 }; }, false);
        ASSERT_EQ (dump.size(), 405u);
        dump.insert (dump.begin(), 0xF0);
        dump.push_back (0xF7);
        const auto [t, retune] = applied (dump);
        EXPECT_TRUE (retune);
        EXPECT_EQ (t.frequencies[0], 440.0);
        EXPECT_EQ (t.frequencies[127], 440.0);
    }
    {
        SCOPED_TRACE ("all 7F 7F 7F still clears the flag and retunes the strings");
        const auto [t, retune] = applied (bulkDump ([] (int) { return Bytes { 0x7F, 0x7F, 0x7F }; }));
        // Unlike a single note change of 7F 7F 7F, a complete dump counts as a retune even when it
        // moves no key. Key 69 shows that the old values stay.
        EXPECT_TRUE (retune);
        EXPECT_EQ (t.isStandard, 0);
        EXPECT_EQ (t.frequencies[69], 0.0);
        EXPECT_EQ (t.inScale[69], 0);
    }
    {
        SCOPED_TRACE ("one byte short");
        auto dump = bulkDump ([] (int) { return Bytes { 0x40, 0x00, 0x00 }; }, false);
        dump.pop_back();
        ASSERT_EQ (dump.size(), 404u);
        const auto [t, retune] = applied (dump);
        EXPECT_FALSE (retune);
        EXPECT_TRUE (unchanged (t));
    }
    {
        SCOPED_TRACE ("a real-time bulk dump is no tuning message");
        auto dump = bulkDump ([] (int) { return Bytes { 0x40, 0x00, 0x00 }; });
        // Only the first byte differs from a well-formed dump, so the refusal can come from
        // nothing else. Single note changes are accepted under both 7E and 7F.
        dump[0] = 0x7F;
        EXPECT_FALSE (applied (dump).second);
    }
}

using MidiTuningProcessor = TuningProcessorTest;

TEST_F (MidiTuningProcessor, RetunesTheActiveTableOnly)
{
    const Bytes change { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x3C, 0x40, 0x40, 0x00 };
    const int before = changes();
    processor->handleTuningSysex (change.data(), (int) change.size());
    EXPECT_TRUE (relativeNear (processor->getEngine().tuningState().active.frequencies[60], mts (64, 0x2000)));
    EXPECT_EQ (processor->getEngine().tuningState().active.isStandard, 0);
    EXPECT_EQ (changes(), before) << "a tuning message is no rebuild";
    EXPECT_EQ (published().isStandard, 1) << "the hand-over is untouched";
}

TEST_F (MidiTuningProcessor, ASysexThatRetunesNothingLeavesANewScaleForTheTaraf)
{
    // Takes a new scale, then maybe a sysex, then plays a note: the taraf's string frequencies.
    const auto tarafAfterNote = [this] (VeskEngineProcessor& p, const Bytes* sysex) {
        p.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer none;
        // An empty block runs first, so the snapshot shows the strings of the starting scale once
        // the engine has rendered.
        p.processBlock (buffer, none);
        const std::vector<double> before (std::begin (probe (p.getEngine()).taraf.frequency), std::end (probe (p.getEngine()).taraf.frequency));

        auto* scale = p.getParameterState().getParameter ("tuningScale");
        scale->setValueNotifyingHost (scale->convertTo0to1 (5.0f));
        // No block runs between the new scale and the sysex, so the taraf has not taken the scale
        // up when the message arrives. A block in between would hide a lost update.
        p.refreshTuningIfChanged();
        if (sysex != nullptr)
            p.handleTuningSysex (sysex->data(), (int) sysex->size());
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
        p.processBlock (buffer, note);
        const std::vector<double> after (std::begin (probe (p.getEngine()).taraf.frequency), std::end (probe (p.getEngine()).taraf.frequency));
        // Without this, a scale change that never reached the strings would make both sides of the
        // later comparison equal.
        EXPECT_NE (after, before) << "the scale must move the strings";
        return after;
    };

    const auto expected = tarafAfterNote (*processor, nullptr);
    const Bytes cases[] = {
        { 0x7E, 0x7F, 0x09, 0x01 },                                                    // no tuning message
        { 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0x3C, 0x7F, 0x7F, 0x7F },                // a change to "no change"
        { 0x7E, 0x00, 0x08, 0x01, 0x00 },                                              // a bulk dump cut short
    };
    for (const auto& sysex : cases)
    {
        SCOPED_TRACE ((int) sysex.size());
        // A new processor per case, so none starts from a scale already changed by the one before.
        VeskEngineProcessor other;
        EXPECT_EQ (tarafAfterNote (other, &sysex), expected);
    }
}
