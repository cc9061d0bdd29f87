/*
 * Draws the editor's buttons, menus, combo boxes, rotary knobs and tooltips in place of JUCE's own
 * versions. The class adds no fields, so each paint works from the callback's arguments, the
 * component's state and the shared palette. Components select a variant through boolean properties
 * that hasFlag reads during painting. For a knob, drawRotarySlider derives one KnobGeometry and
 * passes it to the ring, body and pointer helpers, in that order because later layers cover
 * earlier ones. Tooltips are sized by getTooltipBounds and painted by drawTooltip, so those two
 * have to agree on font and margins.
 */
#include "editor/VeskLookAndFeel.h"

#include "editor/Palette.h"

#include <cmath>

namespace vesk
{

namespace
{

// The property is looked up again at each paint, so a flag changed later shows at the next
// repaint.
bool hasFlag (const juce::Component& component, const char* name)
{
    return static_cast<bool> (component.getProperties().getWithDefault (name, false));
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

// Angles are in radians, clockwise from twelve o'clock. addCentredArc and getPointOnCircumference
// share that convention, so one angle places a dot, an arc end and the pointer alike.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to,
                const juce::PathStrokeType& stroke)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, stroke);
}

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

// The knob's size-dependent measures, all in the slider's own units.
struct KnobGeometry
{
    juce::Point<float> centre;
    // Diameter of the largest circle that fits after a margin of 2 is taken off each side.
    float size = 0.0f;
    float ringRadius = 0.0f;
    // Radius of the solid disc inside the ring.
    float bodyRadius = 0.0f;
    float valueAngle = 0.0f;
    // Where the lit part of the ring begins: the start angle, or the middle of the sweep for a
    // bipolar knob.
    float referenceAngle = 0.0f;
    // Selects the dot ring instead of the arc track, and a pointer with a stem.
    bool large = false;
};

// A 44 x 39 area leaves 40 x 35 inside the margins, so size is 35, the ring radius 17.5 - 1.4 =
// 16.1, the gap 0.21 * 17.5 = 3.675 and the body radius about 12.4. The knob is centred in the
// area even when that is not square.
KnobGeometry knobGeometry (int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle,
                           bool bipolar)
{
    KnobGeometry k;
    const float w = juce::jmax ((float) width - 4.0f, 0.0f);
    const float h = juce::jmax ((float) height - 4.0f, 0.0f);
    k.size = juce::jmin (w, h);
    k.centre = { (float) x + 2.0f + w / 2.0f, (float) y + 2.0f + h / 2.0f };
    const float radius = k.size / 2.0f;
    k.ringRadius = radius - 1.4f;
    // The gap grows with the knob but stays between 2.5 and 6.2. The size test is the lower limit
    // in another form: at 23.81 the radius is 11.905, and 0.21 of that is 2.5, so the gap does not
    // jump there.
    const float gap = k.size < 23.809525f ? 2.5f : juce::jmin (0.21f * radius, 6.2f);
    // The floor of 4 matters for the smallest knobs: at size 12 the ring radius is 4.6, and
    // subtracting the gap would leave a body of only 2.1.
    k.bodyRadius = juce::jmax (4.0f, k.ringRadius - gap);
    k.valueAngle = startAngle + sliderPos * (endAngle - startAngle);
    k.referenceAngle = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
    k.large = k.size >= 30.0f;
    return k;
}

