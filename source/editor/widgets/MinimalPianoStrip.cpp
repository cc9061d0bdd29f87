/*
 * Plays notes from mouse presses and paints a keyboard that lights up with the sounding notes. The
 * mouse handlers hold at most one note at a time, in heldNote, and each change of key passes
 * through a release of the old one. Separately, the timer polls level and pressure for each key
 * into two arrays, from which painting takes its colours. The held key is lit from heldNote as
 * well, without waiting for the poll.
 */
#include "editor/widgets/MinimalPianoStrip.h"

#include "editor/Palette.h"

#include <cmath>

namespace vesk
{

namespace
{
bool windowIsShowing (const juce::Component& c)
{
    // A component that is not in a window has no peer, so the pointer is tested before it is
    // asked.
    const auto* peer = c.getPeer();
    return c.isShowing() && peer != nullptr && ! peer->isMinimised();
}

// Takes a polled value when it moved by more than the threshold.
bool follow (float& shown, float polled, float threshold) noexcept
{
    // The shown value stays put on a small change, so slow drift adds up until it passes the
    // threshold. With 0.01, a shown 0.50 ignores 0.505 but takes 0.52.
    if (std::abs (polled - shown) <= threshold)
        return false;
    shown = polled;
    return true;
}
} // namespace

MinimalPianoStrip::MinimalPianoStrip (NoteOn noteOn, NoteOff noteOff, Level levelOfNote, Level pressureOfNote)
    : onNoteOn (std::move (noteOn)), onNoteOff (std::move (noteOff)),
      levelSource (std::move (levelOfNote)), pressureSource (std::move (pressureOfNote))
{
    setWantsKeyboardFocus (false);
    setOpaque (true);
    startTimerHz (30);
}

MinimalPianoStrip::~MinimalPianoStrip()
{
    stopTimer();
    // A key still held when the editor closes would otherwise hang.
    releaseHeldNote();
    // Cleared only after the release above, which still needs the note-off callback.
    onNoteOn = nullptr;
    onNoteOff = nullptr;
    levelSource = nullptr;
    pressureSource = nullptr;
}

void MinimalPianoStrip::releaseHeldNote()
{
    if (heldNote >= 0 && onNoteOff)
        onNoteOff (heldNote);
    // -1 means no key is held, so a second release, such as the destructor's after mouseUp, sends
    // nothing.
    heldNote = -1;
}

void MinimalPianoStrip::moveHeldNote (const PianoKeyLayout::Hit& hit)
{
    // The note-off goes first, so the pending note-on is always the newest key.
    releaseHeldNote();
    // Set even without a note-on callback, so the pressed key still lights.
    heldNote = hit.note;
    if (onNoteOn)
        onNoteOn (hit.note, hit.velocity);
    repaint();
}

void MinimalPianoStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto hit = layout().hitTest (e.position);
    if (hit.note >= 0)
        moveHeldNote (hit);
}

void MinimalPianoStrip::mouseDrag (const juce::MouseEvent& e)
{
    const auto hit = layout().hitTest (e.position);
    // Moving within the held key does not strike it again, and leaving the keys keeps the last
    // note sounding until the button is released.
    if (hit.note >= 0 && hit.note != heldNote)
        moveHeldNote (hit);
}

void MinimalPianoStrip::mouseUp (const juce::MouseEvent&)
{
    releaseHeldNote();
    repaint();
}

void MinimalPianoStrip::timerCallback()
{
    if (! windowIsShowing (*this))
        return;

    bool changed = false;
    for (int i = 0; i < PianoKeyLayout::keyCount; ++i)
    {
        const int note = PianoKeyLayout::firstNote + i;
        // follow stands before the || so that it runs for each key; the other way round, the first
        // change would keep the remaining keys from being updated.
        if (levelSource)
            changed = follow (keyLevels[i], levelSource (note), 0.01f) || changed;
        if (pressureSource)
            changed = follow (keyPressures[i], pressureSource (note), 0.01f) || changed;
    }
    if (changed)
        repaint();
}

void MinimalPianoStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    if (w < 40.0f || h < 16.0f)
        return;

    g.setColour (juce::Colour (0xff0a0c10));
    g.fillRect (bounds);
    g.setColour (juce::Colour (0xff1e222b));
    g.fillRect (x, y, w, 1.0f);
    g.setColour (juce::Colour (0xff191c24));
    g.fillRect (x, y + 1.0f, 1.0f, h - 1.0f);

    const PianoKeyLayout keys (bounds);

    // The held key shows a level of at least 0.85, whatever the poll has reported.
    const auto levelOf = [this] (int i)
    { return juce::jmax (keyLevels[i], PianoKeyLayout::firstNote + i == heldNote ? 0.85f : 0.0f); };
    const auto litColour = [this] (int i)
    {
        // Up to a pressure of 0.02 the colour is plain tint1; above that it moves towards tint2,
        // reaching it at 1.
        const float pressure = keyPressures[i];
        return pressure > 0.02f ? Palette::tint1.interpolatedWith (Palette::tint2, juce::jlimit (0.0f, 1.0f, pressure))
                                : Palette::tint1;
    };

    // White keys come first, because the black keys are painted over them in a second pass.
    for (int i = 0; i < PianoKeyLayout::keyCount; ++i)
    {
        if (PianoKeyLayout::isBlack (i))
            continue;
        const auto key = keys.keyArea (i);
        const float left = key.getX();
        const float level = levelOf (i);
        const bool lit = level > 0.01f;

        if (lit)
        {
            // The blend starts at 0.35 so that even a faint note is visible; level 0.5 gives 0.625
            // and full level 0.9.
            const auto base = juce::Colour (0xffd6dae2)
                                  .interpolatedWith (litColour (i), 0.35f + 0.55f * juce::jlimit (0.0f, 1.0f, level));
            g.setGradientFill (juce::ColourGradient (base.darker (0.14f), left, keys.top, base, left, y + h, false));
        }
        else
        {
            juce::ColourGradient fill (juce::Colour (0xffc5cad3), left, keys.top, juce::Colour (0xffd3d7df), left,
                                       y + h - 4.0f, false);
            fill.addColour (0.95, juce::Colour (0xffb3b9c4));
            g.setGradientFill (fill);
        }
        g.fillRect (key);

        // The first note, 24, is a C, so each twelfth key from there is one too. Note 24 is
        // labelled C1 and note 60 C4.
        if (i % 12 == 0)
        {
            const int note = PianoKeyLayout::firstNote + i;
            g.setColour (juce::Colour (lit ? 0xff14171e : 0xff606674));
            g.setFont (makeMonoFont (7.8f, 0.0f));
            g.drawText ("C" + juce::String (note / 12 - 1), juce::Rectangle<float> (left, y + h - 14.0f, keys.keyW, 12.0f),
                        juce::Justification::centred, true);
        }
    }

    for (int i = 0; i < PianoKeyLayout::keyCount; ++i)
    {
        if (! PianoKeyLayout::isBlack (i))
            continue;
        const auto key = keys.keyArea (i);
        const float left = key.getX();
        const float level = levelOf (i);
        const bool lit = level > 0.01f;

        // A shadow set off to the right and down, painted before the key so that only its
        // uncovered rim remains.
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRect (juce::Rectangle<float> (left + 1.0f, y + 2.5f, key.getWidth(), key.getHeight()));

        if (lit)
        {
            g.setColour (juce::Colour (0xff1a1e28)
                             .interpolatedWith (litColour (i), 0.4f + 0.55f * juce::jlimit (0.0f, 1.0f, level)));
        }
        else
        {
            juce::ColourGradient fill (juce::Colour (0xff1e222b), left, keys.top, juce::Colour (0xff0d0f14), left,
                                       y - 4.0f + keys.blackH, false);
            fill.addColour (0.88, juce::Colour (0xff282d38));
            g.setGradientFill (fill);
        }
        g.fillRect (key);

        // A strip narrower than its 43 white keys has keys of negative width, which an outline refuses.
        if (! key.isEmpty())
        {
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            g.drawRect (key, 0.8f);
        }

        // An unlit key gets a faint highlight line near its lower end; a lit one keeps its flat
        // colour.
        if (! lit)
        {
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.fillRect (juce::Rectangle<float> (left + 1.0f, y - 3.0f + keys.blackH, keys.blackW - 2.0f, 1.0f));
        }
    }

    // Painted last, so that the shade under the top edge falls across white and black keys alike,
    // fading out over five units.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.36f), x, y + 1.0f,
                                             juce::Colours::transparentBlack, x, y + 6.0f, false));
    g.fillRect (juce::Rectangle<float> (x, y, w, 5.0f));
}

} // namespace vesk
