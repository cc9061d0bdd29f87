/*
 * Plays scripted key presses into an ArpState, one sample at a time, and compares the notes it
 * starts and ends with lists worked out by hand, down to the sample, channel and exact velocity.
 * Arp is the driver: its key methods and runTo share one sample clock, open a block where one is
 * due and pass a Recorder as the output, which stamps what it receives with that clock. A script
 * therefore reads as a timeline in which calls made between two runTo calls happen at the same
 * sample, before that sample is clocked. The tables hold settings, script and expected result, and
 * the tests at the end look directly at the counters and limits of the state.
 */
#include "engine/dsp/DspHelpers.h"
#include "processor/ArpState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

using vesk::ArpSettings;
using vesk::ArpState;

namespace
{
struct NoteEvent
{
    long sample = 0;
    bool start = true;
    int note = 60;
    int channel = 1;
    float velocity = 0.0f; // 0 for an end

    // Velocities are compared exactly, without a tolerance. Expected values must therefore be
    // computed with the same float factors in the same order as the played ones.
    bool operator== (const NoteEvent& o) const
    {
        return sample == o.sample && start == o.start && note == o.note && channel == o.channel
               && velocity == o.velocity;
    }
};

// GoogleTest finds this operator through the argument's namespace and uses it to print the events
// of a failed comparison.
std::ostream& operator<< (std::ostream& os, const NoteEvent& e)
{
    return os << (e.start ? "on(" : "off(") << e.sample << ", " << e.note << ", ch " << e.channel << ", "
              << e.velocity << ")";
}

NoteEvent on (long sample, int note, float velocity, int channel = 1)
{
    return { sample, true, note, channel, velocity };
}

NoteEvent off (long sample, int note, int channel = 1)
{
    return { sample, false, note, channel, 0.0f };
}

// Records what the arpeggiator plays, and counts starts over a sounding note and ends of a silent one.
class Recorder final : public vesk::ArpOutput
{
public:
    long now = 0;
    std::vector<NoteEvent> events;
    int startsOverSounding = 0;
    int endsOfSilent = 0;

    void startNote (int note, int channel, float velocity) noexcept override
    {
        events.push_back (on (now, note, velocity, channel));
        // Sounding notes are tracked per note and channel, since the same note may sound on two
        // channels at once. Channels count from 1, so channel 16 is column 15; notes must lie in 0
        // to 127.
        auto& s = sounding[note][channel - 1];
        startsOverSounding += s ? 1 : 0;
        s = true;
    }

    void endNote (int note, int channel) noexcept override
    {
        events.push_back (off (now, note, channel));
        auto& s = sounding[note][channel - 1];
        // An end for a note that is not sounding is still recorded as an event, and counted here
        // so that a test can insist on none.
        endsOfSilent += s ? 0 : 1;
        s = false;
    }

    int soundingCount() const
    {
        int n = 0;
        for (const auto& row : sounding)
            for (bool s : row)
                n += s ? 1 : 0;
        return n;
    }

    std::vector<int> startedNotes() const
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.start)
                notes.push_back (e.note);
        return notes;
    }

private:
    bool sounding[128][16] {};
};

// The host's tempo: none, a position without a tempo, or a position with one.
class TempoSource final : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    double bpm = 120.0; // 0: the position carries no tempo

    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty Optional stands for a host that reports no position at all, which is a
        // different case from a position whose tempo is unset.
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm > 0.0)
            info.setBpm (bpm);
        return info;
    }
};

ArpSettings plainSettings()
{
    ArpSettings s;
    s.arpEnabled = 1;
    // Without humanize the steps fall on whole, predictable samples and the velocities are plain
    // products, which the hand-written lists rely on.
    s.arpHumanize = 0.0;
    return s;
}

// The default lane velocity of a step times a key velocity of 0.8.
float lane (int step)
{
    return ArpSettings {}.stepVelocities[step] * 0.8f;
}

// Drives the arpeggiator as the audio callback does: a block start every 512 samples, the
// notes of a sample before its clock.
class Arp
{
public:
    static constexpr long blockSize = 512;

    ArpState state;
    Recorder out;
    TempoSource head;
    ArpSettings settings = plainSettings();

    void press (int note, float velocity = 0.8f, int channel = 1)
    {
        // The block start comes before the note, as in a callback that prepares its block and then
        // handles events. A press at sample 1024 thus meets a state that has already seen the
        // settings of the block beginning there.
        openBlock();
        state.noteOn (note, velocity, channel, out);
    }

    void release (int note, int channel = 1)
    {
        openBlock();
        state.noteOff (note, channel, out);
    }

    void pedal (bool down)
    {
        openBlock();
        state.sustainChanged (down, settings, out);
    }

    void allNotesOff()
    {
        openBlock();
        state.stop (true, out);
    }

