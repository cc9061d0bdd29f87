/*
 * Stress run that plays two seconds of random MIDI, plus an input sine, for each listed mix of
 * sample rate, block size and MPE setting, and checks that the output stays finite and within full
 * scale. One host serves all cases. One generator with a fixed seed runs on from case to case, so
 * runs repeat, but adding, removing or reordering a case or a random draw changes the events of
 * everything after it.
 */
#include "HostSession.h"

#include <gtest/gtest.h>

namespace
{
using veskhost::RenderEvent;

// Random playing over every kind of message the instrument reads, on all 16 channels.
std::vector<RenderEvent> randomMidi (juce::Random& random, juce::int64 numSamples, double sampleRate)
{
    std::vector<RenderEvent> events;
    // About 60 events per second of audio, so 120 for a two-second job at any rate.
    const int count = (int) (numSamples / sampleRate * 60.0);
    for (int i = 0; i < count; ++i)
    {
        RenderEvent e;
        e.sample = random.nextInt64() % numSamples;
        // The remainder keeps the sign of the random number: -7 % 5 is -2, which becomes 2. Its
        // size is below numSamples, so negating it cannot overflow.
        if (e.sample < 0)
            e.sample = -e.sample;
        e.channel = 1 + random.nextInt (16);
        // Four draws in ten give a note with a length; pitch bend, channel pressure, poly
        // pressure, controller, tuning and a bare note-on get one each.
        switch (random.nextInt (10))
        {
            case 0: case 1: case 2: case 3:
                e.type = RenderEvent::Type::note;
                e.number = 24 + random.nextInt (96);
                e.value = 1 + random.nextInt (127);
                // Under one second, possibly 0, and free to run past the end of the job.
                e.length = random.nextInt ((int) sampleRate);
                break;
            case 4:
                e.type = RenderEvent::Type::pitchBend;
                e.value = random.nextInt (16384);
                break;
            case 5:
                e.type = RenderEvent::Type::channelPressure;
                e.value = random.nextInt (128);
                break;
            case 6:
                e.type = RenderEvent::Type::polyPressure;
                e.number = 24 + random.nextInt (96);
                e.value = random.nextInt (128);
                break;
            case 7:
            {
                // 64 is listed twice, so a third of the controller events move the sustain pedal;
                // 120 and 123 are all sound off and all notes off.
                static const int controllers[] = { 1, 74, 64, 64, 120, 123 };
                e.type = RenderEvent::Type::controller;
                e.number = controllers[random.nextInt (6)];
                e.value = random.nextInt (128);
                break;
            }
            case 8:
            {
                // Single-note tuning change of a random key.
                const juce::uint8 bytes[] = { 0xf0, 0x7f, 0x00, 0x08, 0x02, 0x00, 0x01,
                                              (juce::uint8) random.nextInt (128), (juce::uint8) random.nextInt (128),
                                              (juce::uint8) random.nextInt (128), (juce::uint8) random.nextInt (128),
                                              0xf7 };
                // The four random bytes are the key and its new pitch; each stays below 128, as
                // data bytes inside a SysEx must.
                e.type = RenderEvent::Type::sysex;
                e.data = juce::MemoryBlock (bytes, sizeof (bytes));
                break;
            }
            default:
                e.type = RenderEvent::Type::noteOn;
                e.number = 24 + random.nextInt (96);
                e.value = 1 + random.nextInt (127);
                break;
        }
        events.push_back (std::move (e));
    }
    // Events stay in the order drawn, not sorted by sample.
    return events;
}

// mpe is an int because it is written out as the parameter text, 0 or 1.
struct RenderCase
{
    double sampleRate;
    int blockSize;
    int mpe;
};
} // namespace

TEST (LongRenders, RandomPlayingAtEveryRateAndBlockSizeStaysFinite)
{
    const RenderCase cases[] = {
        { 44100.0, 1, 1 },    { 44100.0, 333, 0 },  { 44100.0, 4096, 1 }, { 48000.0, 2, 0 },
        { 48000.0, 64, 1 },   { 48000.0, 4096, 0 }, { 96000.0, 1, 0 },    { 96000.0, 1000, 1 },
        { 96000.0, 4096, 1 },
    };

    veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));
    juce::Random random (20240517);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, block " + juce::String (c.blockSize));
        veskhost::RenderJob job;
        job.sampleRate = c.sampleRate;
        job.blockSize = c.blockSize;
        job.numSamples = (juce::int64) (2.0 * c.sampleRate);
        job.events = randomMidi (random, job.numSamples, c.sampleRate);
        job.inputSineHz = 220.0;
        job.inputSineLevel = 0.3;
        job.parameters = { { "mpeEnabled", juce::String (c.mpe) }, { "extAudioDrive", "0.4" },
                            { "stringMix", "0.5" }, { "spaceMix", "0.4" }, { "delayMix", "0.3" },
                            { "grainFeedback", "0.3" }, { "humanHallTone", "0.5" } };

        const auto result = host.render (job);
        // A failed render ends the whole test, while a bad sample or peak is reported and the next
        // case still runs.
        ASSERT_TRUE (result.ok()) << result.error;
        EXPECT_EQ (result.nonFinite, 0);
        EXPECT_LE (result.peak, 1.0f);
    }
}
