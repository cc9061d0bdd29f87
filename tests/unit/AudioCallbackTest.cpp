/*
 * Runs the processor's audio callback on hand-built MIDI and checks what reaches the engine
 * voices, the display state and the output buffer. Tests set parameters, stage voices with
 * sound(), then call process(), which packs the events into a MidiBuffer and runs one normal or
 * bypassed block. Engine state persists between blocks of one Processor, so the order of the
 * process() calls matters, and probe() gives access to engine fields for seeding and checking. The
 * allocation tests build their MidiBuffer first and call processBlock directly, since process()
 * itself uses the heap.
 */
#include "AllocationCounter.h"
#include "EngineProbe.h"

#include "processor/MidiCursor.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using vesk::VeskEngineProcessor;

namespace
{
// Holds raw bytes with no validation, so a test can also send a truncated message or a long
// system-exclusive one. The sample may lie past the block end, as in the test that posts an event
// at 5000 for 16 samples.
struct Event
{
    std::vector<juce::uint8> bytes;
    int sample = 0;
};

class Processor
{
public:
    Processor() : p (std::make_unique<VeskEngineProcessor>()) {}

    VeskEngineProcessor& operator*() { return *p; }
    VeskEngineProcessor* operator->() { return p.get(); }

    // Takes the value in the parameter's own units and normalises it, because
    // setValueNotifyingHost expects 0 to 1. A failed ASSERT_NE returns from this helper only, so
    // the calling test carries on with the parameter unset.
    void setParameter (const char* id, float plainValue)
    {
        auto* param = p->getParameterState().getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    // Reads the plain, unnormalised value. There is no null check here, so the id must exist.
    float parameter (const char* id) { return p->getParameterState().getRawParameterValue (id)->load(); }

    // Makes voice v sound note on channel, as a strike would leave it.
    vesk::ModalVoice& sound (int v, int note, int channel, bool held = true)
    {
        // Only these fields are written: no note-on passes through the callback, so the note
        // counter and the keyboard display stay as they were. The returned reference points into
        // the engine, which lets tests watch the same voice over several blocks.
        auto& voice = probe (p->getEngine()).voices[v];
        voice.active = 1;
        voice.held = held ? 1 : 0;
        voice.released = held ? 0 : 1;
        voice.note = note;
        voice.channel = channel;
        return voice;
    }

    // Uses a silent stereo buffer and discards the output, for tests that look only at state.
    void process (const std::vector<Event>& events, int numSamples = 16, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        process (buffer, events, bypassed);
    }

    // Processes the caller's buffer in place: its contents are the host input going in and the
    // result coming out.
    void process (juce::AudioBuffer<float>& buffer, const std::vector<Event>& events, bool bypassed = false)
    {
        // MidiBuffer sorts by sample position and keeps insertion order among events at the same
        // sample, so the list order decides ties.
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
        if (bypassed)
            p->processBlockBypassed (buffer, midi);
        else
            p->processBlock (buffer, midi);
    }

private:
    // Declared before p because members are built in declaration order and destroyed in reverse:
    // JUCE is initialised before the processor exists and shut down after it is gone.
    juce::ScopedJuceInitialiser_GUI init;
    std::unique_ptr<VeskEngineProcessor> p;
};

// Channels are 1-based here and 0-based in the status byte, so channel 4 gives 0x93.
Event noteOn (int channel, int note, int velocity, int sample = 0)
{
    return { { (juce::uint8) (0x90 + channel - 1), (juce::uint8) note, (juce::uint8) velocity }, sample };
}

Event noteOff (int channel, int note, int sample = 0)
{
    return { { (juce::uint8) (0x80 + channel - 1), (juce::uint8) note, 0 }, sample };
}

Event controller (int channel, int number, int value, int sample = 0)
{
    return { { (juce::uint8) (0xb0 + channel - 1), (juce::uint8) number, (juce::uint8) value }, sample };
}

// The 14-bit wheel is centred on 8192, so its top value 16383 gives (16383 - 8192) / 8192, just
// short of 1. The bottom value 0 gives exactly -1.
const double fullBend = 8191.0 / 8192.0;
} // namespace

// ---------------------------------------------------------------------------------------------

TEST (MidiCursor, EachEventIsDueAtItsOwnSampleAndNoneIsLost)
{
    // Covers a negative position, a tie at 5, the last sample 15, the first position past the end,
    // and one far past it. For 16 samples the expected times are these positions clamped to 0..15.
    const int positions[] = { -3, 0, 5, 5, 15, 16, 40 };
    const int expected[] = { 0, 0, 5, 5, 15, 15, 15 };

    juce::MidiBuffer midi;
    // Controller numbers 20 to 26 record the insertion order, so a lost, repeated or swapped event
    // shows up below.
    for (int i = 0; i < 7; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + i, 0), positions[i]);

