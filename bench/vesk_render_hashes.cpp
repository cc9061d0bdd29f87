// Output hashes of fixed renders through the processor: every factory preset played with a few
// notes and some expression. A change that must keep the sound prints the same lines before and
// after. Usage: vesk_render_hashes [first-preset] [last-preset]

#include "OutputHash.h"

#include "presets/FactoryPresets.h"
#include "processor/VeskEngineProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// The last note-off falls in block 175, which leaves 60 blocks, or 60 * 512 / 48000 = 0.64 s, for
// its release to reach the hash.
constexpr int blocks = 235; // about 2.5 s

// What the score sends at the start of one block: notes, a bend, pressure, a slide and the mod wheel.
void scoreFor (int block, juce::MidiBuffer& midi)
{
    // Offsets count samples from the start of the block and must stay below blockSize. The largest
    // is 300, in block 28, which puts that note-on at 28 * 512 + 300 = 14636 samples, about 0.3 s
    // in.
    const auto at = [&] (int sample, const juce::MidiMessage& m) { midi.addEvent (m, sample); };
    switch (block)
    {
        case 0: at (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)); break;
        case 14: at (100, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80)); break;
        case 28: at (300, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 120)); break;
        case 40:
            at (0, juce::MidiMessage::noteOff (1, 60));
            // 8192 is the wheel's centre, so 10000 bends upwards while 67 and 72 are still held;
            // block 70 centres it after their note-offs. The score never sets the pressure or the
            // two controllers back.
            at (10, juce::MidiMessage::pitchWheel (1, 10000));
            break;
        case 56:
            at (0, juce::MidiMessage::channelPressureChange (1, 90));
            at (5, juce::MidiMessage::controllerEvent (1, 74, 70));
            break;
        case 70:
            at (0, juce::MidiMessage::noteOff (1, 67));
            at (0, juce::MidiMessage::noteOff (1, 72));
            at (200, juce::MidiMessage::pitchWheel (1, 8192));
            break;
        case 94:
            at (0, juce::MidiMessage::controllerEvent (1, 1, 100));
            at (50, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110));
            at (60, juce::MidiMessage::noteOn (1, 55, (juce::uint8) 70));
            break;
        case 150:
            at (0, juce::MidiMessage::noteOff (1, 48));
            at (0, juce::MidiMessage::noteOff (1, 55));
            break;
        case 160: at (0, juce::MidiMessage::noteOn (1, 84, (juce::uint8) 127)); break;
        case 175: at (0, juce::MidiMessage::noteOff (1, 84)); break;
        default: break;
    }
}

OutputHash renderPreset (int index)
{
    // A new processor for each preset, so that no tail or held voice of one render runs into the
    // next.
    auto processor = std::make_unique<vesk::VeskEngineProcessor>();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    processor->applyFactoryPreset (index);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    OutputHash hash;
    for (int b = 0; b < blocks; ++b)
    {
        // The block is processed in place, so the buffer still holds the previous output here;
        // left uncleared, it would go back in as input, and the old events would be played again.
        buffer.clear();
        midi.clear();
        scoreFor (b, midi);
        processor->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                hash.add (buffer.getSample (ch, i));
    }
    processor->releaseResources();
    return hash;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    // atoi gives 0 for text that is not a number. Both ends are inclusive and kept within the
    // bank; a first above last, such as 5 3, prints nothing.
    const int first = argc > 1 ? std::max (0, std::atoi (argv[1])) : 0;
    const int last = argc > 2 ? std::min (vesk::numFactoryPresets - 1, std::atoi (argv[2])) : vesk::numFactoryPresets - 1;

    const auto* bank = vesk::getFactoryPresets();
    for (int i = first; i <= last; ++i)
        std::printf ("preset %2d  %s  %s\n", i, renderPreset (i).text(), bank[i].name);
    return 0;
}
