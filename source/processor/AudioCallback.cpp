/*
 * Turns each host block into sound. The parameters become patch values, pending resets are
 * settled, and then the block is rendered sample by sample, with the MIDI due at a sample handled
 * just before it. MIDI keys and screen keys share one route: to arpState while the arpeggiator is
 * on, which plays through ArpNotes, and otherwise straight to the engine and liveDisplay. A reset
 * for a new sound comes before notes are taken, so a note in the same block survives it. A
 * bypassed block runs the same loop until its fade ends.
 */
#include "processor/MidiCursor.h"
#include "processor/VeskEngineProcessor.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
constexpr float byteScale = 1.0f / 127.0f;

// A seven-bit value as 0..1 in single precision.
float unitFromByte (std::uint8_t value) noexcept
{
    // Callers pass velocity and controller bytes unchecked, so the cap holds 200, about 1.57 after
    // scaling, at 1; 64 gives about 0.504.
    return std::min ((float) value * byteScale, 1.0f);
}

float finiteOrZero (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}

// The shared bend value as the engine takes it; a NaN counts as the centre.
double engineBend (float bend) noexcept
{
    return bend == bend ? (double) juce::jlimit (-1.0f, 1.0f, bend) : 0.0;
}
} // namespace

// Plays what the arpeggiator decides. Its endNote goes to the engine directly, because the
// processor's endNote would hand the release back to the arpeggiator.
class VeskEngineProcessor::ArpNotes final : public ArpOutput
{
public:
    explicit ArpNotes (VeskEngineProcessor& owner) noexcept : processor (owner) {}

    void startNote (int note, int channel, float velocity) noexcept override
    {
        processor.startNote (note, channel, velocity);
    }

    void endNote (int note, int channel) noexcept override
    {
        const int ch = juce::jlimit (1, 16, channel);
        processor.engine.noteOff (note, ch);
        processor.liveDisplay.noteEnded (note, ch);
    }

private:
    VeskEngineProcessor& processor;
};

void VeskEngineProcessor::startNote (int note, int channel, float velocity) noexcept
{
    engine.noteOn (note, channel, (double) velocity);
    liveDisplay.noteStarted (note, channel, velocity);
}

// With the arpeggiator on, a released key only reports to arpState, which ends sounding notes
// itself through arp; engine and display stay untouched here.
void VeskEngineProcessor::endNote (int note, int channel, bool arpOn, ArpOutput& arp) noexcept
{
    if (arpOn)
    {
        arpState.noteOff (note, channel, arp);
        return;
    }
    engine.noteOff (note, channel);
    liveDisplay.noteEnded (note, channel);
}

void VeskEngineProcessor::takeUiNotes (bool arpOn, ArpOutput& arp) noexcept
{
    float velocity = 0.0f;
    const int note = editorInput.takeNoteOn (velocity);
    // The unsigned cast turns -1 into a huge number, so one comparison drops both "no note" and
    // notes outside 0..127.
    if ((unsigned) note < 128u)
    {
        if (arpOn)
            arpState.noteOn (note, velocity, 1, arp);
        else
            startNote (note, 1, velocity);
    }
    // Taken after the note-on, so a key pressed and released between two blocks starts and then
    // ends instead of hanging.
    takeUiNoteOffs (arpOn, arp);
}

void VeskEngineProcessor::takeUiNoteOffs (bool arpOn, ArpOutput& arp) noexcept
{
    editorInput.takeNoteOffs ([&] (int note) { endNote (note, 1, arpOn, arp); });
}