    std::vector<std::pair<int, int>> seen; // (sample, controller)
    vesk::MidiCursor cursor (midi, 16);
    // The cursor is asked once per sample in rising order, the way a render loop would consume it.
    for (int sample = 0; sample < 16; ++sample)
        cursor.dispatchDue (sample, [&] (const juce::MidiMessageMetadata& m) { seen.emplace_back (sample, m.data[1]); });

    ASSERT_EQ (seen.size(), 7u);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (seen[(size_t) i].second, 20 + i) << "buffer order";
        EXPECT_EQ (seen[(size_t) i].first, expected[i]) << "event at " << positions[i];
    }
}

TEST (MidiCursor, OneSampleBlockTakesEverything)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 3000);
    int count = 0;
    // With one sample, index 0 is both the first and the last, so the event at 3000 has to be
    // delivered there too.
    vesk::MidiCursor cursor (midi, 1);
    cursor.dispatchDue (0, [&] (const juce::MidiMessageMetadata&) { ++count; });
    EXPECT_EQ (count, 2);
}

// ---------------------------------------------------------------------------------------------

namespace
{
// One row of the table: the MPE setting, one raw message, and the checks to run after the block
// that carried it.
struct DispatchCase
{
    const char* name;
    bool mpe;
    std::vector<juce::uint8> message;
    std::function<void (VeskEngineProcessor&)> check;
};
} // namespace

