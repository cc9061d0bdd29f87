/*
 * Turns held keys into arpeggiator note starts and ends, one sample at a time. noteOn, noteOff and
 * sustainChanged edit the list of held notes; processSample delivers the events that are due, then
 * counts down to the next step, which picks notes from that list and schedules their later starts
 * and ends. beginBlock comes first in a block: it records the latch switch that noteOn and noteOff
 * go by and returns the tempo for processSample. Both lists have fixed room, and what does not fit
 * is dropped.
 */
#include "processor/ArpState.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/patch/Enumerations.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
// Mode 0 and any value not listed here run upward through the sorted notes.
constexpr int modeDown = 1;
constexpr int modeUpDown = 2;
constexpr int modeDownUp = 3;
constexpr int modeConverge = 4;
constexpr int modeOrder = 5;
constexpr int modeRandom = 6;
constexpr int modePanRoll = 7;
constexpr int modeStrumUp = 8;
constexpr int modeStrumDown = 9;

// Indexed by the hit within a step; playStep limits hits to three to stay inside.
constexpr float hitAccents[3] = { 1.0f, 0.8f, 0.65f };

int clampChannel (int channel) noexcept
{
    return channel < 1 ? 1 : (channel > 16 ? 16 : channel);
}

float clampVelocity (float v) noexcept
{
    return v < 0.03f ? 0.03f : (v > 1.0f ? 1.0f : v);
}

// Channel 1 is bit 0 and channel 16 is bit 15, so the channel must already be within 1 to 16.
std::uint16_t channelBit (int channel) noexcept
{
    return (std::uint16_t) (1u << (channel - 1));
}
} // namespace

double ArpState::beginBlock (const ArpSettings& settings, juce::AudioPlayHead* playHead, ArpOutput& output) noexcept
{
    const bool enabled = settings.arpEnabled != 0;
    const bool latched = settings.arpLatch != 0;

    if (! enabled && (wasEnabled != 0 || heldCount > 0 || pendingCount > 0 || anySounding()))
    {
        // The pedal may still be down, so its state is kept.
        stop (false, output);
    }
    else if (wasLatched != 0 && ! latched && sustainHeld == 0)
    {
        // Latch went off with the pedal up, so nothing holds the notes whose keys are up. With the
        // pedal down they stay until sustainChanged sees it rise.
        removeReleasedNotes();
        if (heldCount == 0)
            silence (output);
    }

    wasEnabled = enabled ? 1 : 0;
    wasLatched = latched ? 1 : 0;

    double tempo = settings.arpBpm;
    // A host tempo counts only between 20 and 350; otherwise arpBpm stands. fireStep clamps
    // further, so a host at 340 plays at 300.
    if (enabled && settings.arpSync != 0 && playHead != nullptr)
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                if (*bpm > 20.0 && *bpm < 350.0)
                    tempo = *bpm;
    return tempo;
}

void ArpState::noteOn (int note, float velocity, int channel, ArpOutput& output) noexcept
{
    if (note < 0 || note > 127)
        return;
    channel = clampChannel (channel);

    // The first key after a latched chord was fully let go replaces that chord; a key pressed
    // while another is still down joins it.
    if (wasLatched != 0 && latchReleased != 0 && ! anyKeyDown())
    {
        // Scheduled events stay; their tags no longer match anything that sounds.
        endAllSounding (output);
        latchReleased = 0;
        startChord (note, velocity, channel);
        return;
    }

    if (heldCount == 0)
    {
        startChord (note, velocity, channel);
        return;
    }

    // A note already in the list, perhaps kept by latch or pedal, is refreshed in place and keeps
    // its position in the order of arrival.
    for (int i = 0; i < heldCount; ++i)
    {
        auto& held = heldNotes[i];
        if (held.note == note && held.channel == channel)
        {
            held.keyDown = 1;
            held.velocity = velocity;
            return;
        }
    }

    if (heldCount < maxHeld)
        heldNotes[heldCount++] = { note, velocity, channel, 1 };
}

void ArpState::noteOff (int note, int channel, ArpOutput& output) noexcept
{
    channel = clampChannel (channel);

    // With latch or pedal on, the note stays in the list and is only marked as up, for
    // removeReleasedNotes to find later.
    if (wasLatched != 0 || sustainHeld != 0)
    {
        for (int i = 0; i < heldCount; ++i)
            if (heldNotes[i].note == note && heldNotes[i].channel == channel)
                heldNotes[i].keyDown = 0;
        if (wasLatched != 0)
            latchReleased = 1;
        return;
    }

    for (int i = 0; i < heldCount; ++i)
    {
        if (heldNotes[i].note == note && heldNotes[i].channel == channel)
        {
            // Closing the gap keeps the order of arrival, which modeOrder plays by.
            std::copy (heldNotes + i + 1, heldNotes + heldCount, heldNotes + i);
            --heldCount;
            break;
        }
    }

    // While notes remain, the scheduled ends release what sounds.
    if (heldCount == 0)
        silence (output);
}