// Spreads n + 1 dots evenly over the sweep and lights those between the reference and the value.
// With n = 14 and a position of 0.75, p is 10.5: a plain knob lights dots 0 to 10, a bipolar one
// dots 7 to 10.
void drawDotRing (juce::Graphics& g, const KnobGeometry& k, float sliderPos, float startAngle, float endAngle,
                  bool bipolar, bool hero, bool hot, bool dim)
{
    // n has to stay even, so that the middle dot falls on the reference angle of a bipolar knob.
    const int n = hero ? 16 : 14;
    const int middle = n / 2;
    const float p = sliderPos * (float) n;
    const auto m = (float) middle;

    for (int i = 0; i <= n; ++i)
    {
        const auto fi = (float) i;
        bool lit = false;
        if (! dim)
        {
            // A dot lights 0.35 of a step before the value reaches it. For a bipolar knob, jmin
            // and jmax let the lit span run to either side of the middle, whose dot stays lit at
            // the exact centre. A plain knob lights nothing up to position 0.004, so its first dot
            // is dark at zero.
            if (bipolar)
                lit = fi >= juce::jmin (m, p) - 0.35f && fi <= juce::jmax (m, p) + 0.35f
                      && (std::abs (p - m) > 0.25f || i == middle);
            else
                lit = fi <= p + 0.35f && sliderPos > 0.004f;
        }

        // The end and middle dots are larger and brighter when unlit, which keeps them readable as
        // scale marks.
        const bool major = i == 0 || i == middle || i == n;
        float diameter;
        if (lit)
        {
            diameter = hero ? 3.0f : 2.64f;
            // 0.65 is a full step less the 0.35 lead, so only the lit dot at the value's end takes
            // the accent. At p = 10.5 that is dot 10.
            if (hot)
                g.setColour (std::abs (fi - p) < 0.65f ? Palette::accent : juce::Colours::white);
            else
                g.setColour (Palette::ink.withAlpha (0.92f));
        }
        else
        {
            diameter = major ? 2.24f : 1.7f;
            g.setColour (juce::Colours::white.withAlpha (major ? 0.24f : 0.11f));
        }

        const float angle = startAngle + fi * (endAngle - startAngle) / (float) n;
        fillCircle (g, k.centre.getPointOnCircumference (k.ringRadius, angle), diameter / 2.0f);
    }

    // Spans up to 0.02 radians are too short to draw. The smaller angle goes first, so the arc
    // also works when a bipolar value lies below the centre.
    if (hot && ! dim && std::abs (k.valueAngle - k.referenceAngle) > 0.02f)
    {
        g.setColour (Palette::ink.withAlpha (0.24f));
        strokeArc (g, k.centre, k.ringRadius, juce::jmin (k.referenceAngle, k.valueAngle),
                   juce::jmax (k.referenceAngle, k.valueAngle),
                   juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// The small knob's counterpart of drawDotRing: a faint track over the full sweep, then the span
// from reference to value on top of it.
void drawArcTrack (juce::Graphics& g, const KnobGeometry& k, float startAngle, float endAngle, bool hot)
{
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    strokeArc (g, k.centre, k.ringRadius, startAngle, endAngle,
               juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (std::abs (k.valueAngle - k.referenceAngle) > 0.02f)
    {
        g.setColour (hot ? Palette::accent : Palette::ink);
        strokeArc (g, k.centre, k.ringRadius, juce::jmin (k.referenceAngle, k.valueAngle),
                   juce::jmax (k.referenceAngle, k.valueAngle),
                   juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

// Paints from back to front: shadow, body, rim, then the cap. Each disc hides the middle of the
// one before, so changing the order would bury the later details.
void drawKnobBody (juce::Graphics& g, const KnobGeometry& k, bool hot, bool dim)
{
    const auto c = k.centre;
    const float b = k.bodyRadius;

    const float shadowRadius = 1.16f * b;
    // The drop is 0.12 of the body radius, held between 1 and 2.6; 8.333 is where 0.12 * b reaches
    // 1. At b = 12.4 the drop is about 1.5, so the shadow shows some 3.5 below the body but only
    // 0.5 above it.
    const float drop = b < 8.333334f ? 1.0f : juce::jmin (0.12f * b, 2.6f);
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.52f), c.x, c.y + drop, juce::Colours::transparentBlack,
                                 c.x + shadowRadius, c.y + drop, true);
    shadow.addColour (0.68, juce::Colours::black.withAlpha (0.22f));
    g.setGradientFill (shadow);
    fillCircle (g, { c.x, c.y + drop }, shadowRadius);

    // Dim wins over hot for the body, while hot wins for the rim and the cap, so a dimmed knob
    // still reacts to the mouse.
    const auto top = dim ? juce::Colour (0xff1e222c) : hot ? juce::Colour (0xff2b313f) : juce::Colour (0xff252a36);
    const auto bottom = dim ? juce::Colour (0xff161922) : hot ? juce::Colour (0xff1e232e) : juce::Colour (0xff181c25);
    g.setGradientFill (juce::ColourGradient (top, c.x, c.y - b, bottom, c.x, c.y + b, false));
    fillCircle (g, c, b);

    const float rimAlpha = hot ? 0.26f : dim ? 0.12f : 0.17f;
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (rimAlpha), c.x, c.y - b,
                                             juce::Colours::black.withAlpha (0.45f), c.x, c.y + b, false));
    // The 0.95 wide stroke is centred 0.45 inside the edge, which puts its outer side on the
    // body's outline.
    const float rim = b - 0.45f;
    g.drawEllipse (c.x - rim, c.y - rim, 2.0f * rim, 2.0f * rim, 0.95f);

    // Bodies with a radius under 10 get no cap. On a large knob the cap ends at 0.62 of the
    // radius, just short of the pointer dot's centre at 0.68.
    if (b >= 10.0f)
    {
        const float cap = 0.62f * b;
        g.setColour (hot ? juce::Colour (0xff1d222d) : ! dim ? juce::Colour (0xff191d26) : juce::Colour (0xff151820));
        fillCircle (g, c, cap);
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 0.75f);
    }
}

// Has to run after drawKnobBody, whose discs would otherwise cover the stem and the dot.
void drawKnobPointer (juce::Graphics& g, const KnobGeometry& k, bool hero, bool hot, bool dim)
{
    const float b = k.bodyRadius;
    const auto along = [&k] (float distance) { return k.centre.getPointOnCircumference (distance, k.valueAngle); };

    const auto dot = along ((k.large ? 0.68f : 0.56f) * b);
    if (k.large)
    {
        g.setColour (juce::Colours::white.withAlpha (dim ? 0.08f : 0.14f));
        g.drawLine ({ along (0.14f * b), dot }, 0.85f);
    }

    const float radius = hero ? 2.35f : k.large ? 1.85f : 1.45f;
    // A hero knob keeps its accent dot and glow without the mouse; other knobs get them only while
    // hot. Dimming takes them from both and leaves the mouse to raise the dot's opacity.
    if (! dim && (hero || hot))
    {
        g.setColour (Palette::accent.withAlpha (0.24f));
        fillCircle (g, dot, 1.9f * radius);
        g.setColour (Palette::accent);
    }
    else if (! dim)
    {
        g.setColour (Palette::ink);
    }
    else
    {
        g.setColour (Palette::ink.withAlpha (hot ? 0.92f : 0.52f));
    }
    fillCircle (g, dot, radius);
}

} // namespace

// These colours are what findColour falls back on when a component has none of its own, so the
// colours ViewHeader sets on its buttons take precedence over the button colours here.
VeskLookAndFeel::VeskLookAndFeel()
{
    setDefaultSansSerifTypeface (uiTypefaces().light);

    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::textColourId, Palette::textBright);
    setColour (juce::ComboBox::arrowColourId, Palette::textMid);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff12141c));
    setColour (juce::PopupMenu::textColourId, Palette::textBright);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::white.withAlpha (0.06f));
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::textBright);
    setColour (juce::PopupMenu::headerTextColourId, Palette::textDim);
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::textColourOffId, Palette::textMid);
    setColour (juce::TextButton::textColourOnId, Palette::textBright);
    setColour (juce::Label::textColourId, Palette::textDim);
    setColour (juce::AlertWindow::backgroundColourId, Palette::dialogBackground);
    setColour (juce::AlertWindow::textColourId, Palette::textBright);
    setColour (juce::AlertWindow::outlineColourId, Palette::outline);
    setColour (juce::TextEditor::backgroundColourId, Palette::background);
    setColour (juce::TextEditor::textColourId, Palette::textBright);
    setColour (juce::TextEditor::outlineColourId, Palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
}