// Voices before each message: 0 holds 60 on channel 2, 1 holds 60 on channel 3, 2 rings 64 on
// channel 2 after its release, 3 is idle.
TEST (AudioCallbackDispatch, MessagesWriteTheirEngineAndVoiceFields)
{
    // The low nibble of the status byte is the channel minus one: 0x82 addresses channel 3 and so
    // voice 1, while 0x91 addresses channel 2 and so voices 0 and 2.
    const DispatchCase cases[] = {
        { "note-off matches the channel in MPE mode", true, { 0x82, 60, 0 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).held, 1);
             EXPECT_EQ (p.getEngine().voice (1).held, 0);
             EXPECT_EQ (p.getEngine().voice (1).released, 1);
         } },
        { "note-off outside MPE mode releases every channel", false, { 0x82, 60, 0 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).released, 1);
             EXPECT_EQ (p.getEngine().voice (1).released, 1);
         } },
        { "note-on with velocity 0 is a note-off", true, { 0x91, 60, 0 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).held, 0);
             EXPECT_EQ (p.getEngine().voice (1).held, 1);
             // Voices staged by sound() are not counted, so any count here would mean the message
             // had started a note.
             EXPECT_EQ (p.getNoteActivity().counter, 0);
         } },
        { "poly pressure in MPE mode", true, { 0xa1, 60, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).expression.pressureTarget, 1.0);
             // Voice 1 plays the same note on channel 3, so it shows that the channel is matched
             // as well as the note.
             EXPECT_EQ (p.getEngine().voice (1).expression.pressureTarget, 0.0);
             EXPECT_EQ (probe (p.getEngine()).expressionActive, 1);
             EXPECT_EQ (p.getKeyPressure (60), 1.0f);
         } },
        { "poly pressure outside MPE mode", false, { 0xa1, 60, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).expression.pressureTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (1).expression.pressureTarget, 1.0);
         } },
        { "channel pressure on a member channel", true, { 0xd1, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEngine().voice (0).expression.pressureTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (2).expression.pressureTarget, 1.0); // still ringing on that channel
             EXPECT_EQ (p.getEngine().voice (1).expression.pressureTarget, 0.0);
             EXPECT_EQ (probe (p.getEngine()).channelPressure, 0.0);
         } },
        { "channel pressure on the master channel", true, { 0xd0, 64 }, [] (VeskEngineProcessor& p) {
             // Computed in float and then widened, because the comparisons are exact: 64 / 127
             // worked out in double would differ in the low bits.
             const double v = (double) (64.0f * (1.0f / 127.0f));
             EXPECT_EQ (probe (p.getEngine()).channelPressure, v);
             EXPECT_EQ (p.getEngine().voice (0).expression.pressureTarget, v);
             EXPECT_EQ (p.getEngine().voice (1).expression.pressureTarget, v);
             EXPECT_EQ (p.getEngine().voice (2).expression.pressureTarget, 0.0); // released: keeps its last pressure
             EXPECT_EQ (probe (p.getEngine()).expressionActive, 1);
         } },
        { "channel pressure outside MPE mode reaches held voices", false, { 0xd1, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (probe (p.getEngine()).channelPressure, 1.0);
             EXPECT_EQ (p.getEngine().voice (1).expression.pressureTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (2).expression.pressureTarget, 0.0);
         } },
        { "pitch wheel on a member channel", true, { 0xe1, 0x7f, 0x7f }, [] (VeskEngineProcessor& p) {
             // Per-channel arrays are indexed from 0, so channel 2 is slot 1. Member bend is
             // stored scaled by 48, here 47.994140625, whereas the master bend below stays within
             // -1 to 1.
             EXPECT_DOUBLE_EQ (probe (p.getEngine()).channelBend[1], 48.0 * fullBend);
             EXPECT_DOUBLE_EQ (p.getEngine().voice (0).expression.bendTarget, 48.0 * fullBend);
             EXPECT_DOUBLE_EQ (p.getEngine().voice (2).expression.bendTarget, 48.0 * fullBend);
             EXPECT_EQ (p.getEngine().voice (1).expression.bendTarget, 0.0);
             EXPECT_EQ (probe (p.getEngine()).pitchBend, 0.0);
             EXPECT_EQ (p.getPitchBendDisplay(), 0.0f);
         } },
        { "pitch wheel on the master channel", true, { 0xe0, 0x7f, 0x7f }, [] (VeskEngineProcessor& p) {
             EXPECT_DOUBLE_EQ (probe (p.getEngine()).pitchBend, fullBend);
             EXPECT_DOUBLE_EQ (p.getPitchBendDisplay(), fullBend);
             EXPECT_EQ (probe (p.getEngine()).channelBend[0], 0.0);
             EXPECT_EQ (p.getEngine().voice (0).expression.bendTarget, 0.0);
         } },
        { "pitch wheel outside MPE mode", false, { 0xe1, 0x00, 0x00 }, [] (VeskEngineProcessor& p) {
             // Both data bytes are 0, the lowest wheel position, so the result is exactly -1 and
             // can be compared without tolerance.
             EXPECT_EQ (probe (p.getEngine()).pitchBend, -1.0);
             EXPECT_EQ (p.getPitchBendDisplay(), -1.0f);
             EXPECT_EQ (probe (p.getEngine()).channelBend[1], 0.0);
         } },
        { "slide on a member channel", true, { 0xb1, 74, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (probe (p.getEngine()).channelSlide[1], 1.0);
             EXPECT_EQ (p.getEngine().voice (0).expression.slideTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (2).expression.slideTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (1).expression.slideTarget, 0.0);
         } },
        { "slide outside MPE mode reaches held voices", false, { 0xb1, 74, 127 }, [] (VeskEngineProcessor& p) {
             // Outside MPE mode the slide goes straight to the held voices and the per-channel
             // slot stays untouched. Voice 2 is already released and keeps its old target.
             EXPECT_EQ (probe (p.getEngine()).channelSlide[1], 0.0);
             EXPECT_EQ (p.getEngine().voice (0).expression.slideTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (1).expression.slideTarget, 1.0);
             EXPECT_EQ (p.getEngine().voice (2).expression.slideTarget, 0.0);
         } },
        { "mod wheel", true, { 0xb5, 1, 127 }, [] (VeskEngineProcessor& p) {
             EXPECT_EQ (p.getEditorInput().heldWheel(), 1.0f);
             // The one controller message has to feed three readers: the held wheel value, the
             // pending value that is taken here, and the display.
             EXPECT_EQ (p.takePendingModWheelCc(), 1.0f);
             EXPECT_EQ (p.getModWheelDisplay(), 1.0f);
         } },
        { "all notes off", true, { 0xb4, 123, 0 }, [] (VeskEngineProcessor& p) {
             // The message arrives on channel 5, where no voice was staged, so the release has to
             // ignore the channel. Idle voice 3 is marked released as well.
             for (int v = 0; v < 4; ++v)
             {
                 EXPECT_EQ (p.getEngine().voice (v).held, 0) << v;
                 EXPECT_EQ (p.getEngine().voice (v).released, 1) << v;
             }
             EXPECT_EQ (p.getLiveDisplay().channelNote (2), -1);
         } },
        { "all sound off releases rather than cuts", false, { 0xb0, 120, 0 }, [] (VeskEngineProcessor& p) {
             // The voice must stay active so that its tail can ring out; only the release flag
             // changes.
             EXPECT_EQ (p.getEngine().voice (0).active, 1);
             EXPECT_EQ (p.getEngine().voice (0).released, 1);
         } },
        { "a truncated message is ignored", false, { 0xe0, 0x7f }, [] (VeskEngineProcessor& p) {
             // A pitch wheel message needs two data bytes and this one has a single byte, so the
             // bend must keep its initial 0.
             EXPECT_EQ (probe (p.getEngine()).pitchBend, 0.0);
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each row keeps bends, pressures and pedal state from leaking into
        // the next one.
        Processor p;
        p.setParameter ("mpeEnabled", c.mpe ? 1.0f : 0.0f);
        p.sound (0, 60, 2);
        p.sound (1, 60, 3);
        p.sound (2, 64, 2, false);
        // Staged voices do not touch the display, so the channel's note is set by hand; otherwise
        // the check after all-notes-off would have nothing to clear.
        p->getLiveDisplay().showChannelNote (2, 60);
        p.process ({ { c.message, 3 } });
        c.check (*p);

        // Voice 3 was never started. The sum of its three targets must remain 0 even for messages
        // that go to every held voice.
        const auto& idle = p->getEngine().voice (3);
        EXPECT_EQ (idle.expression.pressureTarget + idle.expression.bendTarget + idle.expression.slideTarget, 0.0);
    }
}