    // Runs every sample before the given one.
    void runTo (long sample)
    {
        // The end is exclusive: runTo (12001) still clocks the step at 12000, while runTo (12000)
        // leaves it for the next call, so that a key pressed in between comes first.
        while (now < sample)
        {
            openBlock();
            // With the arpeggiator off the clock is not called. What still sounds is ended by the
            // next beginBlock, which openBlock calls regardless of this setting.
            if (settings.arpEnabled != 0)
                state.processSample (settings, tempo, out);
            ++now;
        }
    }

    long now = 0;

private:
    void openBlock()
    {
        out.now = now;
        // Several presses at one sample call this more than once; begun lets only the first of
        // them begin the block. It starts at -1 so that sample 0 counts as a new block.
        if (now % blockSize == 0 && begun != now)
        {
            begun = now;
            // The tempo is read once and used for the whole block, so a change of settings or host
            // tempo made by a script takes effect at the next multiple of 512.
            tempo = state.beginBlock (settings, &head, out);
        }
    }

    long begun = -1;
    double tempo = 0.0;
};

// arpBpm 100: 7200-sample steps, gate 4896.
const std::vector<NoteEvent> atArpBpm100 { on (0, 60, lane (0)), off (4897, 60), on (7200, 60, lane (1)) };

// Two notes from a step count of base (even) and a pattern position of base + 1 (odd).
void counterWrapScript (Arp& a, std::uint32_t base)
{
    a.press (60);
    a.press (62);
    // Set after the presses, because a newly started chord begins at step 0, as the latch case
    // below shows.
    a.state.stepCounter = base;
    // An odd position picks the second of the two notes, so 62 plays first. A chord of two divides
    // 2^32 evenly, so the alternation has no seam at the wrap.
    a.state.patternPosition = base + 1;
    a.runTo (20026);
}

// Both bases end in the hex digit e, so the lane starts at 14 and reaches 0 two steps later. The
// even count gives a long step of 6000 * 1.3375 = 8025 samples with a gate of 5457, the odd one a
// short step of 3975 with a gate of 2703, so the second end falls at 8025 + 2703 + 1 = 10729.
const std::vector<NoteEvent> counterWrapEvents { on (0, 62, lane (14)), off (5458, 62), on (8025, 60, lane (15)),
                                                 off (10729, 60), on (12000, 62, lane (0)), off (17458, 62),
                                                 on (20025, 60, lane (1)) };

// One Pan Roll step from an odd roll count: the first hit is the softer one.
void rollWrapScript (Arp& a, std::uint32_t odd)
{
    a.press (60);
    // Odd makes the first hit the one scaled by 0.86; the next count is even, so the second hit
    // carries only the 0.8 accent of a second hit.
    a.state.rollAlternation = odd;
    a.runTo (5252);
}

const std::vector<NoteEvent> rollWrapEvents { on (0, 60, lane (0) * 0.86f), off (2251, 60),
                                              on (3001, 60, lane (0) * 0.8f), off (5251, 60) };

// One row of the script table. configure runs before the first block is opened; play may still
// change the settings through its Arp, as the cases that switch latch or the arpeggiator off do.
struct ScriptCase
{
    const char* name;
    std::function<void (ArpSettings&, TempoSource&)> configure;
    std::function<void (Arp&)> play;
    std::vector<NoteEvent> expected;
};

const auto noChange = [] (ArpSettings&, TempoSource&) {};