// The colour passed in is ignored. A button at rest stays bare unless it is flagged
// actionUnderline.
void VeskLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
{
    const auto r = button.getLocalBounds().toFloat();

    // Pressed gives the stronger fill and wins when both states are set.
    if (down || highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (down ? 0.07f : 0.038f));
        g.fillRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                juce::jmax (r.getHeight() - 2.0f, 0.0f), 3.0f);
    }

    if (hasFlag (button, "actionUnderline"))
    {
        g.setColour (Palette::ink.withAlpha (highlighted ? 0.55f : 0.16f));
        g.drawHorizontalLine ((int) (r.getBottom() - 2.0f), r.getX() + 4.0f, r.getRight() - 4.0f);
    }
}

juce::Font VeskLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeUiFont (false, 10.6f, 0.12f);
}

// Settles font and colour first, then takes one of two paths: an LED with left-aligned text beside
// it, or plain text centred on one line.
void VeskLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto font = hasFlag (button, "presetTitle") ? makeUiFont (false, 12.2f, 0.04f)
                                                      : getTextButtonFont (button, button.getHeight());
    const bool on = button.getToggleState();

    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId, false);
    // Hover moves the text of a button that is off 45 percent of the way to the bright colour; one
    // that is on keeps its colour.
    if (highlighted && ! on)
        colour = colour.interpolatedWith (Palette::textBright, 0.45f);
    // Done last, so that a disabled button fades whichever colour was chosen above.
    if (! button.isEnabled())
        colour = colour.withAlpha (0.45f);

    const auto r = button.getLocalBounds().toFloat();
    const auto text = button.getButtonText();
    g.setFont (font);

    if (hasFlag (button, "ledToggle"))
    {
        constexpr float textOffset = 10.9f;
        const float textWidth = uiTextWidth (font, text);
        // LED and text are centred as one group, at least 2 from the left edge. In a button 90
        // wide with text 30 wide, ledX is 45 - 20.45 = 24.55 and the text runs from 35.45 to
        // 65.45, leaving equal margins.
        const float ledX = hasFlag (button, "ledLeftAlign")
                               ? r.getX() + 4.0f
                               : juce::jmax (r.getX() + 2.0f, r.getX() + r.getWidth() / 2.0f - (textWidth + textOffset) / 2.0f);
        // The offset equals the lit LED's radius, so ledX is the left edge of its core rather than
        // its centre.
        const juce::Point<float> led (ledX + 2.2f, r.getY() + r.getHeight() / 2.0f);

        if (on)
        {
            g.setColour (Palette::accent.withAlpha (0.28f));
            fillCircle (g, led, 4.4f);
            g.setColour (Palette::accent);
            fillCircle (g, led, 2.2f);
        }
        else
        {
            g.setColour (Palette::textMid.withAlpha (highlighted ? 0.85f : 0.52f));
            g.drawEllipse (led.x - 2.0f, led.y - 2.0f, 4.0f, 4.0f, 1.0f);
        }

        // The text gets what is left up to the right edge, but never less than 10, so the width
        // cannot turn negative in a narrow button.
        const float room = r.getRight() - ledX;
        const float width = room > textOffset + 10.0f ? room - textOffset : 10.0f;
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (ledX + textOffset, r.getY(), width, r.getHeight()),
                    juce::Justification::centredLeft, false);
        return;
    }

    const auto area = button.getLocalBounds();
    g.setColour (colour);
    g.drawFittedText (text, area.getX() + 2, area.getY(), juce::jmax (area.getWidth() - 4, 0), area.getHeight(),
                      juce::Justification::centred, 1);
}

void VeskLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (0xff11131a));
    juce::Path outline;
    // The half-unit inset centres the stroke of 1 inside the outermost pixels, so no part of it is
    // cut off at the border.
    outline.addRectangle (0.5f, 0.5f, juce::jmax ((float) width - 1.0f, 0.0f), juce::jmax ((float) height - 1.0f, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// Shortcut text, icon and custom text colour are not drawn. The branches below draw the highlight
// and tick and choose the text colour; the text and submenu arrow follow for all of them.
void VeskLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String&, const juce::Drawable*,
                                         const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawHorizontalLine (area.getY() + area.getHeight() / 2, (float) area.getX() + 10.0f,
                              (float) area.getRight() - 10.0f);
        return;
    }

    const juce::Rectangle<int> r (area.getX() + 4, area.getY() + 1, juce::jmax (area.getWidth() - 8, 0),
                                  juce::jmax (area.getHeight() - 2, 0));
    const int cy = r.getY() + r.getHeight() / 2;
    const auto drawTick = [&]
    {
        g.setColour (Palette::accent);
        fillCircle (g, { (float) area.getX() + 13.0f, (float) cy }, 2.4f);
    };

    juce::Colour textColour;
    // An inactive item gets no highlight even under the mouse. The tick is drawn after the fill so
    // that it stays on top.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colours::white.withAlpha (0.065f));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        if (isTicked)
            drawTick();
        textColour = Palette::textBright;
    }
    else if (isTicked)
    {
        drawTick();
        textColour = isActive ? Palette::textBright : Palette::textDim;
    }
    else
    {
        textColour = isActive ? Palette::textMid.brighter (0.18f) : Palette::textDim;
    }

    // In an area 200 wide, r is 192 and textRoom 172, so the text runs from 24 to 188, or to 178
    // with a submenu. The arrow then starts at 185, clear of the text.
    const int textRoom = juce::jmax (r.getWidth() - 20, 0);
    const int textWidth = juce::jmax (textRoom - (hasSubMenu ? 18 : 8), 0);
    g.setColour (textColour);
    g.setFont (makeUiFont (isTicked, 12.2f, 0.03f));
    g.drawText (text, area.getX() + 24, r.getY(), textWidth, r.getHeight(), juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto ax = (float) r.getRight() - 9.0f;
        const auto y = (float) cy;
        g.setColour (isHighlighted ? Palette::accent : Palette::textDim);
        fillTriangle (g, { ax - 2.0f, y - 3.0f }, { ax - 2.0f, y + 3.0f }, { ax + 2.5f, y });
    }
}

void VeskLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    g.setColour (Palette::textDim.withAlpha (0.95f));
    g.setFont (makeUiFont (false, 9.5f, 0.18f));
    g.drawText (sectionName, area.getX() + 12, area.getY(), juce::jmax (area.getWidth() - 12, 0), area.getHeight(),
                juce::Justification::centredLeft, true);
}

// JUCE's inherited item sizing measures with this font, whereas drawPopupMenuItem sets its own, so
// consider both when changing either.
juce::Font VeskLookAndFeel::getPopupMenuFont()
{
    return makeUiFont (false, 12.0f, 0.03f);
}

// The button rectangle is ignored; the underline and the pair of arrows are placed from the box's
// width and height.
void VeskLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                    juce::ComboBox& box)
{
    const bool hot = box.isMouseOver (false) || isButtonDown;

    g.setColour (hot ? Palette::ink.withAlpha (0.55f) : juce::Colours::white.withAlpha (0.14f));
    g.drawHorizontalLine ((int) ((float) height - 1.5f), 2.0f, (float) width - 2.0f);

    g.setColour (hot ? Palette::textBright : Palette::textDim.brighter (0.2f));
    const auto w = (float) width;
    const auto cy = (float) height / 2.0f;
    // Two triangles mirrored about the vertical middle, one pointing up and one down, both centred
    // 9 from the right edge.
    fillTriangle (g, { w - 11.4f, cy - 1.4f }, { w - 6.6f, cy - 1.4f }, { w - 9.0f, cy - 4.2f });
    fillTriangle (g, { w - 11.4f, cy + 1.4f }, { w - 6.6f, cy + 1.4f }, { w - 9.0f, cy + 4.2f });
}