TEST (AudioCallbackDispatch, NoteOnAndOffAtOneSampleStartAndEndTheNoteInOrder)
{
    Processor p;
    // Both events share sample 9, so only their order separates them. Handled the other way round,
    // the note-off would find nothing and key 62 would stay lit.
    p.process ({ noteOn (1, 62, 127, 9), noteOff (1, 62, 9) });
    EXPECT_EQ (p->getNoteActivity().counter, 1);
    EXPECT_EQ (p->getNoteActivity().velocity, 1.0f);
    EXPECT_EQ (p->getKeyVelocity (62), 0.0f);
    EXPECT_EQ (p->getLiveDisplay().channelNote (1), -1);
}

TEST (AudioCallbackDispatch, NoteStartUpdatesTheKeyboardDisplay)
{
    Processor p;
    // Leaves a stale pressure on the key, which the note-on has to clear.
    p->getLiveDisplay().showKeyPressure (61, 0.5f);
    p.process ({ noteOn (4, 61, 100, 2) });
    EXPECT_EQ (p->getLiveDisplay().channelNote (4), 61);
    // Written as the product with 1 / 127 in float, since a direct division by 127 can round
    // differently and the comparison is exact.
    EXPECT_EQ (p->getKeyVelocity (61), 100.0f * (1.0f / 127.0f));
    EXPECT_EQ (p->getKeyPressure (61), 0.0f);
    EXPECT_EQ (p->getNoteActivity().counter, 1);

    p.process ({ { { 0xd3, 127 }, 0 } }); // channel pressure on that member channel
    // Channel pressure carries no note number, so the key can only be found through the note shown
    // on channel 4.
    EXPECT_EQ (p->getKeyPressure (61), 1.0f);
}

TEST (AudioCallbackDispatch, EventsAtOrPastTheBlockEndStillArrive)
{
    Processor p;
    p.setParameter ("mpeEnabled", 0.0f);
    p.sound (5, 70, 1);
    p.sound (6, 71, 1);
    // Position 16 is one past the last index of a 16-sample block. Dropping either event would
    // leave its voice sounding after the key is up.
    p.process ({ noteOff (1, 70, 16), noteOff (1, 71, 5000) }, 16);
    EXPECT_EQ (p->getEngine().voice (5).released, 1);
    EXPECT_EQ (p->getEngine().voice (6).released, 1);
}

TEST (AudioCallbackDispatch, SustainDefersReleasesUntilThePedalLifts)
{
    Processor p;
    p.setParameter ("mpeEnabled", 0.0f);
    auto& voice = p.sound (0, 60, 1);

    // The pedal goes down one sample before the key comes up, so the release is parked: the voice
    // stays held and its slot in releaseDeferred is set.
    p.process ({ controller (1, 64, 127, 0), noteOff (1, 60, 1) });
    EXPECT_EQ (probe (p->getEngine()).sustainDown, 1);
    EXPECT_EQ (voice.held, 1);
    EXPECT_EQ (probe (p->getEngine()).releaseDeferred[0], 1);
    EXPECT_EQ (p->getKeyVelocity (60), 0.0f); // the key itself is up

    // Lifting the pedal carries out the parked release and clears the flag, so a later pedal
    // stroke cannot release the voice again.
    p.process ({ controller (1, 64, 0, 4) });
    EXPECT_EQ (probe (p->getEngine()).sustainDown, 0);
    EXPECT_EQ (voice.held, 0);
    EXPECT_EQ (voice.released, 1);
    EXPECT_EQ (probe (p->getEngine()).releaseDeferred[0], 0);

    // A second pedal-up leaves the voices alone.
    auto& other = p.sound (1, 62, 1);
    // Plants a deferred flag while the pedal is already up. Value 10 also counts as up, so there
    // is no down-to-up change and neither the flag nor the voice may move.
    probe (p->getEngine()).releaseDeferred[1] = 1;
    p.process ({ controller (1, 64, 10, 0) });
    EXPECT_EQ (other.held, 1);
    EXPECT_EQ (probe (p->getEngine()).releaseDeferred[1], 1);
}