void ArpState::sustainChanged (bool down, const ArpSettings& settings, ArpOutput& output) noexcept
{
    sustainHeld = down ? 1 : 0;
    // With latch on, released notes belong to the latch, so a rising pedal must not remove them.
    if (down || settings.arpEnabled == 0 || settings.arpLatch != 0)
        return;

    removeReleasedNotes();
    if (heldCount == 0)
        silence (output);
}

// Step and pattern counters are left alone: startChord resets them when the next chord begins.
void ArpState::stop (bool clearSustain, ArpOutput& output) noexcept
{
    silence (output);
    heldCount = 0;
    latchReleased = 0;
    if (clearSustain)
        sustainHeld = 0;
}

// Unlike stop, this sends no note ends; the marks of what sounds are simply wiped.
void ArpState::clear() noexcept
{
    heldCount = 0;
    latchReleased = 0;
    sustainHeld = 0;
    patternPosition = 0;
    stepCounter = 0;
    countdown = 0;
    pendingCount = 0;
    std::fill (std::begin (soundingChannels), std::end (soundingChannels), (std::uint16_t) 0);
    laneStep = -1;
}

void ArpState::processSample (const ArpSettings& settings, double tempo, ArpOutput& output) noexcept
{
    // Compacts the list in place: kept never passes i, so no unread event is overwritten. An event
    // scheduled with delay 3 fires at the fourth call after that.
    int kept = 0;
    for (int i = 0; i < pendingCount; ++i)
    {
        const ArpEvent event = pending[i];
        if (event.delay > 0)
        {
            pending[kept] = event;
            --pending[kept].delay;
            ++kept;
        }
        else if (event.isNoteOn != 0)
        {
            startNote (event.note, event.channel, event.velocity, event.tag, output);
        }
        else if ((soundingChannels[event.note] & channelBit (event.channel)) != 0
                 && soundingTag[event.note][event.channel - 1] == event.tag)
        {
            // Only the start it was scheduled for: a restart of the note keeps sounding.
            endNote (event.note, event.channel, output);
        }
    }
    // Must be set before fireStep, which appends new events at pendingCount.
    pendingCount = kept;

    // Resting at zero while nothing is held makes a new chord start at the next sample processed.
    if (heldCount == 0)
        countdown = 0;
    else if (countdown <= 0)
        fireStep (settings, tempo, output);
    else
        --countdown;
}

void ArpState::startChord (int note, float velocity, int channel) noexcept
{
    heldNotes[0] = { note, velocity, channel, 1 };
    heldCount = 1;
    patternPosition = 0;
    stepCounter = 0;
    countdown = 0;
    rollAlternation = 0;
}

void ArpState::removeReleasedNotes() noexcept
{
    heldCount = (int) (std::remove_if (heldNotes, heldNotes + heldCount,
                                       [] (const HeldNote& held) { return held.keyDown == 0; })
                       - heldNotes);
}

bool ArpState::anyKeyDown() const noexcept
{
    return std::any_of (heldNotes, heldNotes + heldCount, [] (const HeldNote& held) { return held.keyDown != 0; });
}

bool ArpState::anySounding() const noexcept
{
    return std::any_of (std::begin (soundingChannels), std::end (soundingChannels),
                        [] (std::uint16_t bits) { return bits != 0; });
}

void ArpState::silence (ArpOutput& output) noexcept
{
    // Scheduled starts go as well, or a strum or ratchet would sound on after the ends were sent.
    pendingCount = 0;
    endAllSounding (output);
    laneStep = -1;
}

void ArpState::fireStep (const ArpSettings& settings, double tempo, ArpOutput& output) noexcept
{
    const double bpm = dsp::clamp (settings.arpSync != 0 && tempo > 20.0 ? tempo : settings.arpBpm, 30.0, 300.0);
    double seconds = 60.0 / bpm * arpDivisionBeats (settings.arpDiv);

    // Swing lengthens even steps and shortens odd ones by the same share, so a pair keeps its
    // length. At 0.5 the share is 0.225: steps of 0.5 s become 0.6125 s and 0.3875 s, still 1 s
    // together.
    const double swing = dsp::clamp (settings.arpSwing, 0.0, 0.75) * 0.45;
    seconds *= (stepCounter & 1u) == 0 ? 1.0 + swing : 1.0 - swing;
    if (settings.arpHumanize > 0.0001)
        seconds += settings.arpHumanize * 0.008 * dsp::bipolar (rngState);

    const int stepLength = std::max (32, (int) std::round (seconds * sampleRate));

    // The lane repeats every 16 steps: counter 17 reads entry 1.
    laneStep = (int) (stepCounter & 15u);
    const float level = settings.stepVelocities[laneStep];
    // A level of 0.02 or less is a rest: the step takes its time, but the pattern position does
    // not advance.
    if (level > 0.02f && heldCount > 0)
        playStep (settings, stepLength, level, output);

    ++stepCounter;
    // The firing sample itself counts: a step of 32 sets 31, and the 32nd call from now fires
    // again.
    countdown = stepLength - 1;
}