// 48 kHz, host tempo 120 unless a case says otherwise: a 1/16 step is 6000 samples, the gate
// 0.68 gives 4080, and an end scheduled with delay d fires d + 1 samples after its step.
const std::vector<ScriptCase> scriptCases {
    { "1/16 at 120 BPM, gate 0.68", noChange,
      [] (Arp& a) { a.press (60); a.runTo (12001); },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 60, lane (1)), off (10081, 60), on (12000, 60, lane (2)) } },

    { "swing 0.75 makes even steps 1.3375 and odd ones 0.6625 times as long",
      [] (ArpSettings& s, TempoSource&) { s.arpSwing = 0.75; },
      [] (Arp& a) { a.press (60); a.runTo (20026); },
      { on (0, 60, lane (0)), off (5458, 60), on (8025, 60, lane (1)), off (10729, 60), on (12000, 60, lane (2)),
        off (17458, 60), on (20025, 60, lane (3)) } },

    { "host tempo 360 is out of range: arpBpm",
      [] (ArpSettings& s, TempoSource& h) { s.arpBpm = 100.0; h.bpm = 360.0; },
      [] (Arp& a) { a.press (60); a.runTo (7201); },
      atArpBpm100 },

    { "host tempo 25 plays at 30 BPM",
      [] (ArpSettings& s, TempoSource& h) { s.arpBpm = 100.0; h.bpm = 25.0; },
      [] (Arp& a) { a.press (60); a.runTo (24001); },
      { on (0, 60, lane (0)), off (16321, 60), on (24000, 60, lane (1)) } },

    { "no position from the host: arpBpm",
      [] (ArpSettings& s, TempoSource& h) { s.arpBpm = 100.0; h.hasPosition = false; },
      [] (Arp& a) { a.press (60); a.runTo (7201); },
      atArpBpm100 },

    { "a position without a tempo: arpBpm",
      [] (ArpSettings& s, TempoSource& h) { s.arpBpm = 100.0; h.bpm = 0.0; },
      [] (Arp& a) { a.press (60); a.runTo (7201); },
      atArpBpm100 },

    { "host sync off ignores the host tempo",
      [] (ArpSettings& s, TempoSource&) { s.arpBpm = 100.0; s.arpSync = 0; },
      [] (Arp& a) { a.press (60); a.runTo (7201); },
      atArpBpm100 },

    { "1/8 triplet: a third of a beat",
      [] (ArpSettings& s, TempoSource&) { s.arpDiv = 8; s.arpGate = 0.5; },
      [] (Arp& a) { a.press (60); a.runTo (8001); },
      { on (0, 60, lane (0)), off (4001, 60), on (8000, 60, lane (1)) } },

    { "a lane velocity of exactly 0.02 rests but advances the lane, not the pattern",
      [] (ArpSettings& s, TempoSource&) { s.stepVelocities[1] = 0.02f; },
      [] (Arp& a) { a.press (60); a.press (64); a.runTo (16082); },
      { on (0, 60, lane (0)), off (4081, 60), on (12000, 64, lane (2)), off (16081, 64) } },

    { "ratchet 3: hits 1536 apart, 1152 long, accents 1, 0.8, 0.65",
      [] (ArpSettings& s, TempoSource&) { s.stepRatchets[0] = 3; },
      [] (Arp& a) { a.press (60); a.runTo (6000); },
      { on (0, 60, lane (0)), off (1153, 60), on (1537, 60, lane (0) * 0.8f), off (2689, 60),
        on (3073, 60, lane (0) * 0.65f), off (4225, 60) } },

    { "ratchet 0 counts as 1 and 7 as 3",
      [] (ArpSettings& s, TempoSource&) { s.stepRatchets[0] = 0; s.stepRatchets[1] = 7; },
      [] (Arp& a) { a.press (60); a.runTo (10226); },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 60, lane (1)), off (7153, 60),
        on (7537, 60, lane (1) * 0.8f), off (8689, 60), on (9073, 60, lane (1) * 0.65f), off (10225, 60) } },

    { "Pan Roll: two hits half a step apart, every second one 0.86 times as loud",
      [] (ArpSettings& s, TempoSource&) { s.arpMode = 7; },
      [] (Arp& a) { a.press (60); a.runTo (11252); },
      { on (0, 60, lane (0)), off (2251, 60), on (3001, 60, lane (0) * 0.8f * 0.86f), off (5251, 60),
        on (6000, 60, lane (1)), off (8251, 60), on (9001, 60, lane (1) * 0.8f * 0.86f), off (11251, 60) } },

    { "two note-ons on different channels are two entries; a note-off removes its own",
      noChange,
      [] (Arp& a) {
          a.press (60, 0.8f, 2);
          a.press (60, 0.8f, 3);
          a.runTo (7000);
          // Taking an entry out of the chord does not cut its note while another key is held: the
          // channel 3 note begun at 6000 keeps its end at 10081. From then on channel 2 is the
          // only entry, so it also plays at 18000.
          a.release (60, 3);
          a.runTo (18001);
      },
      { on (0, 60, lane (0), 2), off (4081, 60, 2), on (6000, 60, lane (1), 3), off (10081, 60, 3),
        on (12000, 60, lane (2), 2), off (16081, 60, 2), on (18000, 60, lane (3), 2) } },

    { "a chord changed mid-pattern keeps the position",
      noChange,
      [] (Arp& a) {
          a.press (60);
          a.press (64);
          a.press (67);
          a.runTo (8000);
          a.press (62); // position 2 of 60 62 64 67 repeats 64
          a.runTo (26000);
          a.release (64); // position 5 of 60 62 67
          a.runTo (30001);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (10081, 64), on (12000, 64, lane (2)),
        off (16081, 64), on (18000, 67, lane (3)), off (22081, 67), on (24000, 60, lane (4)), off (28081, 60),
        on (30000, 67, lane (5)) } },

    { "a re-pressed key takes its new velocity",
      noChange,
      [] (Arp& a) {
          a.press (60);
          a.press (64);
          a.runTo (100);
          // The press replaces the velocity of the existing entry and adds no second one: position
          // 2 of a list of two is again 60, now at 0.5.
          a.press (60, 0.5f);
          a.runTo (12001);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (10081, 64),
        on (12000, 60, ArpSettings {}.stepVelocities[2] * 0.5f) } },

    { "the last key up ends the sounding note and drops its scheduled end",
      noChange,
      [] (Arp& a) {
          a.press (60);
          a.runTo (2000);
          a.release (60);
          // Runs well past 4081, where the end scheduled at the start would have fired, and past
          // the steps at 6000, 12000 and 18000, none of which may play.
          a.runTo (20000);
      },
      { on (0, 60, lane (0)), off (2000, 60) } },

    { "latch: the chord plays on; a new note after release replaces it at step 0",
      [] (ArpSettings& s, TempoSource&) { s.arpLatch = 1; },
      [] (Arp& a) {
          a.press (60);
          a.press (64);
          a.runTo (100);
          a.release (60);
          a.release (64);
          a.runTo (13000);
          // No key is down any more, so this starts a new chord. The 60 begun at 12000 ends here,
          // and 67 starts at this same sample, not at the next step at 18000.
          a.press (67);
          a.runTo (19001);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (10081, 64), on (12000, 60, lane (2)),
        off (13000, 60), on (13000, 67, lane (0)), off (17081, 67), on (19000, 67, lane (1)) } },

    { "latch: a note-on while a key is down adds to the chord",
      [] (ArpSettings& s, TempoSource&) { s.arpLatch = 1; },
      [] (Arp& a) {
          a.press (60);
          a.press (64);
          a.runTo (100);
          a.release (60);
          // 64 is still held, so the latched chord grows to 60 64 67, including the released 60.
          // Position 2 at sample 12000 is then 67.
          a.press (67);
          a.runTo (12001);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (10081, 64), on (12000, 67, lane (2)) } },

    { "latch switched off drops the released notes at the next block start",
      [] (ArpSettings& s, TempoSource&) { s.arpLatch = 1; },
      [] (Arp& a) {
          a.press (60);
          a.runTo (100);
          a.release (60);
          a.runTo (700);
          // Noticed only when a block begins: the next multiple of 512 after 700 is 1024, where
          // the note ends well before its scheduled 4081.
          a.settings.arpLatch = 0;
          a.runTo (13000);
      },
      { on (0, 60, lane (0)), off (1024, 60) } },

    { "the pedal keeps released keys in the chord until it lifts",
      noChange,
      [] (Arp& a) {
          a.pedal (true);
          a.press (60);
          a.press (64);
          a.runTo (100);
          a.release (60);
          a.release (64);
          a.runTo (7000);
          // Lifting the pedal empties the chord, as neither key is down. The 64 begun at 6000 ends
          // at once instead of at 10081, and the step at 12000 stays silent.
          a.pedal (false);
          a.runTo (13000);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (7000, 64) } },

    { "arpeggiator switched off ends its notes at the next block start",
      noChange,
      [] (Arp& a) {
          a.press (60);
          a.press (64);
          a.runTo (7000);
          // The next block after 7000 starts at 14 * 512 = 7168, which is where the expected end
          // of 64 lies.
          a.settings.arpEnabled = 0;
          a.runTo (13000);
      },
      { on (0, 60, lane (0)), off (4081, 60), on (6000, 64, lane (1)), off (7168, 64) } },

    { "all notes off ends what sounds and empties the chord",
      noChange,
      [] (Arp& a) {
          a.press (60);
          a.runTo (1000);
          a.allNotesOff();
          a.runTo (13000);
      },
      { on (0, 60, lane (0)), off (1000, 60) } },

    // Notes on MPE member channels end on their own channel.
    { "member channels: the last key up ends each note on its channel",
      noChange,
      [] (Arp& a) {
          a.press (60, 0.8f, 2);
          a.press (64, 0.8f, 3);
          a.runTo (8000);
          // Nothing ends yet, since key 64 is still down. The release below empties the chord and
          // must end 64 on channel 3, the channel it started on.
          a.release (60, 2);
          a.release (64, 3);
          a.runTo (13000);
      },
      { on (0, 60, lane (0), 2), off (4081, 60, 2), on (6000, 64, lane (1), 3), off (8000, 64, 3) } },

    { "member channels: all notes off ends each note on its channel",
      [] (ArpSettings& s, TempoSource&) { s.stepRatchets[0] = 3; },
      [] (Arp& a) {
          a.press (60, 0.8f, 5);
          a.runTo (1000);
          // The ratchet hits for 1537 and 3073 are already due in the future at this point; they
          // must be dropped along with the end of the first hit.
          a.allNotesOff();
          a.runTo (6000);
      },
      { on (0, 60, lane (0), 5), off (1000, 60, 5) } },

    { "member channels: a latched chord replaced ends on its channel",
      [] (ArpSettings& s, TempoSource&) { s.arpLatch = 1; },
      [] (Arp& a) {
          a.press (60, 0.8f, 2);
          a.runTo (100);
          a.release (60, 2);
          a.runTo (1000);
          // The key was released, so 60 sounds only because of the latch. Its end must go to
          // channel 2, not to the channel of the note that replaces it.
          a.press (64, 0.8f, 3);
          a.runTo (7001);
      },
      { on (0, 60, lane (0), 2), off (1000, 60, 2), on (1000, 64, lane (0), 3), off (5081, 64, 3),
        on (7000, 64, lane (1), 3) } },

    { "member channels: a start leaves the same note on another channel sounding",
      [] (ArpSettings& s, TempoSource&) { s.arpGate = 1.2; },
      [] (Arp& a) {
          a.press (60, 0.8f, 2);
          a.press (60, 0.8f, 3);
          // A gate of 1.2 lasts 7200 samples, longer than a step, so the notes of both channels
          // overlap from 6000 to 7201. The start on channel 3 must not end the note on channel 2.
          a.runTo (13202);
      },
      { on (0, 60, lane (0), 2), on (6000, 60, lane (1), 3), off (7201, 60, 2), on (12000, 60, lane (2), 2),
        off (13201, 60, 3) } },

    // An end scheduled for one start does not cut a restart of the same note.
    { "gate above 1 on a repeated note: each restart ends the last, stale ends are ignored",
      [] (ArpSettings& s, TempoSource&) { s.arpGate = 1.2; },
      [] (Arp& a) {
          a.press (60);
          // Passes 7201 and 13201, the ends scheduled for the first two starts. Both notes were
          // already cut by their restarts, so neither end may touch the note that is sounding by
          // then.
          a.runTo (14000);
          a.release (60);
          a.runTo (20000);
      },
      { on (0, 60, lane (0)), off (6000, 60), on (6000, 60, lane (1)), off (12000, 60), on (12000, 60, lane (2)),
        off (14000, 60) } },

    // From just below 2^31 (where a signed counter would overflow) and from just below 2^32.
    { "the counters pass 2^31 and keep the swing, the lane and the pattern in step",
      [] (ArpSettings& s, TempoSource&) { s.arpSwing = 0.75; },
      [] (Arp& a) { counterWrapScript (a, 0x7ffffffeu); },
      counterWrapEvents },

    { "the counters wrap at 2^32 and keep the swing, the lane and the pattern in step",
      [] (ArpSettings& s, TempoSource&) { s.arpSwing = 0.75; },
      [] (Arp& a) { counterWrapScript (a, 0xfffffffeu); },
      counterWrapEvents },

    { "the roll alternation passes 2^31",
      [] (ArpSettings& s, TempoSource&) { s.arpMode = 7; },
      [] (Arp& a) { rollWrapScript (a, 0x7fffffffu); },
      rollWrapEvents },

    { "the roll alternation wraps at 2^32",
      [] (ArpSettings& s, TempoSource&) { s.arpMode = 7; },
      [] (Arp& a) { rollWrapScript (a, 0xffffffffu); },
      rollWrapEvents },

    { "a 0 ms strum starts the strings after the first one sample on",
      [] (ArpSettings& s, TempoSource&) { s.arpMode = 8; s.arpStrumMs = 0.0; },
      [] (Arp& a) { a.press (60); a.press (64); a.runTo (5000); },
      { on (0, 60, lane (0)), on (1, 64, lane (0)), off (4081, 60), off (4081, 64) } },
};