TEST (AudioCallbackDispatch, PanicGivesOneSilentBlockThatDropsItsEventsAndTheEditorNotes)
{
    Processor p;
    // The lines up to panic() seed everything the silent block must clear: a sounding voice, the
    // key and channel display, an output peak, and an editor note-on and note-off.
    p->prepareToPlay (48000.0, 64);
    p.setParameter ("modalFreeze", 1.0f);
    p.sound (2, 60, 1);
    p->getLiveDisplay().showKeyVelocity (60, 0.7f);
    p->getLiveDisplay().showChannelNote (1, 60);
    p->getLiveDisplay().showPeaks (0.5f, 0.0f);
    p->pushUiNoteOn (64, 0.9f);
    p->pushUiNoteOff (60);
    p->panic();

    // The freeze parameter is switched off by panic() itself, before any block runs.
    EXPECT_EQ (p.parameter ("modalFreeze"), 0.0f);

    // Hosts may call with zero samples. Using up the request there would lose it before a block
    // could output the silence.
    juce::AudioBuffer<float> empty (2, 0);
    p.process (empty, {});
    EXPECT_TRUE (p->getProgramSelection().pendingReset()); // an empty block leaves the request pending

    // Filled with 1.0 so that a magnitude of 0 proves the block was overwritten with silence
    // rather than left alone.
    juce::AudioBuffer<float> buffer (2, 32);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 32);
    p.process (buffer, { noteOn (1, 67, 100, 0) });

    EXPECT_FALSE (p->getProgramSelection().pendingReset());
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);
    EXPECT_EQ (p->getOutputPeak (0), 0.0f);
    EXPECT_EQ (p->getNoteActivity().counter, 0);
    EXPECT_EQ (p->getEditorInput().pendingNoteOn(), -1);
    EXPECT_FALSE (p->getEditorInput().noteOffsPending());
    EXPECT_EQ (p->getKeyVelocity (60), 0.0f);
    EXPECT_EQ (p->getLiveDisplay().channelNote (1), -1);
    EXPECT_EQ (p->getEngine().voice (2).active, 0);

    // A second, ordinary block shows that note 67 and the editor's note 64 were discarded and not
    // merely postponed.
    p.process ({});
    EXPECT_EQ (p->getNoteActivity().counter, 0); // the dropped editor note stays dropped
}

// A new sound clears what rang at the start of its block and then plays the block; a PANIC taken
// in the same block wins.
TEST (AudioCallbackDispatch, ANewSoundResetsAtItsBlockStartAndPlaysTheBlockUnlessPanicIsPending)
{
    // Both passes post the same events and the same new-sound request; the second adds panic(),
    // which turns the expected result into silence.
    for (const bool panicToo : { false, true })
    {
        SCOPED_TRACE (panicToo ? "with PANIC" : "new sound alone");
        Processor p;
        p->prepareToPlay (48000.0, 64);
        p.sound (2, 55, 1);
        p->getLiveDisplay().showKeyVelocity (55, 0.7f);
        // Seeded as down, so the check below shows that the reset clears the pedal too.
        probe (p->getEngine()).sustainDown = 1;
        p->pushUiNoteOn (64, 0.9f);
        p->getProgramSelection().requestReset (vesk::ProgramSelection::resetForNewSound);
        if (panicToo)
            p->panic();

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        // One note starts on the first sample and one on the last, 63, so both ends of the block
        // are covered. The note-off for 55 comes after the reset and has nothing left to release.
        p.process (buffer, { noteOn (1, 60, 100, 0), noteOn (1, 62, 100, 63), noteOff (1, 55, 10) });

        EXPECT_EQ (p->getProgramSelection().pendingReset(), 0);
        EXPECT_EQ (probe (p->getEngine()).sustainDown, 0);
        EXPECT_EQ (p->getKeyVelocity (55), 0.0f);
        // Searches every voice by note, because the test does not assume which slot the engine
        // picks for a new note.
        const auto sounds = [&p] (int note) {
            for (const auto& voice : probe (p->getEngine()).voices)
                if (voice.active != 0 && voice.note == note)
                    return true;
            return false;
        };
        EXPECT_FALSE (sounds (55)) << "what rang before the new sound";
        if (panicToo)
        {
            EXPECT_FALSE (sounds (60) || sounds (62) || sounds (64));
            EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
            EXPECT_EQ (p->getNoteActivity().counter, 0);
        }
        else
        {
            EXPECT_TRUE (sounds (60) && sounds (62) && sounds (64)); // the block's notes and the editor's
            // Three starts: 60 and 62 from the host and 64 from the editor.
            EXPECT_EQ (p->getNoteActivity().counter, 3);
            EXPECT_GT (p->getKeyVelocity (62), 0.0f);
            // Covers samples 0 to 62 only. Note 62 starts on sample 63, so this level has to come
            // from the notes started earlier.
            EXPECT_GT (buffer.getMagnitude (0, 0, 63), 0.0f);
        }
    }
}