juce::Font VeskLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeUiFont (false, 11.6f, 0.04f);
}

void VeskLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    const bool hot = slider.isMouseOverOrDragging();
    const bool bipolar = hasFlag (slider, "bipolar");
    const bool hero = hasFlag (slider, "hero");
    // Only a slider flagged bypassZero dims, and only with its position practically at the
    // minimum.
    const bool dim = hasFlag (slider, "bypassZero") && sliderPos < 0.002f;

    const auto k = knobGeometry (x, y, width, height, sliderPos, startAngle, endAngle, bipolar);
    // Below this size nothing is drawn. With the margins added back, both sides of the area must
    // be at least 16.
    if (k.size < 12.0f)
        return;

    if (k.large)
        drawDotRing (g, k, sliderPos, startAngle, endAngle, bipolar, hero, hot, dim);
    else
        drawArcTrack (g, k, startAngle, endAngle, hot);

    drawKnobBody (g, k, hot, dim);
    drawKnobPointer (g, k, hero, hot, dim);
}

// Sizes the tip from its text, places it beside the pointer on the side with more room, then moves
// it inside the parent area.
juce::Rectangle<int> VeskLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    const int textWidth = (int) uiTextWidth (makeUiFont (false, 12.5f, 0.015f), tipText);
    const int length = tipText.length();

    // The 24 covers the side margins of 10 that drawTooltip leaves, plus 4 to spare. Its font has
    // to match the one measured here.
    const int w = juce::jmin (textWidth + 24, 380);
    int h = 30;
    // Heights rise by 18 for each further line, up to the three lines drawTooltip allows. A text
    // of 60 characters gets 48 even when it is narrower than the limit.
    if (textWidth + 24 > 380 || length > 52)
        h = 48;
    if (length > 105)
        h = 66;

    // With a parent from 0 to 960, a pointer at 900 and a tip 200 wide, x is 900 - 200 - 10 = 690,
    // so the tip ends 10 left of the pointer.
    int x = parentArea.getX() + parentArea.getWidth() / 2 < screenPos.x ? screenPos.x - w - 10 : screenPos.x + 10;
    int y = parentArea.getY() + parentArea.getHeight() / 2 < screenPos.y ? screenPos.y - h - 14 : screenPos.y + 16;
    // jmax keeps the upper limit from falling below the lower one when the tip is larger than the
    // parent; the returned size is then cut to the parent's.
    x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (parentArea.getWidth() - w, 0), x);
    y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (parentArea.getHeight() - h, 0), y);

    return { x, y, juce::jmin (w, parentArea.getWidth()), juce::jmin (h, parentArea.getHeight()) };
}

void VeskLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (juce::Colour (0xf8111215));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (Palette::tooltipOutline.withAlpha (0.38f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 5.0f, 1.0f);

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (false, 12.5f, 0.015f));
    g.drawFittedText (text, 10, 5, juce::jmax (width - 20, 0), juce::jmax (height - 10, 0), juce::Justification::centred, 3);
}

// The framework's own sizes for these texts, in the UI faces.
juce::Font VeskLookAndFeel::getAlertWindowTitleFont()
{
    return makeUiFont (true, 18.0f, 0.0f);
}

juce::Font VeskLookAndFeel::getAlertWindowMessageFont()
{
    return makeUiFont (false, 16.0f, 0.0f);
}

juce::Font VeskLookAndFeel::getAlertWindowFont()
{
    return makeUiFont (false, 14.0f, 0.0f);
}

// A label that names another typeface keeps its font untouched. One on the default face gets the
// UI face with its weight, height and kerning carried over.
juce::Font VeskLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;
    return makeUiFont (font.isBold(), font.getHeight(), font.getExtraKerningFactor());
}

} // namespace vesk
