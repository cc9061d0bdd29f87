#include "HostSession.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

// Notes rendered through the real bundle sound at their tuning table's frequency.
namespace
{
constexpr double rate = 48000.0;
constexpr juce::int64 noteStart = 2400;

// A struck tongue drum, whose first mode is its strongest, with everything after the voices off and
// without the nonlinear coupling, whose stiffening raises a loud note's pitch by a few cents.
veskhost::RenderJob plainNoteJob (int note, juce::int64 start = noteStart)
{
    veskhost::RenderJob job;
    job.sampleRate = rate;
    job.numSamples = 60000;
    job.inputChannels = 0;
    job.parameters = { { "profile", "3" },      { "humanize", "0" },   { "pitchGlide", "0" }, { "modalChaos", "0" },
                        { "sympathy", "0" },     { "shellMix", "0" },   { "bodyAir", "0" },    { "subBody", "0" },
                        { "tarafMix", "0" },     { "stringMix", "0" },  { "grainInject", "0" }, { "satDrive", "0" },
                        { "delayMix", "0" },     { "spaceMix", "0" },   { "mpeEnabled", "0" }, { "arpEnabled", "0" },
                        { "nonlinearDrive", "0" } };
    veskhost::RenderEvent e;
    e.type = veskhost::RenderEvent::Type::note;
    e.number = note;
    e.value = 100;
    e.sample = start;
    e.length = 48000;
    job.events.push_back (e);
    job.numSamples = start + 57600;
    return job;
}

void fft (std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) len);
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto a = x[i + k], b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// The strongest spectral peak (Hz) of the rendered note: Hann window over 32768 samples after the
// strike, zero-padded four times, refined by a parabola through the log magnitudes.
double spectralPeakHz (const juce::AudioBuffer<float>& audio, juce::int64 start = noteStart)
{
    constexpr int length = 32768, size = 4 * length;
    std::vector<std::complex<double>> x ((std::size_t) size);
    for (int i = 0; i < length; ++i)
    {
        double v = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            v += audio.getSample (ch, (int) start + 480 + i);
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        x[(std::size_t) i] = v * w;
    }
    fft (x);

    const int lo = (int) (40.0 * size / rate), hi = (int) (8000.0 * size / rate);
    int best = lo;
    for (int k = lo; k <= hi; ++k)
        if (std::abs (x[(std::size_t) k]) > std::abs (x[(std::size_t) best]))
            best = k;
    const double a = std::log (std::abs (x[(std::size_t) best - 1]) + 1e-30);
    const double b = std::log (std::abs (x[(std::size_t) best]) + 1e-30);
    const double c = std::log (std::abs (x[(std::size_t) best + 1]) + 1e-30);
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (best + offset) * rate / size;
}

double centsBetween (double f, double g) { return 1200.0 * std::log2 (f / g); }

veskhost::RenderResult renderNote (const veskhost::RenderJob& job)
{
    veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));
    return host.render (job);
}
} // namespace

TEST (TuningPlayback, BuiltInScaleNoteSoundsAtItsTableFrequency)
{
    auto job = plainNoteJob (62);
    job.parameters.push_back ({ "tuningScale", "5" }); // 19-EDO, root C, A4 = 440 Hz
    const auto result = renderNote (job);
    ASSERT_TRUE (result.ok()) << result.error;
    ASSERT_GT (result.peak, 1.0e-6f) << "the note must sound";

    // 19-EDO key 62 lies 7 steps below key 69: 341.0 Hz, 257 cents above 12-TET's D4.
    const double expected = 440.0 * std::pow (2.0, -7.0 / 19.0);
    EXPECT_NEAR (centsBetween (spectralPeakHz (result.audio), expected), 0.0, 5.0);
}

TEST (TuningPlayback, SingleNoteTuningChangeRetunesThatKey)
{
    auto job = plainNoteJob (60);
    veskhost::RenderEvent change;
    change.type = veskhost::RenderEvent::Type::sysex;
    change.sample = 0;
    // Key 60 to semitone 64 and half a semitone.
    const std::uint8_t bytes[] = { 0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x01, 0x3C, 0x40, 0x40, 0x00, 0xF7 };
    change.data = juce::MemoryBlock (bytes, sizeof (bytes));
    job.events.insert (job.events.begin(), change);

    const auto result = renderNote (job);
    ASSERT_TRUE (result.ok()) << result.error;
    ASSERT_GT (result.peak, 1.0e-6f) << "the note must sound";

    const double expected = 440.0 * std::pow (2.0, (64.5 - 69.0) / 12.0);
    EXPECT_NEAR (centsBetween (spectralPeakHz (result.audio), expected), 0.0, 5.0);
}

namespace
{
struct AutomationCase
{
    const char* what;
    std::vector<std::pair<const char*, const char*>> from;
    std::pair<const char*, const char*> change;
    int key;
    double hz; // after the change; before it the key sounds at least 15 cents away
};

const AutomationCase automationCases[] = {
    { "A4 reference to 480 Hz", {}, { "tuningRefHz", "480" }, 69, 480.0 },
    { "scale to 19-EDO", {}, { "tuningScale", "5" }, 62, 440.0 * std::pow (2.0, -7.0 / 19.0) },
    // Just intonation keeps A4 at 440 Hz: from C, F#4 is 45/32 of C4 = 264 Hz (371.25 Hz);
    // from D it is 5/4 of D4 = 440 x 2/3 Hz.
    { "root to D in just intonation", { { "tuningScale", "2" } }, { "tuningRoot", "2" }, 66, 440.0 * 2.0 / 3.0 * 1.25 },
};

// The host plays block by block with no editor open and runs its message loop between blocks, as
// a host's runs.
class AutomatedInstance
{
public:
    static constexpr int blockSize = 512;