TEST (AudioCallbackDispatch, EditorKeyboardNoteOnSlotAndNoteOffMask)
{
    Processor p;
    p.setParameter ("mpeEnabled", 0.0f);

    p->pushUiNoteOn (60, 0.3f);
    // The editor has a single note-on slot, so the later press wins and only one start is counted.
    // A velocity of 0 would read as a note-off, and the value arrives as 0.05.
    p->pushUiNoteOn (62, 0.0f); // replaces the first, at the least velocity
    p.process ({});
    EXPECT_EQ (p->getNoteActivity().counter, 1);
    EXPECT_EQ (p->getLiveDisplay().channelNote (1), 62);
    EXPECT_EQ (p->getNoteActivity().velocity, 0.05f);
    EXPECT_EQ (p->getKeyVelocity (60), 0.0f);

    // Fast playing: every note-off posted before the block arrives.
    const int notes[] = { 0, 62, 63, 64, 127 };
    // The notes include both ends of the MIDI range and the neighbours 63 and 64. All five
    // note-offs are posted before one block, so none may overwrite another.
    for (int v = 0; v < 5; ++v)
    {
        p.sound (v, notes[v], 1);
        p->pushUiNoteOff (notes[v]);
    }
    // 128 and -1 lie just outside the MIDI range. They must neither disturb the valid note-offs
    // nor leave one pending.
    p->pushUiNoteOff (128);
    p->pushUiNoteOff (-1);
    p.process ({});
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ (p->getEngine().voice (v).released, 1) << notes[v];
    EXPECT_EQ (p->getLiveDisplay().channelNote (1), -1);
    EXPECT_FALSE (p->getEditorInput().noteOffsPending());

    // A note pressed and released before one block starts, then ends.
    p->pushUiNoteOn (70, 1.0f);
    // The note-on has to be taken before the note-off: the counter rises from 1 to 2 and the key
    // still ends dark. The reverse order would leave the note hanging.
    p->pushUiNoteOff (70);
    p.process ({});
    EXPECT_EQ (p->getNoteActivity().counter, 2);
    EXPECT_EQ (p->getKeyVelocity (70), 0.0f);
}

TEST (AudioCallbackBypass, ReleasesStillReachTheEngineWhileBypassed)
{
    Processor p;
    p.setParameter ("mpeEnabled", 0.0f);
    auto& a = p.sound (0, 60, 1);
    auto& b = p.sound (1, 62, 1);
    auto& c = p.sound (2, 64, 1);
    auto& d = p.sound (3, 66, 1);

    p->pushUiNoteOff (66);
    p->pushUiNoteOn (50, 1.0f);
    // Under bypass the pedal and the releases still act, while note 40, the editor's note 50 and
    // the mod wheel are dropped. Without the releases, a key let go during the bypass would stay
    // held.
    p.process ({ controller (1, 64, 127, 0), noteOff (1, 60, 1), noteOn (1, 40, 100, 2), controller (1, 1, 127, 3) },
               16, true);
    EXPECT_EQ (a.held, 1); // deferred by the pedal
    EXPECT_EQ (probe (p->getEngine()).releaseDeferred[0], 1);
    // Released at once although the pedal goes down in the same block, unlike the host's note-off
    // for 60.
    EXPECT_EQ (d.released, 1); // the editor's note-off
    EXPECT_EQ (p->getNoteActivity().counter, 0);
    // The editor's note is taken out of its slot and discarded, so it cannot start later when the
    // bypass ends.
    EXPECT_EQ (p->getEditorInput().pendingNoteOn(), -1);
    EXPECT_EQ (p->getEditorInput().heldWheel(), -1.0f);

    // The deferred release also works across two bypassed blocks, since the pedal state is kept
    // between them.
    p.process ({ controller (1, 64, 0, 0) }, 16, true);
    EXPECT_EQ (a.released, 1);

    p.process ({ controller (1, 123, 0, 0) }, 16, true);
    EXPECT_EQ (b.released, 1);
    EXPECT_EQ (c.released, 1);

    p.process ({}); // nothing was left waiting for the end of the bypass
    EXPECT_EQ (p->getNoteActivity().counter, 0);
    // The voices were only released above, and 16 samples are far too few for a tail to end by
    // itself, so an inactive voice means the engine was reset.
    for (const auto* voice : { &a, &b, &c, &d })
        EXPECT_EQ (voice->active, 0) << "the bypass ends on a clean engine";
}