// While bypassed, only note-offs, the sustain pedal and controllers 120 and 123 get through, which
// is what ends held notes; everything else returns early.
void VeskEngineProcessor::handleMidiEvent (const juce::MidiMessageMetadata& event, const PatchValues& block,
                                           ArpOutput& arp, bool bypassed) noexcept
{
    const std::uint8_t* d = event.data;
    const int size = event.numBytes;
    if (size <= 0)
        return;

    const std::uint8_t status = d[0];
    if (status == 0xf0)
    {
        if (bypassed)
            return;
        // Strips the leading 0xf0 and, if present, the closing 0xf7: a message of 4 bytes leaves
        // 2. The length test keeps a lone 0xf0 from reading past its end.
        int length = size - 1;
        if (length > 0 && d[size - 1] == 0xf7)
            --length;
        handleTuningSysex (d + 1, length);
        return;
    }

    if (status < 0x80 || status > 0xef)
        return;

    const int kind = status & 0xf0;
    // Program change and channel pressure carry one data byte, the others two. The reads of d[2]
    // below rely on this check.
    if (size < (kind == 0xc0 || kind == 0xd0 ? 2 : 3))
        return;

    const int channel = (status & 0x0f) + 1;
    const bool arpOn = block.arp.arpEnabled != 0;

    // A note-on with velocity 0 fails this test and is taken as a note-off by the next branch.
    if (kind == 0x90 && d[2] > 0)
    {
        if (bypassed || d[1] > 127)
            return;
        const float velocity = unitFromByte (d[2]);
        if (arpOn)
            arpState.noteOn (d[1], velocity, channel, arp);
        else
            startNote (d[1], channel, velocity);
        return;
    }

    if (kind == 0x80 || kind == 0x90)
    {
        if (d[1] <= 127)
            endNote (d[1], channel, arpOn, arp);
        return;
    }

    if (kind == 0xb0)
    {
        const int controller = d[1];
        if (controller == 64)
        {
            const bool down = d[2] >= 64;
            engine.setSustain (down);
            arpState.sustainChanged (down, block.arp, arp);
        }
        else if (controller == 120 || controller == 123)
        {
            // The arpeggiator stops first, so that no scheduled start can sound after the engine
            // has released its voices.
            arpState.stop (true, arp);
            engine.releaseAllVoices();
            liveDisplay.clearKeys();
        }
        else if (! bypassed && controller == 1)
        {
            // The wheel is only stored here; buildPatchValues picks it up, so it is heard from the
            // next block on. Controller 74 below reaches the engine at once.
            editorInput.wheelFromMidi (unitFromByte (d[2]));
        }
        else if (! bypassed && controller == 74)
        {
            engine.slideChange (channel, (double) unitFromByte (d[2]));
        }
        return;
    }

    if (bypassed)
        return;

    // The display follows the parameter, so MPE member channels keep the on-screen wheel still.
    const bool mpeMemberChannel = readRaw (ParamIndex::mpeEnabled) > 0.5f && channel >= 2;

    if (kind == 0xa0)
    {
        const float p = unitFromByte (d[2]);
        engine.polyPressure (d[1], channel, (double) p);
        liveDisplay.showKeyPressure (d[1], p);
    }
    else if (kind == 0xd0)
    {
        const float p = unitFromByte (d[1]);
        engine.channelPressureChange (channel, (double) p);
        liveDisplay.showChannelPressure (channel, p, mpeMemberChannel);
    }
    else if (kind == 0xe0)
    {
        // The low seven bits come first. The centre 8192 gives 0, the lowest value 0 gives -1, and
        // 16383 gives 8191 / 8192, just under 1.
        const int value = d[1] | (d[2] << 7);
        const float bend = juce::jlimit (-1.0f, 1.0f, (float) (value - 8192) / 8192.0f);
        if (! mpeMemberChannel)
            editorInput.bendFromMidi (bend);
        engine.pitchWheel (channel, (double) bend);
    }
}

void VeskEngineProcessor::resetBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    arpState.clear();
    engine.reset();
    editorInput.dropNotes();
    liveDisplay.clearKeys();
    buffer.clear();
    liveDisplay.showPeaks (0.0f, 0.0f);
}

// Screen notes that wait are kept here, unlike in resetBlock, so that they play on the new sound.
void VeskEngineProcessor::resetForNewSoundAtBlockStart() noexcept
{
    arpState.clear();
    engine.reset();
    liveDisplay.clearKeys();
}

void VeskEngineProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    const PatchValues block = buildPatchValues();
    engine.applyPatch (block);
    // Kept in a local because the bend is given to the engine again after each reset below.
    const double bend = engineBend (editorInput.bend());
    engine.setPitchBend (bend);
    // This call also clears the bypass flag, so it has to run before the early return for a panic.
    const bool bypassEnded = bypassFade.beginPlayingBlock();

    const auto reset = program.takeResetRequest();
    if ((reset & ProgramSelection::resetForPanic) != 0)
    {
        engineResetPending = false;
        resetBlock (buffer);
        return;
    }
    // A host that starts a clip with a program change and a note sends both in one block. A bypass
    // ends on a clean engine in the same way, so that nothing held while it lasted resumes.
    if ((reset & ProgramSelection::resetForNewSound) != 0 || bypassEnded)
    {
        engineResetPending = false;
        resetForNewSoundAtBlockStart();
        engine.setPitchBend (bend);
    }

    // One bad sample must not poison the rings for good.
    if (engineResetPending)
    {
        // Only the engine restarts; arpState keeps its chord and clock, so a running pattern
        // carries on.
        engineResetPending = false;
        engine.reset();
        engine.setPitchBend (bend);
    }

    // Host automation of the tuning takes effect in the block that carries it.
    engine.chooseTuning (readTuningChoice());

    ArpNotes arp (*this);
    // Must come before any note is taken, since arpState.noteOn and noteOff follow the latch
    // switch as this call last saw it.
    const double tempo = arpState.beginBlock (block.arp, getPlayHead(), arp);
    takeUiNotes (block.arp.arpEnabled != 0, arp);

    renderFrames (buffer, midi, block, arp, tempo, false);
}

