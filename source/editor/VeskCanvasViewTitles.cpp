// Everything of the view that is text or rule rather than a component, drawn over the children.
#include "editor/VeskCanvasView.h"

#include "editor/Palette.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

namespace
{
// Draws captions, rules and page text on top of the child components, in fixed coordinates on the
// design surface that the editor scales to its window. Each paint starts with the header rule and
// the instrument name, stops there while an overlay is open, and otherwise draws the marks of the
// current page and, last, the drop zone. The small helpers work through the graphics context: the
// style functions set colour and font, and the text function uses whatever was set last. Knob
// group captions take their position from the group's area, while the other marks carry their own
// numbers.
juce::Colour ruleColour (float alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

void hRule (juce::Graphics& g, float alpha, int y, int left, int right)
{
    g.setColour (ruleColour (alpha));
    g.drawHorizontalLine (y, (float) left, (float) right);
}

void vRule (juce::Graphics& g, float alpha, int x, int top, int bottom)
{
    g.setColour (ruleColour (alpha));
    g.drawVerticalLine (x, (float) top, (float) bottom);
}

// Sets no colour or font of its own, so a style has to be set on g beforehand. Text too wide for
// its box ends in an ellipsis.
void text (juce::Graphics& g, const juce::String& s, int x, int y, int w, int h,
           juce::Justification justification = juce::Justification::centredLeft)
{
    g.drawText (s, x, y, w, h, justification, true);
}

// The style stays on g after the call, so later text keeps it until another style is set.
void titleStyle (juce::Graphics& g)
{
    g.setColour (Palette::textMid.withAlpha (0.96f));
    g.setFont (makeUiFont (true, 9.5f, 0.18f));
}

void labelStyle (juce::Graphics& g)
{
    g.setColour (Palette::textDim.brighter (0.22f));
    g.setFont (makeUiFont (false, 8.6f, 0.14f));
}

// Sets its style on each call, so titles and labels can be mixed in any order.
void title (juce::Graphics& g, const juce::String& s, int x, int y, int w, int h)
{
    titleStyle (g);
    text (g, s, x, y, w, h);
}

void label (juce::Graphics& g, const juce::String& s, int x, int y, int w, int h)
{
    labelStyle (g);
    text (g, s, x, y, w, h);
}
} // namespace

juce::String VeskCanvasView::licenceNotice()
{
    return "Orvan Vesk is a free instrument. Commercial audio use is permitted.\n\n"
           "Free for personal and commercial music and audio production, without royalties. Licensed under the "
           "GNU General Public License version 3, which lets anyone copy, modify and redistribute it under its terms.";
}

void VeskCanvasView::drawGroupCaption (juce::Graphics& g, const KnobGroup& group) const
{
    const auto& a = group.area;
    // A group with an empty area gets no caption.
    if (a.getWidth() <= 0 || a.getHeight() <= 0)
        return;
    titleStyle (g);
    // The caption takes a 14-unit strip starting 4 below the top of the area: for an area at y 60
    // it runs from 64 to 78.
    text (g, group.title, a.getX(), a.getY() + 4, a.getWidth(), 14, juce::Justification::centred);
}

void VeskCanvasView::paintOverChildren (juce::Graphics& g)
{
    const int w = getWidth();
    hRule (g, 0.07f, 45, 0, w);

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 13.8f, 0.2f));
    text (g, "ORVAN VESK", 20, 11, 140, 24);

    // Whatever is painted here lands above the children, so the page marks and drop zone are held
    // back while the overlay is open. The header above is already drawn and stays.
    if (overlayOpenedByUser)
        return;

    drawPageMarks (g);
    // Drawn last, so that its tint and message also cover the page marks.
    if (dropHighlight)
        drawDropZone (g);
}