void ArpState::playStep (const ArpSettings& settings, int stepLength, float level, ArpOutput& output) noexcept
{
    HeldNote list[maxListed];
    const int count = buildNoteList (settings, list);

    int hits = settings.stepRatchets[laneStep];
    hits = hits < 1 ? 1 : (hits > 3 ? 3 : hits);

    const int mode = settings.arpMode;
    // Turning the list round lets modeDownUp share the path of modeUpDown in chooseEntry.
    if (count >= 2 && (mode == modeDown || mode == modeDownUp || mode == modeStrumDown))
        std::reverse (list, list + count);

    // A gate above 1 reaches into the next step. If that step restarts the same note, the tag
    // check in processSample discards the old end.
    const int gate = std::max (16, (int) (dsp::clamp (settings.arpGate, 0.05, 1.25) * stepLength));

    if (mode == modeStrumUp || mode == modeStrumDown)
    {
        strum (settings, list, count, gate, level, output);
        return;
    }

    // The list has at least one entry: a step plays only while notes are held, and noteOn admits
    // none above 127, so the lowest octave is complete.
    const HeldNote chosen = list[chooseEntry (mode, count)];

    int spacing = 0;
    int ratchetLength = 0;
    if (mode == modePanRoll)
    {
        // A roll needs at least two hits. A step of 12000 samples with one hit becomes two hits
        // 6000 apart, each 4500 long.
        if (hits == 1)
        {
            hits = 2;
            spacing = stepLength / 2;
        }
        else
        {
            spacing = std::max (12, stepLength / hits);
        }
        ratchetLength = 3 * spacing / 4;
    }
    else
    {
        // 18 ms beyond the strum spacing.
        spacing = std::min (stepLength / hits, (int) ((18.0 + settings.arpStrumMs) * (sampleRate * 0.001)));
        if (spacing <= 12)
        {
            spacing = 12;
            ratchetLength = 9;
        }
        else
        {
            ratchetLength = 3 * spacing / 4;
        }
    }
    // At the tightest ratchet hits lie 12 samples apart but last 16. Each restart ends the hit
    // before it, whose own end then finds a different tag.
    const int length = std::max (16, hits == 1 ? gate : ratchetLength);

    const bool humanized = settings.arpHumanize > 0.0001;
    for (int h = 0; h < hits; ++h)
    {
        int onset = h * spacing;
        if (h >= 1 && humanized) // hits only ever move later, by at most 4 ms
            onset += (int) ((0.004 * sampleRate) * (std::abs (dsp::bipolar (rngState)) * settings.arpHumanize));

        float roll = 1.0f;
        if (mode == modePanRoll)
        {
            // The alternation runs on across steps, so with three hits a step the softer ones fall
            // on the middle hit in one step and the outer two in the next.
            if ((rollAlternation & 1u) != 0)
                roll = 0.86f;
            ++rollAlternation;
        }

        const float factor = (float) (1.0 + 0.12 * settings.arpHumanize * dsp::bipolar (rngState));
        const float velocity = clampVelocity ((level * chosen.velocity) * (factor * hitAccents[h]) * roll);
        playHit (chosen, velocity, onset, length, h == 0, output);
    }
}

int ArpState::buildNoteList (const ArpSettings& settings, HeldNote* list) const noexcept
{
    // Sorting works on a copy, since heldNotes must keep the order of arrival.
    HeldNote chord[maxHeld];
    std::copy (heldNotes, heldNotes + heldCount, chord);
    if (settings.arpMode != modeOrder)
    {
        // Stable, so that equal notes keep their order of arrival.
        for (int i = 1; i < heldCount; ++i)
        {
            const HeldNote moving = chord[i];
            int k = i;
            for (; k > 0 && chord[k - 1].note > moving.note; --k)
                chord[k] = chord[k - 1];
            chord[k] = moving;
        }
    }

    const int octaves = settings.arpOctaves < 1 ? 1 : (settings.arpOctaves > 4 ? 4 : settings.arpOctaves);
    int count = 0;
    // Octaves follow one another: 60 and 64 over two octaves give 60, 64, 72, 76. Notes beyond 127
    // are left out, so the list can be shorter than notes times octaves.
    for (int k = 0; k < octaves; ++k)
    {
        for (int i = 0; i < heldCount && count < maxListed; ++i)
        {
            const int note = chord[i].note + 12 * k;
            if (note <= 127)
                list[count++] = { note, chord[i].velocity, chord[i].channel, 1 };
        }
    }
    return count;
}