TEST (AudioCallbackBypass, TheSoundFadesIntoWhatTheFrameworkLeaves)
{
    for (const bool input : { false, true })
    {
        SCOPED_TRACE (input ? "stereo input" : "no input");
        Processor p;
        // The bus layout has to be chosen before prepareToPlay, because a processor's layout may
        // not change while it is prepared.
        auto layout = p->getBusesLayout();
        if (! input)
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::disabled();
        ASSERT_TRUE (p->setBusesLayout (layout));
        p->prepareToPlay (48000.0, 512);
        // Renders one normal block first so that there is a sounding note to fade from.
        p.process ({ noteOn (1, 60, 100) }, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);
        p.process (buffer, {}, true);

        // Length of the fade in whole samples. It has to be below 512, or the loop over the
        // settled part would check nothing.
        const int fade = (int) (vesk::BypassFade::fadeSeconds * 48000.0);
        // What remains after the fade: the host's 0.5 passes through when there is an input bus,
        // and silence remains when there is none.
        const float left = input ? 0.5f : 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NE (buffer.getSample (ch, fade / 2), left) << "still fading";
            for (int i = fade; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), left) << ch << " " << i;
        }
    }
}

TEST (AudioCallbackOutput, ChannelsPastTheStereoPairAreCleared)
{
    Processor p;
    // Channels 2 and 3 have no engine output, so their 0.5 would reach the host unchanged if the
    // callback did not clear them.
    juce::AudioBuffer<float> buffer (4, 8);
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 8);
    p.process (buffer, {});
    EXPECT_EQ (buffer.getMagnitude (2, 0, 8), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 8), 0.0f);
}

TEST (AudioCallbackOutput, NonFiniteHostInputNeverReachesTheOutput)
{
    Processor p;
    p->prepareToPlay (48000.0, 64);
    p.setParameter ("dryWet", 0.0f); // the host input would pass straight through

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        // Mixes NaN and positive infinity on the left and uses negative infinity on the right,
        // since a guard for one kind need not catch the others.
        buffer.setSample (0, i, i % 2 == 0 ? std::nanf ("") : INFINITY);
        buffer.setSample (1, i, -INFINITY);
    }
    p.process (buffer, {});
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << " " << i;
    // The meter is checked separately because it is stored apart from the buffer and shown in the
    // editor.
    EXPECT_TRUE (std::isfinite (p->getOutputPeak (0)));
}

TEST (AudioCallbackOutput, ProcessBlockAllocatesNothingAfterPreparation)
{
    Processor p;
    p->prepareToPlay (48000.0, 256);

    std::vector<Event> events;
    // Each of three channels gets a whole note life: start, pedal down, slide, mod wheel, bend,
    // both kinds of pressure, end and pedal up, so each handler runs inside the counted region.
    for (int ch = 1; ch <= 3; ++ch)
    {
        events.push_back (noteOn (ch, 60 + ch, 100, 3 * ch));
        events.push_back (controller (ch, 64, 127, 10));
        events.push_back (controller (ch, 74, 90, 20));
        events.push_back (controller (ch, 1, 60, 30));
        events.push_back ({ { (juce::uint8) (0xe0 + ch - 1), 0x10, 0x50 }, 40 });
        events.push_back ({ { (juce::uint8) (0xd0 + ch - 1), 70 }, 50 });
        events.push_back ({ { (juce::uint8) (0xa0 + ch - 1), 61, 70 }, 60 });
        events.push_back (noteOff (ch, 60 + ch, 200));
        events.push_back (controller (ch, 64, 0, 210));
    }
    // Twelve bytes long: a juce::MidiMessage made from it would go to the heap, unlike one made
    // from a three-byte message.
    events.push_back ({ { 0xf0, 0x7f, 0x00, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00, 0xf7 }, 100 });
    events.push_back (controller (1, 123, 0, 255));

    // Built before counting starts, since filling a MidiBuffer allocates. The same buffer is then
    // replayed for every block.
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();

    p->pushUiNoteOn (72, 0.8f);
    p->pushUiNoteOff (72);

    // Everything from here to the final check is counted, so setup has to stay above this line.
    vesktest::CountAllocations count;
    for (int block = 0; block < 8; ++block)
    {
        // Block 4 takes the panic reset and block 6 the new-sound reset, so both paths are
        // measured with voices already in use.
        if (block == 4)
            p->getProgramSelection().requestReset (vesk::ProgramSelection::resetForPanic);
        if (block == 6)
            p->getProgramSelection().requestReset (vesk::ProgramSelection::resetForNewSound);
        p->processBlock (buffer, midi);
    }
    p->processBlockBypassed (buffer, midi);
    // The bypass ends on a reset engine, in a block that also carries a new tuning.
    p->getRawValue (vesk::ParamIndex::tuningScale)->store (5.0f);
    p->processBlock (buffer, midi);
    EXPECT_EQ (count.count(), 0);
}

// ---------------------------------------------------------------------------------------------

namespace
{
// A play head that supplies a tempo and nothing else; the other position fields stay empty.
class FixedTempo final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        return info;
    }
};