void VeskCanvasView::drawPageMarks (juce::Graphics& g)
{
    const int w = getWidth();
    switch (viewMode)
    {
        case Main:
            // The two rules mirror each other on the 960-wide surface: 36 from the left edge and
            // 960 - 924 = 36 from the right, each 178 long.
            hRule (g, 0.065f, 264, 36, 214);
            hRule (g, 0.065f, 264, 746, 924);
            for (const auto& group : mainGroups)
                drawGroupCaption (g, group);
            break;

        case Engine:
            for (const auto& group : engineGroups)
                drawGroupCaption (g, group);
            // The vertical rules stop 4 units short of this one on both sides, at 256 and 264, so
            // the lines never touch.
            hRule (g, 0.07f, 260, 20, w - 20);
            vRule (g, 0.07f, 337, 54, 256);
            vRule (g, 0.07f, 627, 54, 256);
            vRule (g, 0.07f, 337, 264, 472);
            vRule (g, 0.07f, 503, 264, 472);
            break;

        case Mod:
            title (g, "LFO 1", 20, 54, 50, 18);
            title (g, "LFO 2", 20, 268, 50, 18);
            title (g, "EXPRESSION & RANDOM MATRIX", 494, 54, 260, 16);
            title (g, "ADDITIVE 16-PARTIAL & SPECTRAL", 494, 268, 220, 18);
            // The four row labels are 46 units apart, from 87 to 225.
            label (g, "MOD WHEEL", 494, 87, 86, 14);
            label (g, "AFTERTOUCH", 494, 133, 86, 14);
            label (g, "SLIDE CC74", 494, 179, 86, 14);
            label (g, "RANDOM MOD", 494, 225, 86, 14);
            // The horizontal rules end at 470 and start again at 494, leaving this vertical one
            // clear at 481.
            vRule (g, 0.075f, 481, 54, 472);
            hRule (g, 0.075f, 260, 20, 470);
            hRule (g, 0.075f, 260, 494, w - 20);
            break;

        case Fx:
            title (g, "FX STUDIO RACK", 18, 48, 200, 16);
            for (const auto& group : fxGroups)
                drawGroupCaption (g, group);
            hRule (g, 0.07f, 274, 20, 234);
            // The column rules are 234 units apart, and the short rule above ends at 234, before
            // the first of them.
            for (int x : { 243, 477, 711 })
                vRule (g, 0.07f, x, 68, 472);
            break;

        case Arp:
            vRule (g, 0.075f, 298, 54, 204);
            hRule (g, 0.075f, 210, 20, w - 20);
            title (g, "CLOCK & PATTERN", 20, 54, 200, 16);
            drawGroupCaption (g, arpGroup);
            title (g, "16-STEP VELOCITY, REST & RATCHET LANE", 20, 218, 340, 16);
            label (g, "MODE", 20, 108, 120, 14);
            label (g, "DIVISION", 20, 152, 120, 14);
            break;

        // The braces give the caption and its lock a scope of their own; without them the later
        // case labels would jump past an initialised variable, which does not compile.
        case Tune:
        {
            vRule (g, 0.075f, 456, 56, 194);
            vRule (g, 0.075f, 746, 56, 194);
            hRule (g, 0.075f, 204, 20, w - 20);
            title (g, "MICROTONAL SCALE", 20, 56, 200, 16);
            title (g, "SCALE FILES", 472, 56, 200, 16);
            title (g, "MPE EXPRESSION", 762, 56, 170, 16);

            juce::String caption;
            {
                // The text is copied under the lock and drawn after its release, so the lock is
                // not held during drawing.
                const juce::ScopedLock lock (processor.messageLock);
                caption = processor.scaleReportText;
            }
            // An empty report falls back to the fixed heading.
            title (g, caption.isNotEmpty() ? caption : juce::String ("SCALE DEVIATION VS 12-TET"), 20, 214, 720, 16);

            label (g, "SCALE", 20, 84, 80, 14);
            label (g, "ROOT", 252, 84, 60, 14);
            label (g, "BEND RANGE", 762, 118, 120, 14);

            // The labels above left their dim style on g, so the tuning name sets its own colour
            // and font.
            g.setColour (Palette::textBright);
            g.setFont (makeMonoFont (11.0f, 0.03f));
            text (g, processor.getTuningDisplayName(), 472, 170, 264, 20);
            break;
        }

        case Info: drawInfoPage (g); break;
        default: break;
    }
}

