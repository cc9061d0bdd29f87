#include "AllocationCounter.h"
#include "EngineProbe.h"
#include "RelativeNear.h"
#include "TuningProcessorTest.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace vesk;

namespace
{
const char* const pelogScl = "pelog\n7\n120.0\n270.0\n540.0\n670.0\n785.0\n955.0\n1200.0\n";
const char* const middleOnDKbm = "12\n0\n127\n62\n69\n440.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";
const char* const shiftedTun = "[Tuning]\nnote 60 = 6050\nnote 64 = 6420\n";

// A single-note tuning change of key 60 to semitone 64 and half a semitone.
const std::uint8_t key60Sysex[] = { 0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x01, 0x3C, 0x40, 0x40, 0x00, 0xF7 };
const double key60SysexHz = 440.0 * std::pow (2.0, (64.5 - 69.0) / 12.0);
} // namespace

// The host's automation reaches the parameters' live values with no listener call and no message
// thread running (this thread is the message thread and is never pumped here).
class TuningAutomation : public TuningProcessorTest
{
protected:
    void SetUp() override
    {
        setPlain ("humanize", 0.0f); // the strike's frequency is then the table's
        processor->prepareToPlay (48000.0, 64);
        play();
    }

    // One block; a key struck at sample 0 and a sysex at sample 8 when given.
    void play (int key = -1, bool sysex = false)
    {
        juce::MidiBuffer midi;
        if (key >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        if (sysex)
            midi.addEvent (key60Sysex, (int) sizeof (key60Sysex), 8);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    const TuningTable& active() const { return processor->getEngine().tuningState().active; }

    // The frequency the voice struck for key was given.
    double struckHz (int key) const
    {
        for (const auto& v : probe (processor->getEngine()).voices)
            if (v.active && v.note == key)
                return v.frequency;
        return 0.0;
    }
};

TEST_F (TuningAutomation, EachParameterTakesEffectInTheBlockThatCarriesIt)
{
    struct Case
    {
        const char* what;
        const char* scl;
        const char* kbm;
        const char* tun;
        std::vector<std::pair<int, float>> before, change;
        int key;
    };
    const Case cases[] = {
        { "A4 reference", nullptr, nullptr, nullptr, {}, { { ParamIndex::tuningRefHz, 480.0f } }, 69 },
        { "scale", nullptr, nullptr, nullptr, {}, { { ParamIndex::tuningScale, 5.0f } }, 62 },
        { "root", nullptr, nullptr, nullptr, { { ParamIndex::tuningScale, 2.0f } }, { { ParamIndex::tuningRoot, 2.0f } }, 66 },
        { "to a Scala scale under a mapping", pelogScl, middleOnDKbm, nullptr, {}, { { ParamIndex::tuningScale, 16.0f } }, 64 },
        { "reference of an AnaMark table", nullptr, nullptr, shiftedTun, { { ParamIndex::tuningScale, 16.0f } },
          { { ParamIndex::tuningRefHz, 452.5f } }, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor = std::make_unique<VeskEngineProcessor>();
        processor->getCustomData().sclText.set (c.scl != nullptr ? c.scl : "");
        processor->getCustomData().kbmText.set (c.kbm != nullptr ? c.kbm : "");
        processor->getCustomData().tunText.set (c.tun != nullptr ? c.tun : "");
        for (const auto& [index, value] : c.before)
            setLive (index, value);
        SetUp();
        const auto before = active();

        for (const auto& [index, value] : c.change)
            setLive (index, value);
        {
            vesktest::CountAllocations count;
            play (c.key);
            EXPECT_EQ (count.count(), 0);
        }
        const auto played = active();
        EXPECT_NE (std::memcmp (&played, &before, sizeof (TuningTable)), 0);
        EXPECT_TRUE (relativeNear (struckHz (c.key), played.frequencies[c.key]));

        // What a rebuild on the message thread makes of the same values.
        processor->rebuildTuning();
        EXPECT_EQ (std::memcmp (&played, &published(), sizeof (TuningTable)), 0);
    }
}

// A MIDI Tuning Standard change lasts until the next table replaces the active one: one that a
// change of the tuning parameters builds, as one that the message thread publishes.
TEST_F (TuningAutomation, TuningMessagesLastUntilTheParametersChange)
{
    play (-1, true);
    play();
    EXPECT_TRUE (relativeNear (active().frequencies[60], key60SysexHz));

    setLive (ParamIndex::tuningRefHz, 450.0f);
    play();
    const double hz = 450.0 * std::pow (2.0, -9.0 / 12.0);
    EXPECT_TRUE (relativeNear (active().frequencies[60], hz));
    EXPECT_TRUE (relativeNear (probe (processor->getEngine()).taraf.frequency[1], hz)) << "the root's string follows at once";

    setLive (ParamIndex::tuningRefHz, 460.0f);
    play (-1, true);
    EXPECT_TRUE (relativeNear (active().frequencies[60], key60SysexHz)) << "the message came after the change";
    EXPECT_TRUE (relativeNear (active().frequencies[69], 460.0));
    EXPECT_TRUE (relativeNear (probe (processor->getEngine()).taraf.frequency[1], key60SysexHz));
}
