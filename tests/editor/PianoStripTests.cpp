/*
 * Checks the piano strip in three stages: the key geometry alone, the component painted without a
 * window, and the strip in a window wired to a real processor. In the wired tests a mouse call
 * makes the strip invoke its note callbacks at once; these record the note and queue it, and the
 * processor acts on it when block() runs. Checks on sent notes may therefore follow the mouse call
 * directly, while those on voices need a block first. Light from incoming MIDI travels the other
 * way, through a timer that needs the message loop pumped.
 */
#include "MessagePump.h"
#include "PlayingProcessor.h"
#include "StageWindow.h"

#include "editor/widgets/MinimalPianoStrip.h"
#include "editor/widgets/PianoKeyLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using vesk::MinimalPianoStrip;
using vesk::PianoKeyLayout;

namespace
{
constexpr int stripWidth = 872, stripHeight = 79; // the strip as the view places it

// Has the same size as the strip in the window tests, which is what lets a point computed here be
// used as a mouse position there.
const PianoKeyLayout viewLayout (juce::Rectangle<float> (0.0f, 0.0f, (float) stripWidth, (float) stripHeight));

// A point on the key of a note, at a depth 0..1 down the key's playable height.
juce::Point<float> onKey (int note, float depth = 0.5f, const PianoKeyLayout& layout = viewLayout)
{
    // keyArea counts from 0, so note 96 is index 72. Depth is relative to the key's own height:
    // 0.5 lies higher up on a black key than on a white one.
    const auto key = layout.keyArea (note - PianoKeyLayout::firstNote);
    return { key.getCentreX(), key.getY() + depth * key.getHeight() };
}

struct HitCase
{
    const char* what;
    juce::Rectangle<float> bounds;
    juce::Point<float> position;
    int note;
    float velocity;
};

// Velocity falls in a straight line from 1.0 at a key's top to 0.22 at the bottom of a white key
// and 0.25 at the bottom of a black one. Halfway down, a white key gives 1 - 0.78 * 0.5 = 0.61 and
// a black one 0.625.
TEST (PianoKeyLayout, HitsKeysWithVelocityByDepth)
{
    const auto full = juce::Rectangle<float> (0.0f, 0.0f, (float) stripWidth, (float) stripHeight);
    // Each of the 43 white keys has one pixel to its left, so the width is 829 / 43, about 19.28.
    // C1 covers x 1 to 20.28 and D1 starts at 21.28.
    const float keyW = (stripWidth - 43.0f) / 43.0f;
    const float gapCentre = 1.0f + keyW + 0.5f; // the pixel between C1 and D1
    // Keys start one pixel down, which leaves 78 of the 79 pixels, and black keys take 62% of
    // that, 48.36. One pixel below a black key the white key is hit at depth 49.36 / 78, velocity
    // about 0.51.
    const float blackH = 0.62f * 78.0f;

    // A key's bottom edge no longer belongs to it: y 78.99 still plays and y 79 does not. A note
    // of -1 means no key was hit, and the velocity is then not compared.
    const HitCase cases[] = {
        { "top edge of a white key", full, { 1.0f + keyW / 2.0f, 1.0f }, 24, 1.0f },
        { "middle of a white key", full, { 1.0f + keyW / 2.0f, 40.0f }, 24, 1.0f - 0.78f * 0.5f },
        { "bottom of a white key", full, { 1.0f + keyW / 2.0f, 78.99f }, 24, 0.2201f },
        { "top edge of a black key", full, onKey (25, 0.0f), 25, 1.0f },
        { "bottom of a black key", full, { onKey (25).x, 1.0f + blackH - 0.01f }, 25, 0.2502f },
        { "below a black key plays the white key", full, { onKey (25).x - 1.0f, 1.0f + blackH + 1.0f }, 24,
          1.0f - 0.78f * (blackH + 1.0f) / 78.0f },
        { "gap between white keys plays the lower key", full, { gapCentre, 70.0f }, 24, 1.0f - 0.78f * 69.0f / 78.0f },
        { "just right of the overlap plays the upper key", full, { gapCentre + 0.2f, 70.0f }, 26,
          1.0f - 0.78f * 69.0f / 78.0f },
        { "the last key, C7", full, onKey (96, 0.0f), 96, 1.0f },
        { "a black key in a high octave", full, onKey (94, 0.5f), 94, 1.0f - 0.75f * 0.5f },
        { "below the keys' bottom edge", full, { 100.0f, 79.0f }, -1, 0.0f },
        { "above the keys' top", full, { 100.0f, 0.5f }, -1, 0.0f },
        { "left of the first key", full, { 0.3f, 40.0f }, -1, 0.0f },
        { "a strip too small to draw still plays", { 0.0f, 0.0f, 30.0f, 10.0f }, { 0.5f, 2.0f }, 24,
          1.0f - 0.78f * 1.0f / 9.0f },
        { "a strip placed away from the origin", { 88.0f, 481.0f, 872.0f, 79.0f }, { 88.0f + 1.0f + keyW / 2.0f, 482.0f },
          24, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto hit = PianoKeyLayout (c.bounds).hitTest (c.position);
        EXPECT_EQ (hit.note, c.note) << c.what;
        if (c.note >= 0)
        {
            EXPECT_NEAR (hit.velocity, c.velocity, 1.0e-3f) << c.what;
        }
    }
}

TEST (PianoKeyLayout, WhiteKeysFillTheStripAndBlackKeysSitOnTheGaps)
{
    int white = 0;
    for (int i = 0; i < PianoKeyLayout::keyCount; ++i)
        white += PianoKeyLayout::isBlack (i) ? 0 : 1;
    EXPECT_EQ (white, PianoKeyLayout::whiteKeyCount);

    // Index 72 is the last key. 43 widths and 43 one-pixel gaps add up to 872, so it ends exactly
    // at the right edge.
    EXPECT_NEAR (viewLayout.keyArea (72).getRight(), (float) stripWidth, 1.0e-3f);
    // F#1 is centred on the gap after F1.
    const auto f = viewLayout.keyArea (5), fSharp = viewLayout.keyArea (6);
    EXPECT_NEAR (fSharp.getCentreX(), f.getRight() + 0.5f, 1.0e-3f);
    EXPECT_NEAR (fSharp.getHeight(), 0.62f * f.getHeight(), 1.0e-3f);
}

// 40 by 16 is the smallest size painted; one pixel less either way leaves the image blank.
// Painting must also work with empty callbacks.
TEST (PianoStripPaint, TooSmallDrawsNothing)
{
    MinimalPianoStrip strip ({}, {}, {}, {});
    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (strip, 39, 79)), 0);
    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (strip, 872, 15)), 0);
    EXPECT_GT (vesktest::markedPixels (vesktest::paintAlone (strip, 40, 16)), 0);
}