void VeskCanvasView::drawInfoPage (juce::Graphics& g)
{
    // Everything on this page is placed from the centre line: at width 960 cx is 480, and the
    // heading box runs from 260 to 700.
    const int cx = getWidth() / 2;
    const auto centred = juce::Justification::centred;

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 23.5f, 0.22f));
    text (g, "ORVAN VESK", cx - 220, 74, 440, 30, centred);

    g.setColour (Palette::textMid);
    g.setFont (makeUiFont (false, 12.2f, 0.04f));
    text (g, "Physical Modeling Steel Resonator", cx - 240, 108, 480, 18, centred);

    g.setColour (Palette::textDim.brighter (0.18f));
    g.setFont (makeMonoFont (10.0f, 0.06f));
    text (g, "v" + UpdateManager::getCurrentVersion(), cx - 100, 128, 200, 16, centred);

    // An automatic check shows only good news; a check the user asked for reports every outcome.
    if (lastStatus.statusText.isNotEmpty())
    {
        const auto state = lastStatus.state;
        const bool good = isGoodUpdateNews (state);
        if (good || lastStatus.manualCheck)
        {
            // Good news is drawn in the accent colour. The danger and dim colours are reached only
            // after a manual check, danger for an error and dim for the other outcomes.
            g.setColour (good ? Palette::accent
                              : (state == UpdateState::Error ? Palette::danger : Palette::textDim.brighter (0.18f)));
            g.setFont (makeMonoFont (9.4f, 0.04f));
            text (g, lastStatus.statusText, cx - 220, 178, 440, 16, centred);
        }
    }

    titleStyle (g);
    text (g, "LINKS & COMMUNITY", cx - 180, 212, 360, 16, centred);

    g.setColour (Palette::textDim.brighter (0.22f));
    g.setFont (makeMonoFont (9.2f, 0.1f));
    const auto right = juce::Justification::centredRight;
    // The three captions are right-aligned to end at cx - 72, since -186 + 114 = -72, in rows 26
    // units apart.
    text (g, "WEBSITE", cx - 186, 238, 114, 22, right);
    text (g, "X", cx - 186, 264, 114, 22, right);
    text (g, "DISCORD", cx - 186, 290, 114, 22, right);

    hRule (g, 0.07f, 332, cx - 220, cx + 220);

    titleStyle (g);
    text (g, "LICENSE", cx - 180, 348, 360, 16, centred);

    g.setColour (Palette::textMid);
    g.setFont (makeUiFont (false, 12.0f, 0.02f));
    // The notice needs several lines, so it is wrapped into its box here instead of going through
    // the single-line helper.
    g.drawFittedText (licenceNotice(), cx - 260, 372, 520, 96, juce::Justification::centredTop, 5);
}

void VeskCanvasView::drawDropZone (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // The zone is inset by 6 on each side, so 960 x 560 becomes 948 x 548. The lower limit of zero
    // keeps a view smaller than 12 units from giving a negative size.
    const juce::Rectangle<float> zone (b.getX() + 6.0f, b.getY() + 6.0f, juce::jmax (0.0f, b.getWidth() - 12.0f),
                                       juce::jmax (0.0f, b.getHeight() - 12.0f));
    // The fill is faint enough to leave the page visible beneath it, while the outline drawn next
    // is nearly opaque.
    g.setColour (Palette::accent.withAlpha (0.12f));
    g.fillRoundedRectangle (zone, 8.0f);
    g.setColour (Palette::accent.withAlpha (0.85f));
    g.drawRoundedRectangle (zone, 8.0f, 1.5f);

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 15.0f, 0.14f));
    g.drawText ("DROP .SCL / .KBM / .TUN SCALE FILE TO LOAD", getLocalBounds(), juce::Justification::centred, true);
}

} // namespace vesk