int ArpState::chooseEntry (int mode, int count) noexcept
{
    // Also keeps the divisor 2 * j - 2 below from being zero.
    if (count <= 1)
    {
        patternPosition = 0;
        return 0;
    }

    const auto j = (std::uint32_t) count;
    if (mode == modeRandom)
        return (int) (dsp::xorshift (rngState) % j);

    // The position runs on while keys come and go; the remainder by the current count keeps the
    // choice inside the list.
    const std::uint32_t p = patternPosition++;
    if (mode == modeUpDown || mode == modeDownUp)
    {
        // Turns at both ends without repeating them.
        const std::uint32_t r = p % (2 * j - 2);
        // With four notes the choices run 0, 1, 2, 3, 2, 1 and repeat.
        return (int) (r < j ? r : 2 * j - 2 - r);
    }
    if (mode == modeConverge)
    {
        // Outside in: lowest, highest, second lowest, second highest ...
        const std::uint32_t k = p % j;
        // With five notes the choices run 0, 4, 1, 3, 2.
        return (int) ((k & 1u) == 0 ? k / 2 : j - 1 - k / 2);
    }
    return (int) (p % j);
}

void ArpState::strum (const ArpSettings& settings, const HeldNote* list, int count, int gate, float level,
                      ArpOutput& output) noexcept
{
    const int strings = std::min (count, 16);
    const int spacing = (int) (dsp::clamp (settings.arpStrumMs, 0.0, 80.0) * (sampleRate * 0.001));
    for (int i = 0; i < strings; ++i)
    {
        // At 48 kHz a 10 ms strum puts strings 480 samples apart: the fourth has onset 1440 and,
        // with a gate of 6000, length 5280.
        const int onset = i * spacing;
        // Later strings are shorter by half their delay, by at most half the gate.
        const int length = std::max (24, gate - std::min (onset / 2, gate / 2));
        const float factor = (float) (1.0 + 0.1 * settings.arpHumanize * dsp::bipolar (rngState));
        // Only the first string starts now: at a 0 ms strum the others still start one sample on.
        playHit (list[i], clampVelocity ((level * list[i].velocity) * factor), onset, length, i == 0, output);
    }
}

void ArpState::playHit (const HeldNote& entry, float velocity, int onset, int length, bool startsNow,
                        ArpOutput& output) noexcept
{
    // Start and end of a hit share a fresh tag, by which processSample tells this end from that of
    // another start of the same note.
    const std::uint32_t tag = ++lastTag;
    const auto note = (std::uint8_t) entry.note;
    const ArpEvent end { onset + length, 0, note, 0.0f, entry.channel, tag };

    if (startsNow)
    {
        startNote (entry.note, entry.channel, velocity, tag, output);
        schedule (end); // with no room left it sounds until restarted or stopped
        return;
    }

    // The end is scheduled only if the start found room, so no end is left without its start.
    if (schedule ({ onset, 1, note, velocity, entry.channel, tag }))
        schedule (end);
}

bool ArpState::schedule (const ArpEvent& event) noexcept
{
    if (pendingCount >= maxPending)
        return false;
    pending[pendingCount++] = event;
    return true;
}

void ArpState::startNote (int note, int channel, float velocity, std::uint32_t tag, ArpOutput& output) noexcept
{
    // Ending the same note on the same channel first gives the output an end for each start before
    // the next one.
    endNote (note, channel, output);
    soundingChannels[note] |= channelBit (channel);
    soundingTag[note][channel - 1] = tag;
    output.startNote (note, channel, velocity);
}

void ArpState::endNote (int note, int channel, ArpOutput& output) noexcept
{
    const std::uint16_t bit = channelBit (channel);
    // A note not marked as sounding sends nothing, so callers may ask for an end without checking.
    if ((soundingChannels[note] & bit) == 0)
        return;
    soundingChannels[note] = (std::uint16_t) (soundingChannels[note] & ~bit);
    output.endNote (note, channel);
}

void ArpState::endAllSounding (ArpOutput& output) noexcept
{
    for (int note = 0; note < 128; ++note)
        for (int channel = 1; soundingChannels[note] != 0 && channel <= 16; ++channel)
            endNote (note, channel, output);
}

} // namespace vesk