// What the strip sent, in order: +note for a note-on, -note - 1 for a note-off.
struct SentNotes
{
    // Note-offs are shifted by one so that note 0 stays distinct: it gives 0 when struck and -1
    // when released.
    std::vector<int> events;
    std::vector<float> velocities;

    int noteOns() const { return (int) velocities.size(); }
    int noteOffs() const { return (int) events.size() - noteOns(); }
};

// The strip wired to the real processor as the view wires it, recording what it sends.
struct PlayedStrip
{
    // Members are destroyed in reverse order, so the record and the processor outlive the strip.
    // They must, because a strip destroyed with a key held still calls its note-off callback,
    // which uses both. The callbacks capture this, so the object has to stay where it was built.
    vesktest::PlayingProcessor processor;
    SentNotes sent;
    std::unique_ptr<MinimalPianoStrip> strip = std::make_unique<MinimalPianoStrip> (
        [this] (int note, float velocity)
        {
            sent.events.push_back (note);
            sent.velocities.push_back (velocity);
            processor->pushUiNoteOn (note, velocity);
        },
        [this] (int note)
        {
            sent.events.push_back (-note - 1);
            processor->pushUiNoteOff (note);
        },
        [this] (int note) { return note >= 0 && note < 128 ? processor->getKeyVelocity (note) : 0.0f; },
        [this] (int note) { return note >= 0 && note < 128 ? processor->getKeyPressure (note) : 0.0f; });
    vesktest::StageWindow window { *strip, stripWidth, stripHeight };
};