// Plays a script on a fresh Arp, so no state carries over between cases or runs. A caller that
// also wants the counts kept by the Recorder passes finalState to receive a copy.
std::vector<NoteEvent> runScript (const ScriptCase& c, Recorder* finalState = nullptr)
{
    Arp a;
    c.configure (a.settings, a.head);
    c.play (a);
    if (finalState != nullptr)
        *finalState = a.out;
    return a.out.events;
}
} // namespace

TEST (ArpScript, EventListsMatchAndRepeatBitExact)
{
    for (const auto& c : scriptCases)
    {
        SCOPED_TRACE (c.name);
        Recorder first;
        const auto events = runScript (c, &first);
        EXPECT_EQ (events, c.expected);
        // The lists alone do not show a start over a sounding note or an end of a silent one as
        // wrong, so the counts are checked as well.
        EXPECT_EQ (first.startsOverSounding, 0);
        EXPECT_EQ (first.endsOfSilent, 0);
        // A second run from a fresh state must give the same events, with velocities equal to the
        // bit.
        EXPECT_EQ (runScript (c), events) << "second run";
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// One row of the mode table: the notes started must equal expected exactly, so its length also
// sets how many steps are played.
struct ModeCase
{
    const char* name;
    int mode;
    int octaves;
    std::vector<int> chord; // in order of arrival
    std::vector<int> expected;
};

// Many lists run past one full cycle to show how the pattern repeats: Up / Down over 60 64 67 has
// the cycle 60 64 67 64 and then begins again. Limits show in the last rows: 120 + 12 = 132 is not
// a MIDI note, so three octaves of 120 still give just 120, and nine octaves play as four, from 60
// up to 96.
const std::vector<ModeCase> modeCases {
    { "Up, two octaves", 0, 2, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 60 } },
    { "Down, two octaves", 1, 2, { 60, 64, 67 }, { 79, 76, 72, 67, 64, 60, 79 } },
    { "Up / Down, two octaves", 2, 2, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 } },
    { "Up / Down turns without repeating the ends", 2, 1, { 67, 60, 64 }, { 60, 64, 67, 64, 60, 64, 67 } },
    { "Down / Up, two octaves", 3, 2, { 60, 64, 67 }, { 79, 76, 72, 67, 64, 60, 64, 67, 72, 76, 79, 76 } },
    { "Converge, two octaves", 4, 2, { 60, 64, 67 }, { 60, 79, 64, 76, 67, 72, 60 } },
    { "Converge, odd count", 4, 1, { 60, 62, 64, 65, 67 }, { 60, 67, 62, 65, 64, 60 } },
    { "Order keeps the arrival order", 5, 2, { 67, 60, 64 }, { 67, 60, 64, 79, 72, 76, 67 } },
    { "Pan Roll plays each note twice", 7, 1, { 60, 64, 67 }, { 60, 60, 64, 64, 67, 67, 60, 60 } },
    { "Strum Up plays the chord in one step", 8, 1, { 64, 60, 67 }, { 60, 64, 67, 60, 64, 67 } },
    { "Strum Down", 9, 1, { 60, 64, 67 }, { 67, 64, 60, 67, 64, 60 } },
    { "an octave above 127 is left out", 0, 3, { 120 }, { 120, 120, 120 } },
    { "four octaves at most", 0, 9, { 60 }, { 60, 72, 84, 96, 60 } },
    { "a single note in every mode", 6, 4, { 127 }, { 127, 127, 127 } },
};