    AutomatedInstance()
    {
        veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));
        juce::String error;
        instance = host.createInstance (rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
    }

    ~AutomatedInstance()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    bool set (const juce::String& id, const juce::String& value)
    {
        return veskhost::PluginHost::setParameterFromText (*instance, id, value);
    }

    // The key is struck at the start of the first block.
    juce::AudioBuffer<float> play (int blocks, int noteKey = -1)
    {
        juce::AudioBuffer<float> audio (2, blocks * blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (noteKey >= 0 && b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, noteKey, (juce::uint8) 100), 0);
            block.clear();
            instance->processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
            vesktest::pumpMessages (2);
        }
        return audio;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

// With no editor open and the host's message loop running, a host's automation of the reference
// pitch, the scale or the root retunes a key struck in the very block that carries the change.
TEST (TuningPlayback, AutomationRetunesAKeyStruckInTheBlockThatCarriesIt)
{
    for (const auto& c : automationCases)
    {
        SCOPED_TRACE (c.what);
        AutomatedInstance host;
        ASSERT_NE (host.instance, nullptr);
        for (const auto& [id, value] : plainNoteJob (c.key).parameters)
            ASSERT_TRUE (host.set (id, value)) << id;
        for (const auto& [id, value] : c.from)
            ASSERT_TRUE (host.set (id, value)) << id;
        host.instance->prepareToPlay (rate, AutomatedInstance::blockSize);

        host.play (20);
        ASSERT_TRUE (host.set (c.change.first, c.change.second));
        const auto played = host.play (118, c.key);
        EXPECT_NEAR (centsBetween (spectralPeakHz (played, 0), c.hz), 0.0, 3.0);
    }
}

// An offline render runs no message loop at all: the change still lands in its block, and two
// renders of the same automation are the same to the bit.
TEST (TuningPlayback, OfflineAutomationWithoutTheMessageLoopLandsInItsBlockAndRendersAlike)
{
    constexpr juce::int64 changeAt = 24000;
    for (const auto& c : automationCases)
    {
        SCOPED_TRACE (c.what);
        auto job = plainNoteJob (c.key, changeAt);
        for (const auto& [id, value] : c.from)
            job.parameters.push_back ({ id, value });
        job.changes.push_back ({ changeAt, c.change.first, c.change.second });

        const auto first = renderNote (job);
        const auto second = renderNote (job);
        ASSERT_TRUE (first.ok()) << first.error;
        ASSERT_TRUE (second.ok()) << second.error;
        EXPECT_NEAR (centsBetween (spectralPeakHz (first.audio, changeAt), c.hz), 0.0, 3.0);

        bool same = first.audio.getNumSamples() == second.audio.getNumSamples();
        for (int ch = 0; same && ch < first.audio.getNumChannels(); ++ch)
            same = std::memcmp (first.audio.getReadPointer (ch), second.audio.getReadPointer (ch),
                                sizeof (float) * (size_t) first.audio.getNumSamples()) == 0;
        EXPECT_TRUE (same);
    }
}

// System-exclusive messages reach the plug-in in the block that holds them, beside that block's
// notes, at every size a host's MIDI buffer carries: a long message of another kind before them
// takes neither a note nor a tuning message away, and one too many for the block is dropped alone.
TEST (TuningPlayback, LongSysExInABlockOfNotesTakesNothingAwayFromIt)
{
    const auto withEvents = [] (const std::vector<std::vector<std::uint8_t>>& sysex, bool tuning)
    {
        auto job = plainNoteJob (60);
        for (int key : { 64, 67 })
        {
            auto e = job.events.front();
            e.number = key;
            job.events.push_back (e);
        }
        std::vector<veskhost::RenderEvent> before;
        for (const auto& body : sysex)
        {
            veskhost::RenderEvent e;
            e.type = veskhost::RenderEvent::Type::sysex;
            e.sample = noteStart - 8;
            e.data = juce::MemoryBlock (body.data(), body.size());
            before.push_back (e);
        }
        if (tuning)
        {
            // Key 60 to semitone 64 and half a semitone, just before the notes.
            const std::uint8_t bytes[] = { 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x01, 0x3C, 0x40, 0x40, 0x00 };
            veskhost::RenderEvent e;
            e.type = veskhost::RenderEvent::Type::sysex;
            e.sample = noteStart - 1;
            e.data = juce::MemoryBlock (bytes, sizeof (bytes));
            before.push_back (e);
        }
        job.events.insert (job.events.begin(), before.begin(), before.end());
        const auto result = renderNote (job);
        EXPECT_TRUE (result.ok()) << result.error;
        return result.audio;
    };
    const auto junk = [] (size_t size) { return std::vector<std::uint8_t> (size, 0x43); };
    const auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return a.getNumSamples() == b.getNumSamples();
    };

    const auto tuned = withEvents ({}, true);
    ASSERT_GT (tuned.getNumSamples(), 0);
    ASSERT_FALSE (same (tuned, withEvents ({}, false))) << "the tuning message changes nothing";

    struct Case
    {
        const char* what;
        std::vector<std::vector<std::uint8_t>> sysex;
    };
    const Case cases[] = {
        { "20 kB of another maker's data", { junk (20000) } },
        // With its two framing bytes and six of its own, as long as a MIDI buffer can walk past.
        { "the longest message a MIDI buffer holds", { junk (65527) } },
        { "two of 60 kB, more than one block takes", { junk (60000), junk (60000) } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (same (withEvents (c.sysex, true), tuned)) << c.what;
}