// A lit white key is tinted toward the warm ink; an unlit one stays a cool grey (blue above red
// by about 14).
bool whiteKeyLooksLit (const juce::Image& shot, int note)
{
    // At 80% depth the point is below the black keys, which end at 62%, so none of them can cover
    // it.
    const auto p = onKey (note, 0.8f);
    const auto c = shot.getPixelAt ((int) p.x, (int) p.y);
    return (int) c.getRed() - (int) c.getBlue() > -6;
}

bool blackKeyLooksLit (const juce::Image& shot, int note)
{
    const auto p = onKey (note, 0.5f);
    return shot.getPixelAt ((int) p.x, (int) p.y).getBrightness() > 0.5f;
}

// Follows each press from position to sent velocity, drawn key, sounding voice and release. Notes
// 40 and 49 are struck twice at different depths, so a velocity kept from the first strike would
// show.
TEST (PianoStripWindow, PressDepthSetsTheVelocityThatSounds)
{
    PlayedStrip played;
    struct Press
    {
        int note;
        float depth;
    };
    const Press presses[] = { { 40, 0.0f }, { 40, 0.25f }, { 52, 0.9f }, { 49, 0.1f }, { 49, 0.95f } };

    for (const auto& press : presses)
    {
        const auto at = onKey (press.note, press.depth);
        const auto expected = viewLayout.hitTest (at);
        ASSERT_EQ (expected.note, press.note);

        played.window.press (at);
        ASSERT_EQ (played.sent.noteOns(), 1);
        EXPECT_FLOAT_EQ (played.sent.velocities.back(), expected.velocity);

        // Held keys show lit before the processor reports them.
        const auto shot = played.window.snapshot();
        // No block has run since the press, so the processor still reports silence and the light
        // has to come from the strip's own held key.
        EXPECT_TRUE (PianoKeyLayout::isBlack (press.note - 24) ? blackKeyLooksLit (shot, press.note)
                                                                : whiteKeyLooksLit (shot, press.note))
            << press.note;

        played.processor.block();
        EXPECT_FLOAT_EQ (played.processor->getKeyVelocity (press.note), expected.velocity) << press.note;
        EXPECT_EQ (played.processor.heldVoices(), 1);

        played.window.release (at);
        played.processor.block();
        EXPECT_EQ (played.processor.litKeys(), 0);
        EXPECT_EQ (played.processor.heldVoices(), 0);
        // Emptied so that the next press can again expect exactly one note-on.
        played.sent = {};
    }
}