// Presses the chord at sample 0 in the order given and returns the started notes, without their
// times. Arrival order matters to mode 5; the other modes are expected to sort.
std::vector<int> playSteps (int mode, int octaves, const std::vector<int>& chord, int steps)
{
    Arp a;
    a.settings.arpMode = mode;
    a.settings.arpOctaves = octaves;
    for (int note : chord)
        a.press (note);
    // A step lasts 6000 samples at the default 120 BPM. The end is exclusive, so step number steps
    // does not start any more.
    a.runTo (6000L * steps);
    return a.out.startedNotes();
}
} // namespace

TEST (ArpModes, EachModeOrdersTheHeldNotes)
{
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE (c.name);
        // Converts the length of the expected list into steps. Pan Roll starts two notes per step,
        // so 8 notes need 4 steps; a strum starts the whole chord, so 6 notes of a three-note
        // chord need 2.
        const int hitsPerStep = c.mode == 7 ? 2 : (c.mode >= 8 ? (int) c.chord.size() : 1);
        const int steps = (int) c.expected.size() / hitsPerStep;
        auto notes = playSteps (c.mode, c.octaves, c.chord, steps);
        EXPECT_EQ (notes, c.expected);
    }
}

TEST (ArpModes, RandomTakesTheDrawModuloTheListLength)
{
    // Per step the note draw, then the velocity draw of the one hit.
    std::uint32_t rng = 0xCAFE9123u;
    // The held notes sorted and then repeated an octave up, although the keys below arrive as 67
    // 60 64. The draw is an index into this list.
    const int list[] = { 60, 64, 67, 72, 76, 79 };
    std::vector<int> expected;
    for (int step = 0; step < 12; ++step)
    {
        expected.push_back (list[vesk::dsp::xorshift (rng) % 6u]);
        // The velocity draw is taken even with humanize at 0. Leaving it out would shift the
        // following note draws by one.
        vesk::dsp::xorshift (rng);
    }
    EXPECT_EQ (playSteps (6, 2, { 67, 60, 64 }, 12), expected);
}

