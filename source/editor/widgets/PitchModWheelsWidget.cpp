/*
 * Turns mouse input on two wheels and a range label into processor bend and parameter changes, and
 * draws the state that comes back. A press picks a drag mode that later drag events obey until
 * release. A 30 Hz timer forwards pending controller values, then compares the processor's display
 * values with the shown copies and repaints on a difference. Painting reads those copies, so a
 * mouse step updates them itself to give immediate feedback.
 */
#include "editor/widgets/PitchModWheelsWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/WheelsLayout.h"
#include "processor/EditorConnection.h"
#include "tuning/TuningParameters.h"

#include <cmath>

namespace vesk
{

namespace
{
// The two bytes form one UTF-8 character, so they go through fromUTF8; the plain const char*
// constructor of juce::String expects ASCII.
const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");
} // namespace

PitchModWheelsWidget::PitchModWheelsWidget (EditorConnection& processorIn) : processor (processorIn)
{
    setWantsKeyboardFocus (false);
    setOpaque (true);
    // About 33 ms between ticks bounds how soon a controller move is forwarded and a host change
    // is drawn.
    startTimerHz (30);
}

PitchModWheelsWidget::~PitchModWheelsWidget()
{
    stopTimer();
    // Closing the editor mid-drag must not leave the instrument bent.
    if (dragMode == 1)
        processor.setUiPitchBend (0.0f);
}

// Takes the value in the parameter's own units, such as semitones, and converts it to the 0 to 1
// form that the host call expects. An unknown ID does nothing.
void PitchModWheelsWidget::setParameter (const char* paramID, float plainValue)
{
    if (auto* p = processor.getParameterState().getParameter (paramID))
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Cursor and highlight depend on the zone alone, so moves within one zone return early and cost no
// repaint.
void PitchModWheelsWidget::mouseMove (const juce::MouseEvent& e)
{
    const int zone = WheelsLayout::hoverZoneAt (e.position, getHeight());
    if (zone == hoverZone)
        return;
    hoverZone = zone;
    setMouseCursor (zone == WheelsLayout::rangeZone ? juce::MouseCursor::PointingHandCursor
                    : zone != WheelsLayout::noZone  ? juce::MouseCursor::UpDownResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
    repaint();
}

void PitchModWheelsWidget::mouseExit (const juce::MouseEvent&)
{
    // The literal 0 has to equal WheelsLayout::noZone, just as the 1, 2 and 3 tested in paint have
    // to equal the bend, mod and range zones.
    if (hoverZone == 0)
        return;
    hoverZone = 0;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

// Answers from the zone that mouseMove stored last, so the text follows the pointer without a hit
// test of its own.
juce::String PitchModWheelsWidget::getTooltip()
{
    switch (hoverZone)
    {
        case WheelsLayout::bendZone: return "Pitch Bend wheel (bipolar spring-loaded bend)";
        case WheelsLayout::modZone:
            return "Modulation wheel (CC1): destination and depth configured per preset in the MOD tab";
        case WheelsLayout::rangeZone:
            return "Pitch Bend range selector: click or scroll to set range (+/-1 to +/-24 st)";
        default: return {};
    }
}

// Sets dragMode for the whole gesture: 0 ignores drags, 1 bends, 2 moves the mod wheel. A press on
// a wheel also takes the value at that point at once, without waiting for a drag.
void PitchModWheelsWidget::mouseDown (const juce::MouseEvent& e)
{
    switch (WheelsLayout::pressZoneAt (e.position, getHeight()))
    {
        case WheelsLayout::rangeZone:
            dragMode = 0;
            showBendRangeMenu();
            break;
        case WheelsLayout::bendZone:
            // A right click on the bend wheel opens the range menu, and mode 0 keeps the drag that
            // may follow from bending the pitch.
            if (e.mods.isRightButtonDown())
            {
                dragMode = 0;
                showBendRangeMenu();
            }
            else
            {
                dragMode = 1;
                bendStep (e);
            }
            break;
        case WheelsLayout::modZone:
            dragMode = 2;
            modStep (e);
            break;
        default: dragMode = 0; break;
    }
}

// Goes by the mode chosen at the press and not by the zone under the pointer, so a drag that
// strays off its wheel keeps controlling it.
void PitchModWheelsWidget::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 1)
        bendStep (e);
    else if (dragMode == 2)
        modStep (e);
}

// Releasing the bend wheel springs it back to 0, while the mod wheel stays where it was left.
void PitchModWheelsWidget::mouseUp (const juce::MouseEvent&)
{
    if (dragMode == 1)
    {
        processor.setUiPitchBend (0.0f);
        bendShown = 0.0f;
        repaint();
    }
    dragMode = 0;
}

// Maps the wheel's value to a bipolar bend: 0.5 becomes 0, the rest position, and 0.75 becomes
// 0.5. Paint applies the inverse.
void PitchModWheelsWidget::bendStep (const juce::MouseEvent& e)
{
    const float bend = 2.0f * WheelsLayout::wheelValueAt (e.position.y, getHeight()) - 1.0f;
    processor.setUiPitchBend (bend);
    bendShown = bend;
    repaint();
}

void PitchModWheelsWidget::modStep (const juce::MouseEvent& e)
{
    const float v = WheelsLayout::wheelValueAt (e.position.y, getHeight());
    // The on-screen wheel takes over from the last controller value.
    processor.releaseModWheelOverride();
    setParameter ("modWheel", v);
    modShown = v;
    repaint();
}

void PitchModWheelsWidget::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Scrolls elsewhere, and vertical movements of 0.01 or less, go to the base class so that a
    // parent can still use them.
    if (! WheelsLayout::inRangeScrollArea (e.position, getHeight()) || std::abs (wheel.deltaY) <= 0.01f)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    // The step starts from the range on display; the label changes when the timer next reads the
    // parameter back.
    setParameter ("pitchBendRange", (float) WheelsLayout::nextBendRange (rangeShown, wheel.deltaY > 0.0f));
}

// The semitone count doubles as the item ID, so the menu's result is the new range itself. Steps
// must therefore be non-zero, since a result of 0 means the menu was dismissed.
juce::PopupMenu PitchModWheelsWidget::createBendRangeMenu (int currentRange)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("PITCH BEND RANGE");
    for (int step : WheelsLayout::bendRangeSteps)
        menu.addItem (step, plusMinus + juce::String (step) + " st", true, step == currentRange);
    return menu;
}