// The block (0-based, 512 samples) in which the arpeggiator's second note starts.
int blockOfSecondArpNote (VeskEngineProcessor& p, std::function<void (int block)> process)
{
    // Twenty blocks span 10240 samples, enough for a second step due by about sample 6217. If none
    // comes, the -1 below matches neither expected block.
    for (int block = 0; block < 20; ++block)
    {
        process (block);
        if (p.getNoteActivity().counter >= 2)
            return block;
    }
    return -1;
}
} // namespace

TEST (AudioCallbackArp, ArpNotesShowOnTheirOwnChannelAndEndThere)
{
    Processor p;
    p.setParameter ("arpEnabled", 1.0f);
    // Without humanising, the first note's velocity is predictable enough for an exact comparison.
    p.setParameter ("arpHumanize", 0.0f);
    p.setParameter ("mpeEnabled", 1.0f);

    p.process ({ noteOn (3, 60, 100, 10) }, 512);
    EXPECT_EQ (p->getNoteActivity().counter, 1);
    EXPECT_EQ (p->getLiveDisplay().channelNote (3), 60);
    // The first step plays at 0.95 of the key's velocity: 0.95 * 100 / 127 is about 0.748.
    EXPECT_EQ (p->getKeyVelocity (60), 0.95f * (100.0f * (1.0f / 127.0f)));
    EXPECT_EQ (probe (p->getEngine()).laneStep, 0);

    p.process ({ noteOff (3, 60, 5) }, 512);
    EXPECT_EQ (p->getLiveDisplay().channelNote (3), -1);
    EXPECT_EQ (p->getKeyVelocity (60), 0.0f);
    // With no key left the pattern stops and the lane step goes back to -1, the value that means
    // no step.
    EXPECT_EQ (probe (p->getEngine()).laneStep, -1);
    EXPECT_EQ (p->getNoteActivity().counter, 1);

    p.setParameter ("arpEnabled", 0.0f);
    p.process ({}, 16);
    EXPECT_EQ (probe (p->getEngine()).laneStep, -1);
}

TEST (AudioCallbackArp, StepsFollowThePlayHeadTempoElseArpBpm)
{
    // A note at sample 10: at 120 BPM the next 1/16 step is 6000 samples on (block 11), at the
    // default 116 BPM 6207 (block 12).
    for (const bool withHost : { true, false })
    {
        SCOPED_TRACE (withHost);
        Processor p;
        FixedTempo head;
        // The processor keeps a raw pointer to head, which is destroyed before p because it is
        // declared later. The pointer is therefore cleared at the end of each pass.
        if (withHost)
            p->setPlayHead (&head);
        p.setParameter ("arpEnabled", 1.0f);
        p.setParameter ("arpHumanize", 0.0f);
        const int block = blockOfSecondArpNote (*p, [&] (int b) {
            p.process (b == 0 ? std::vector<Event> { noteOn (1, 60, 100, 10) } : std::vector<Event> {}, 512);
        });
        // The second note falls at 10 + 6000 = 6010 with the host tempo and near 10 + 6207 = 6217
        // without it. Block 12 begins at sample 6144, which lies between the two.
        EXPECT_EQ (block, withHost ? 11 : 12);
        p->setPlayHead (nullptr);
    }
}

TEST (AudioCallbackArp, ArpeggiatorAllocatesNothing)
{
    Processor p;
    FixedTempo head;
    p->setPlayHead (&head);
    p->prepareToPlay (48000.0, 256);
    p.setParameter ("arpEnabled", 1.0f);
    p.setParameter ("arpMode", 8.0f);
    p.setParameter ("arpOctaves", 3.0f);
    p->getCustomData().arpStepRatchets.set (1, 3);

    std::vector<Event> events;
    // Six keys from 53 to 68 on six channels form the chord. The pedal is down from sample 30 to
    // 90, and note 56 is let go in between.
    for (int ch = 1; ch <= 6; ++ch)
        events.push_back (noteOn (ch, 50 + 3 * ch, 100, ch));
    events.push_back (controller (1, 64, 127, 30));
    events.push_back (noteOff (2, 56, 60));
    events.push_back (controller (1, 64, 0, 90));
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
    juce::MidiBuffer none;
    juce::AudioBuffer<float> buffer (2, 256);

    vesktest::CountAllocations count;
    // Only the first block carries MIDI; afterwards the arpeggiator makes its own notes from the
    // held keys.
    for (int block = 0; block < 64; ++block)
        p->processBlock (buffer, block == 0 ? midi : none);
    EXPECT_EQ (count.count(), 0);
    // Guards against an empty pass: zero allocations would prove little if the arpeggiator had
    // hardly played.
    EXPECT_GT (p->getNoteActivity().counter, 20);
    p->setPlayHead (nullptr);
}