TEST (ArpModes, StrumPlaysTheLowestSixteenShorterByHalfTheirDelay)
{
    Arp a;
    a.settings.arpMode = 8;
    // Twenty keys, pressed from the top down, so that the sixteen lowest, 40 to 55, are the last
    // to arrive and cannot be chosen by arrival order.
    for (int note = 59; note >= 40; --note)
        a.press (note);
    a.runTo (6000);

    // 14 ms at 48 kHz is 672 samples; entry i lasts 4080 - min(336 i, 2040).
    std::vector<NoteEvent> starts, ends;
    for (const auto& e : a.out.events)
        (e.start ? starts : ends).push_back (e);
    // Entry 8 starts at 8 * 672 + 1 = 5377; entry 9 would start at 6049, beyond the 6000 samples
    // run.
    ASSERT_EQ (starts.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (starts[(size_t) i], on (i == 0 ? 0 : 672 * i + 1, 40 + i, lane (0))) << i;
    // An end falls at 336 i + 4081: entry 5 ends at 5761, while entry 6 would end at 6097 and is
    // not yet seen.
    ASSERT_EQ (ends.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (ends[(size_t) i], off (672 * i + (4080 - 336 * i) + 1, 40 + i)) << i;

    // Ten steps in all, long enough for later strums to show a note above 55 if the sixteen were
    // not the lowest.
    a.runTo (60000);
    for (const auto& e : a.out.events)
        EXPECT_LE (e.note, 55);
}

TEST (ArpModes, StrumLengthsBottomOutAtHalfTheGate)
{
    Arp a;
    a.settings.arpMode = 8;
    a.settings.arpStrumMs = 80.0; // 3840 samples apart
    for (int note : { 60, 62, 64, 65 })
        a.press (note);
    // The last end of interest is at 11520 + 2040 + 1 = 13561.
    a.runTo (14000);

    // Entry 1 loses 1920 of the gate of 4080, entries 2 and 3 half of it.
    const std::pair<int, long> firstEnds[] = { { 60, 4081 }, { 62, 3840 + 2160 + 1 }, { 64, 7680 + 2040 + 1 },
                                               { 65, 11520 + 2040 + 1 } };
    for (const auto& [note, sample] : firstEnds)
    {
        // Later steps start while this strum is still running, so a note can end more than once;
        // find_if picks its first end. The capture copies note because a structured binding cannot
        // be captured by name alone before C++20.
        const auto e = std::find_if (a.out.events.begin(), a.out.events.end(),
                                     [note = note] (const NoteEvent& x) { return ! x.start && x.note == note; });
        ASSERT_NE (e, a.out.events.end()) << note;
        EXPECT_EQ (e->sample, sample) << note;
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Everything random at once: humanize, swing, ratchets, octaves and member channels.
void playBusy (Arp& a, int mode)
{
    a.settings.arpMode = mode;
    a.settings.arpHumanize = 1.0;
    a.settings.arpSwing = 0.4;
    a.settings.arpOctaves = 3;
    a.settings.arpGate = 1.2;
    a.settings.arpDiv = 11;
    // Ratchet counts 1, 2, 3 repeating over the 16 steps; the velocity of 0 below makes step 5 a
    // rest among them.
    for (int i = 0; i < 16; ++i)
        a.settings.stepRatchets[i] = (std::uint8_t) (1 + i % 3);
    a.settings.stepVelocities[5] = 0.0f;

    const int chord[] = { 48, 55, 60, 63, 67, 70 };
    // Velocities rise from 0.5 to 0.9 and channels go 2, 3, 4, 2, 3, 4. The releases repeat the
    // same channel formula, as a release must name the channel of its press.
    for (int i = 0; i < 6; ++i)
        a.press (chord[i], 0.5f + 0.08f * (float) i, 2 + i % 3);
    a.runTo (90000);
    a.release (63, 2 + 3 % 3);
    a.press (72, 0.9f, 4);
    a.runTo (150000);
    // 63 was released before, so this also covers the release of a key no longer in the chord.
    // Afterwards 72 alone keeps playing until 200000.
    for (int i = 0; i < 6; ++i)
        a.release (chord[i], 2 + i % 3);
    a.runTo (200000);
    a.release (72, 4);
    a.runTo (260000);
}
} // namespace

TEST (ArpDeterminism, HumanizedPlayingRepeatsBitExactAndEndsEveryNote)
{
    for (int mode = 0; mode < 10; ++mode)
    {
        SCOPED_TRACE (mode);
        Arp first, second;
        playBusy (first, mode);
        playBusy (second, mode);
        // Guards against two empty or nearly empty lists comparing equal.
        EXPECT_GT (first.out.events.size(), 40u);
        // Both runs start from the same state, so even the random timing and velocities must agree
        // exactly.
        EXPECT_EQ (first.out.events, second.out.events);
        EXPECT_EQ (first.out.startsOverSounding, 0);
        EXPECT_EQ (first.out.endsOfSilent, 0);
        EXPECT_EQ (first.out.soundingCount(), 0) << "a note started and never ended";
        EXPECT_EQ (first.state.laneStep, -1);
    }
}

TEST (ArpDeterminism, HumanizeMovesStepsAndVelocitiesWithinItsBounds)
{
    Arp a;
    a.settings.arpHumanize = 1.0;
    a.press (60, 0.5f);
    a.runTo (6000L * 64);

    // Steps move by at most 8 ms (384 samples) either way, velocities by at most 12 %.
    long last = -1;
    int step = 0;
    bool moved = false;
    for (const auto& e : a.out.events)
    {
        if (! e.start)
            continue;
        // The first start has no predecessor to measure a gap from. Each gap is checked against
        // the plain step of 6000 samples, with one extra sample allowed for rounding.
        if (last >= 0)
        {
            EXPECT_NEAR ((double) (e.sample - last), 6000.0, 385.0);
            moved = moved || e.sample - last != 6000;
        }
        // step counts starts, so it follows the lane only because each step here plays a single
        // hit: no rests and no ratchets.
        const float plain = ArpSettings {}.stepVelocities[step & 15] * 0.5f;
        EXPECT_NEAR (e.velocity, plain, plain * 0.12f + 1e-6f);
        last = e.sample;
        ++step;
    }
    // Without this the test would also pass if humanize changed no timing at all.
    EXPECT_TRUE (moved);
}

TEST (ArpLimits, ScheduledEventsStopAtNinetySixAndNothingHangsAfterRelease)
{
    // 1/32 at 300 BPM is 1200 samples; an 80 ms strum of 16 notes spans 57600.
    Arp a;
    a.settings.arpMode = 8;
    a.settings.arpDiv = 12;
    a.settings.arpSync = 0;
    a.settings.arpBpm = 300.0;
    a.settings.arpStrumMs = 80.0;
    // Twenty keys over sixteen channels: the last four, 56 to 59, return to channels 1 to 4.
    for (int i = 0; i < 20; ++i)
        a.press (40 + i, 0.7f, 1 + i % 16);

    // The count is sampled every 100 samples. One strum spans 48 steps, so strums pile up far
    // beyond the room for 96 events, and the peak must settle exactly at the limit.
    int fullest = 0;
    for (long s = 0; s < 120000; s += 100)
    {
        a.runTo (s);
        fullest = std::max (fullest, a.state.pendingCount);
    }
    EXPECT_EQ (fullest, ArpState::maxPending);

    for (int i = 0; i < 20; ++i)
        a.release (40 + i, 1 + i % 16);
    // Checked without running the clock again: the last release itself must clear the schedule and
    // end what sounds.
    EXPECT_EQ (a.state.pendingCount, 0);
    EXPECT_EQ (a.out.soundingCount(), 0);
    EXPECT_EQ (a.out.endsOfSilent, 0);
}

TEST (ArpLimits, AThirtyThirdNoteIsIgnored)
{
    Arp a;
    a.settings.arpMode = 5;
    for (int i = 0; i < 33; ++i)
        a.press (40 + i);
    // The first 32 presses fill the list with notes 40 to 71; the last one, 72, must be refused.
    EXPECT_EQ (a.state.heldCount, 32);
    a.press (200); // outside the MIDI range
    EXPECT_EQ (a.state.heldCount, 32);
    // The final entry is still 71, so a full list does not give up a place to a newer key.
    EXPECT_EQ (a.state.heldNotes[31].note, 71);
}

TEST (ArpLifecycle, ClearForgetsWithoutEndingAndTheLaneGoesIdle)
{
    Arp a;
    a.press (60);
    // Runs just past the second step at 6000, so that lane step 1 is current and its note is
    // sounding when clear is called.
    a.runTo (6001);
    EXPECT_EQ (a.state.laneStep, 1);
    const auto before = a.out.events.size();

    // clear is given no output, so it cannot end the note; the event count below must therefore
    // stay unchanged for the rest of the run.
    a.state.clear();
    EXPECT_EQ (a.state.laneStep, -1);
    EXPECT_EQ (a.state.heldCount, 0);
    a.runTo (20000);
    EXPECT_EQ (a.out.events.size(), before) << "no end for the forgotten note";

    a.press (64);
    // A single sample is enough: the new key plays at once at 20000 with the velocity of lane step
    // 0, not at some later step of the old grid.
    a.runTo (20001);
    EXPECT_EQ (a.out.events.back(), on (20000, 64, lane (0)));
}

TEST (ArpLifecycle, SwitchedOffTheNotesBypassAndTheBlockTempoIsArpBpm)
{
    // Uses the state directly, without Arp, because only the values returned by beginBlock matter
    // here.
    ArpState state;
    Recorder out;
    TempoSource head;
    ArpSettings s = plainSettings();
    s.arpBpm = 90.0;
    EXPECT_EQ (state.beginBlock (s, &head, out), 120.0);
    // With no play head there is no host tempo to follow, so the arpeggiator's own 90 applies.
    EXPECT_EQ (state.beginBlock (s, nullptr, out), 90.0);
    s.arpEnabled = 0;
    // Switched off, the state returns arpBpm even though the host offers 120. Nothing was
    // sounding, so the switch must not send any ends either.
    EXPECT_EQ (state.beginBlock (s, &head, out), 90.0);
    EXPECT_EQ (state.wasEnabled, 0);
    EXPECT_TRUE (out.events.empty());
}