void PitchModWheelsWidget::showBendRangeMenu()
{
    auto menu = createBendRangeMenu (rangeShown);
    menu.setLookAndFeel (&getLookAndFeel());

    // The same box in which paint draws the range label, so the menu opens against it. Move both
    // together.
    const juce::Rectangle<int> label (2, getHeight() - 17, 46, 15);
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (localAreaToGlobal (label))
                             .withMinimumWidth (116);

    // The menu returns at once and reports later, when the editor may already be closed. The
    // SafePointer turns null if the widget is deleted, which a captured raw pointer would not.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<PitchModWheelsWidget> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleBendRangeMenuResult (result);
                        });
}

void PitchModWheelsWidget::handleBendRangeMenuResult (int result)
{
    if (result <= 0)
        return;
    setParameter ("pitchBendRange", (float) result);
}

void PitchModWheelsWidget::timerCallback()
{
    // Runs even while hidden, so every controller-1 move reaches the parameter and the host.
    const float cc = processor.takePendingModWheelCc();
    // A negative value means that no controller move is waiting; 0 is a real position and is
    // passed on.
    if (cc >= 0.0f)
        setParameter ("modWheel", cc);

    // From here on the work serves drawing alone, so it is skipped while nobody can see the
    // widget.
    const auto* peer = getPeer();
    if (! isShowing() || peer == nullptr || peer->isMinimised())
        return;

    const float bend = processor.getPitchBendDisplay();
    const float mod = processor.getModWheelDisplay();
    const auto* rawRange = processor.getParameterState().getRawParameterValue ("pitchBendRange");
    const int range = rawRange != nullptr ? roundedChoice (rawRange->load (std::memory_order_relaxed)) : 2;

    // The shown values stay put until a repaint, so slow drifts add up against them: two moves of
    // 0.004 give 0.008 and trigger a repaint on the second.
    if (std::abs (bend - bendShown) > 0.005f || std::abs (mod - modShown) > 0.005f || range != rangeShown)
    {
        bendShown = bend;
        modShown = mod;
        rangeShown = range;
        repaint();
    }
}

void PitchModWheelsWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), w = bounds.getWidth();
    if (w < 44.0f || bounds.getHeight() < 32.0f)
        return;

    g.setColour (juce::Colour (0xff0a0c10));
    g.fillRect (bounds);
    g.setColour (juce::Colour (0xff1e222b));
    g.fillRect (x, bounds.getY(), w, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.38f), 0.0f, 1.0f,
                                             juce::Colours::transparentBlack, 0.0f, 6.0f, false));
    g.fillRect (juce::Rectangle<float> (x, 1.0f, w, 5.0f));

    const int height = getHeight();
    // The bend of -1 to 1 becomes 0 to 1 for drawing, so 0.5 is drawn at 0.75. The drag mode keeps
    // a wheel lit when the pointer leaves it mid-drag.
    drawWheel (g, {}, WheelsLayout::bendWheelArea (height), (1.0f + bendShown) / 2.0f, true,
               hoverZone == 1 || dragMode == 1);
    drawWheel (g, "MOD", WheelsLayout::modWheelArea (height), modShown, false, hoverZone == 2 || dragMode == 2);

    g.setFont (makeUiFont (false, 8.4f, 0.08f));
    g.setColour (hoverZone == 3 ? Palette::accent : Palette::textMid.withAlpha (0.84f));
    g.drawText ("PB " + plusMinus + juce::String (rangeShown), juce::Rectangle<int> (2, height - 17, 46, 15),
                juce::Justification::centred, false);
}