// However many key changes share a block, one key must be left sounding. The path has 29 white
// keys up and 20 black keys down, so 48 drags follow the first press, in 16 blocks of three.
TEST (PianoStripWindow, FastGlissandoLosesNoNoteOff)
{
    PlayedStrip played;
    // Up the white keys from C2 to C6 with the button held, then back down over the black keys,
    // three key changes to each audio block.
    std::vector<int> path;
    for (int note = 36; note <= 84; ++note)
        if (! PianoKeyLayout::isBlack (note - 24))
            path.push_back (note);
    for (int note = 82; note >= 37; --note)
        if (PianoKeyLayout::isBlack (note - 24))
            path.push_back (note);

    played.window.press (onKey (path.front(), 0.4f));
    played.processor.block();
    for (size_t i = 1; i < path.size(); ++i)
    {
        played.window.dragTo (onKey (path[i], 0.4f));
        played.window.dragTo (onKey (path[i], 0.45f)); // the same key again sends nothing
        if (i % 3 == 0 || i + 1 == path.size())
        {
            played.processor.block();
            // Only the key under the mouse sounds: every key passed over was released.
            EXPECT_EQ (played.processor.litKeys(), 1) << "after key " << path[i];
            EXPECT_GT (played.processor->getKeyVelocity (path[i]), 0.0f);
            EXPECT_EQ (played.processor.heldVoices(), 1) << "after key " << path[i];
        }
    }

    EXPECT_EQ (played.sent.noteOns(), (int) path.size());
    // One fewer than the note-ons, because the last key is held until the release below.
    EXPECT_EQ (played.sent.noteOffs(), (int) path.size() - 1);

    played.window.release (onKey (path.back(), 0.4f));
    EXPECT_EQ (played.sent.noteOffs(), (int) path.size());
    played.processor.block();
    EXPECT_EQ (played.processor.litKeys(), 0);
    EXPECT_EQ (played.processor.heldVoices(), 0);

    // Each note-off went out before the next note-on.
    for (size_t i = 0; i + 1 < played.sent.events.size(); i += 2)
    {
        // Events must alternate, as in 36, -37, 38, -39, so even positions hold note-ons.
        EXPECT_GE (played.sent.events[i], 0);
        EXPECT_EQ (played.sent.events[i + 1], -played.sent.events[i] - 1);
    }
}

// Playing that comes back to a key before the next audio block: the key under the held button
// must sound, however the notes of that stretch were queued.
TEST (PianoStripWindow, AKeyPlayedAgainWithinOneBlockSounds)
{
    struct Step
    {
        enum Kind { press, drag, release } kind;
        int note;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        int sounding; // the note held at the end, -1 for none
    };
    // The order within the queue decides these. The first case sends on 60, off 60, on 62, off 62,
    // on 60; handling the note-offs after the note-ons would silence the key that is held.
    const Case cases[] = {
        { "a slide onto the next key and back", { { Step::press, 60 }, { Step::drag, 62 }, { Step::drag, 60 } }, 60 },
        { "a slide over two keys and back to the first",
          { { Step::press, 60 }, { Step::drag, 62 }, { Step::drag, 64 }, { Step::drag, 60 } }, 60 },
        { "a key struck again", { { Step::press, 60 }, { Step::release, 60 }, { Step::press, 60 } }, 60 },
        { "a key struck and released twice", { { Step::press, 60 }, { Step::release, 60 }, { Step::press, 60 },
                                               { Step::release, 60 } }, -1 },
    };

    // The first pass puts all steps into one block. The second processes the opening press
    // beforehand, so the remaining steps act on a note that already sounds; this relies on each
    // case starting with a press.
    for (const bool soundingBefore : { false, true })
        for (const auto& c : cases)
        {
            PlayedStrip played;
            size_t first = 0;
            if (soundingBefore) // the first key already sounds from an earlier block
            {
                played.window.press (onKey (c.steps[0].note));
                played.processor.block();
                first = 1;
            }
            for (size_t i = first; i < c.steps.size(); ++i)
            {
                const auto at = onKey (c.steps[i].note);
                if (c.steps[i].kind == Step::press)
                    played.window.press (at);
                else if (c.steps[i].kind == Step::drag)
                    played.window.dragTo (at);
                else
                    played.window.release (at);
            }
            played.processor.block();

            const auto what = juce::String (c.what) + (soundingBefore ? ", the first key sounding" : "");
            if (c.sounding >= 0)
            {
                EXPECT_GT (played.processor->getKeyVelocity (c.sounding), 0.0f) << what;
                EXPECT_EQ (played.processor.heldVoices(), 1) << what;
            }
            EXPECT_EQ (played.processor.litKeys(), c.sounding >= 0 ? 1 : 0) << what;
        }
}