void VeskEngineProcessor::renderFrames (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                        const PatchValues& block, ArpOutput& arp, double tempo, bool bypassed) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    float* const outLeft = numOut > 0 ? buffer.getWritePointer (0) : nullptr;
    float* outRight = numOut > 1 ? buffer.getWritePointer (1) : nullptr;
    // If both channels share one buffer, writing the right side would overwrite the left, so only
    // the left is written.
    if (outRight == outLeft)
        outRight = nullptr;
    const float* const inLeft = numIn > 0 ? buffer.getReadPointer (0) : nullptr;
    const float* const inRight = numIn > 1 ? buffer.getReadPointer (1) : inLeft;

    const ArpSettings& arpSettings = block.arp;
    // Under a bypass the arpeggiator's clock stands still, so no new step starts during the fade.
    const bool arpOn = ! bypassed && arpSettings.arpEnabled != 0;
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    MidiCursor cursor (midi, numSamples);
    const auto handle = [&] (const juce::MidiMessageMetadata& event) { handleMidiEvent (event, block, arp, bypassed); };

    int i = 0;
    while (i < numSamples)
    {
        // Events come before the arpeggiator and the engine, so an event at sample i already
        // shapes sample i.
        cursor.dispatchDue (i, handle);

        if (arpOn)
        {
            arpState.processSample (arpSettings, tempo, arp);
            engine.showLaneStep (arpState.laneStep);
        }
        else
        {
            engine.showLaneStep (-1);
        }

        // Read before anything is written at i: inputs and outputs share the channels.
        const float inL = inLeft != nullptr ? finiteOrZero (inLeft[i]) : 0.0f;
        const float inR = inRight != nullptr ? finiteOrZero (inRight[i]) : 0.0f;

        float frameLeft = 0.0f;
        float frameRight = 0.0f;
        engine.renderFrame (&frameLeft, &frameRight, inL, inR);

        if (! std::isfinite (frameLeft) || ! std::isfinite (frameRight))
        {
            frameLeft = finiteOrZero (frameLeft);
            frameRight = finiteOrZero (frameRight);
            // The output is repaired at once, but the engine reset waits for the start of the next
            // playing block.
            engineResetPending = true;
        }

        if (bypassFade.running())
        {
            // The bypassed output holds the input on the input channels only.
            const double g = bypassFade.next();
            // With g = 0.25, an engine sample of 0.8 and an input of 0.4 mix to 0.2 + 0.3 = 0.5. A
            // mono input feeds both engine inputs, yet the right bypassed output stays silent.
            frameLeft = (float) (g * frameLeft + (1.0 - g) * (double) inL);
            frameRight = (float) (g * frameRight + (1.0 - g) * (numIn > 1 ? (double) inR : 0.0));
        }

        peakLeft = std::max (peakLeft, std::abs (frameLeft));
        peakRight = std::max (peakRight, std::abs (frameRight));

        if (outLeft != nullptr)
            outLeft[i] = frameLeft;
        if (outRight != nullptr)
            outRight[i] = frameRight;
        ++i;

        // Once faded out, a bypassed engine renders nothing more.
        if (bypassed && ! bypassFade.running())
            break;
    }

    if (i < numSamples)
    {
        // Rendering stopped early, so the remaining events are handled now; a release among them
        // would otherwise be lost.
        cursor.dispatchDue (numSamples - 1, handle);
        // Input channels already hold the host's input from i on, which is the bypassed output.
        // With one input and two outputs, only channel 1 is cleared.
        for (int ch = numIn; ch < numOut; ++ch)
            buffer.clear (ch, i, numSamples - i);
    }

    liveDisplay.showPeaks (peakLeft, peakRight);
    // The engine renders two channels; further ones would still carry whatever the host left in
    // them.
    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);
}

void VeskEngineProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumSamples() > 0)
    {
        // Releases still reach the engine and the arpeggiator, so that no note hangs.
        const PatchValues block = buildPatchValues();
        engine.applyPatch (block);
        ArpNotes arp (*this);
        // Has to precede running(), which with the full engine share reports a fade only once the
        // bypass flag is set.
        bypassFade.beginBypassedBlock();

        // A key pressed now would only sound after the bypass, when its release is long gone.
        editorInput.dropNoteOn();
        takeUiNoteOffs (block.arp.arpEnabled != 0, arp);

        // The sound fades out under the bypass; from then on the engine rests until it ends.
        if (bypassFade.running())
        {
            engine.setPitchBend (engineBend (editorInput.bend()));
            // The tempo of 0 is never read, because a bypassed block does not run the arpeggiator.
            renderFrames (buffer, midi, block, arp, 0.0, true);
            return;
        }

        // With the fade over nothing is rendered, so event positions no longer matter and all are
        // handled in one go.
        for (const auto event : midi)
            handleMidiEvent (event, block, arp, true);
    }

    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

} // namespace vesk