// Draws one wheel for a value from 0 to 1. A bipolar wheel rests at 0.5 and gets a centre line;
// the other rests at 0 and gets a fill from the bottom.
void PitchModWheelsWidget::drawWheel (juce::Graphics& g, const juce::String& caption, juce::Rectangle<float> r,
                                      float value, bool bipolar, bool highlighted) const
{
    const float rx = r.getX(), ry = r.getY(), rw = r.getWidth(), rh = r.getHeight();

    g.setColour (juce::Colour (0xff06070a));
    g.fillRoundedRectangle (r, 2.5f);

    const float ix = rx + 2.0f, iy = ry + 2.0f;
    // Clamped so that an area under 4 pixels gives an empty body and not a negative size.
    const float iw = juce::jmax (rw - 4.0f, 0.0f), ih = juce::jmax (rh - 4.0f, 0.0f);
    const float ib = iy + ih;

    juce::ColourGradient body (juce::Colour (0xff0c0e13), ix, iy, juce::Colour (0xff0c0e13), ix, ib, false);
    body.addColour (0.22, juce::Colour (0xff1a1e27));
    body.addColour (0.5, juce::Colour (highlighted ? 0xff282e3b : 0xff222732));
    body.addColour (0.78, juce::Colour (0xff171b23));
    g.setGradientFill (body);
    g.fillRoundedRectangle (ix, iy, iw, ih, 1.8f);

    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // Five lines at sixths of the body height, the third of them at the middle.
    for (int k = 1; k <= 5; ++k)
        g.drawHorizontalLine ((int) (iy + (float) k * ih / 6.0f), ix + 2.0f, ix + iw - 2.0f);

    bool active;
    if (bipolar)
    {
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.drawHorizontalLine ((int) (iy + ih / 2.0f), rx + 3.0f, ix + iw - 1.0f);
        // A small band around the centre counts as rest: a bend of 0.02 arrives as 0.51 and stays
        // inactive, 0.04 arrives as 0.52 and lights the thumb.
        active = std::abs (value - 0.5f) > 0.015f;
    }
    else
    {
        if (value > 0.01f)
        {
            g.setColour (Palette::ink.withAlpha (0.16f));
            // The fill grows upwards from the bottom edge; a value of 0.25 covers the lowest
            // quarter of the body.
            g.fillRoundedRectangle (ix, ib - value * ih, iw, value * ih, 1.5f);
        }
        active = value > 0.015f;
    }

    // The position is the thumb's lower edge, so the bar extends 3.2 pixels upwards from it. The
    // glow of an active wheel is drawn first and reaches 1.5 pixels past the bar on all sides.
    const float pos = WheelsLayout::thumbBottom (r, value);
    if (active)
    {
        g.setColour (Palette::ink.withAlpha (0.22f));
        g.fillRoundedRectangle (rx + 1.5f, pos - 4.7f, iw + 1.0f, 6.2f, 2.0f);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (highlighted ? juce::Colours::white : Palette::ink.withAlpha (0.85f));
    }
    g.fillRoundedRectangle (rx + 3.0f, pos - 3.2f, iw - 2.0f, 3.2f, 1.2f);

    g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.16f : 0.07f));
    g.drawRoundedRectangle (rx + 0.4f, ry + 0.4f, juce::jmax (rw - 0.8f, 0.0f), juce::jmax (rh - 0.8f, 0.0f), 2.5f,
                            0.75f);

    if (caption.isNotEmpty())
    {
        g.setColour (highlighted ? Palette::textBright : Palette::textMid.withAlpha (0.84f));
        g.setFont (makeUiFont (false, 8.6f, 0.14f));
        // The box is 10 pixels wider than the wheel on both sides, so a caption wider than the
        // wheel stays centred under it.
        g.drawText (caption, juce::Rectangle<int> ((int) (rx - 10.0f), (int) (ry + rh + 3.0f), (int) (rw + 20.0f), 12),
                    juce::Justification::centred, true);
    }
}

} // namespace vesk