TEST (PianoStripWindow, ReleaseOutsideTheStripEndsTheNote)
{
    PlayedStrip played;
    played.window.press (onKey (60));
    played.window.dragTo ({ -6.0f, -6.0f }); // off the keys: the note keeps sounding
    EXPECT_EQ (played.sent.noteOffs(), 0);
    played.window.release ({ -6.0f, -6.0f });
    EXPECT_EQ (played.sent.events, (std::vector<int> { 60, -61 }));
}

// The activity counter shows that the note did start, which the voice count can't tell once the
// note has been released in the same block.
TEST (PianoStripWindow, APressAndReleaseWithinOneBlockStillSounds)
{
    PlayedStrip played;
    played.window.press (onKey (64));
    played.window.release (onKey (64));
    played.processor.block();
    EXPECT_EQ (played.processor->getNoteActivity().counter, 1);
    EXPECT_EQ (played.processor.heldVoices(), 0);
}

// These notes go straight to the processor, so the strip learns of them by polling. Its timer runs
// when messages are pumped, which is why the first picture is still dark and the later ones wait.
TEST (PianoStripWindow, LightsTheNotesThatSoundFromMidiWhileShowing)
{
    PlayedStrip played;
    played.processor.blockWith (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 76));
    played.processor.blockWith (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));
    ASSERT_GT (played.processor->getKeyVelocity (60), 0.5f);

    // Not yet polled: the timer has not run since the notes started.
    EXPECT_FALSE (whiteKeyLooksLit (played.window.snapshot(), 60));
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return whiteKeyLooksLit (played.window.snapshot(), 60); }, 1000));
    const auto lit = played.window.snapshot();
    EXPECT_TRUE (blackKeyLooksLit (lit, 61));
    EXPECT_FALSE (whiteKeyLooksLit (lit, 62));
    EXPECT_FALSE (blackKeyLooksLit (lit, 63));
    vesktest::saveSnapshot (played.window.snapshot (2.0f), "piano-strip-chord");

    played.processor.blockWith (juce::MidiMessage::noteOff (1, 60));
    played.processor.blockWith (juce::MidiMessage::noteOff (1, 61));
    EXPECT_TRUE (vesktest::pumpUntil ([&] { return ! blackKeyLooksLit (played.window.snapshot(), 61); }, 1000));
    EXPECT_FALSE (whiteKeyLooksLit (played.window.snapshot(), 60));
}

TEST (PianoStripWindow, PollsNothingWhileHidden)
{
    int polls = 0;
    MinimalPianoStrip strip ({}, {}, [&] (int) { ++polls; return 0.0f; }, {});
    vesktest::StageWindow window (strip, stripWidth, stripHeight);
    // Polling must be seen running first, or the silence after hiding would prove nothing.
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return polls > 0; }, 1000));

    strip.setVisible (false);
    // Cleared after hiding, so that calls made while the strip was visible don't count.
    polls = 0;
    vesktest::pumpMessages (150);
    EXPECT_EQ (polls, 0);

    strip.setVisible (true);
    EXPECT_TRUE (vesktest::pumpUntil ([&] { return polls >= PianoKeyLayout::keyCount; }, 1000));
}

// No mouse release will reach a destroyed strip, so its destruction has to send the note-off.
// Otherwise the voice counted before would sound on with nothing to end it.
TEST (PianoStripWindow, ClosingWhileAKeyIsHeldReleasesIt)
{
    PlayedStrip played;
    played.window.press (onKey (67));
    played.processor.block();
    ASSERT_EQ (played.processor.heldVoices(), 1);

    played.strip.reset();
    EXPECT_EQ (played.sent.events, (std::vector<int> { 67, -68 }));
    played.processor.block();
    EXPECT_EQ (played.processor.heldVoices(), 0);
    EXPECT_EQ (played.processor.litKeys(), 0);
}

} // namespace
