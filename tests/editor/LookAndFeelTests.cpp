// The look-and-feel on real framework components in a real window: buttons with their underline
// and LED variants, a combo box, a popup menu and tooltips, sampled against the palette.
#include "EditorStage.h"

#include "editor/VeskLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using juce::Colour;
namespace Colours = juce::Colours;
using juce::Point;
using vesk::Palette;
using vesktest::brightestIn;
using vesktest::coloursMatch;
using vesktest::over;

// Image pixels per component unit. At 4, a line one unit thick covers four pixel rows, so a probe
// at its middle, such as y 42.5 (pixel 170 of rows 168 to 171), stays clear of the rows on either
// side.
constexpr int scale = 4;
const Colour background = Palette::background;

TEST (LookAndFeelSetUp, ColourIdsAndDefaultTypeface)
{
    vesk::VeskLookAndFeel lookAndFeel;
    const struct
    {
        int id;
        Colour colour;
    } cases[] = {
        { juce::ResizableWindow::backgroundColourId, Palette::background },
        { juce::ComboBox::backgroundColourId, Colours::transparentBlack },
        { juce::ComboBox::outlineColourId, Colours::transparentBlack },
        { juce::ComboBox::textColourId, Palette::textBright },
        { juce::ComboBox::arrowColourId, Palette::textMid },
        { juce::PopupMenu::backgroundColourId, Colour (0xff12141c) },
        { juce::PopupMenu::textColourId, Palette::textBright },
        { juce::PopupMenu::highlightedBackgroundColourId, Colour (0x0fffffff) },
        { juce::PopupMenu::highlightedTextColourId, Palette::textBright },
        { juce::PopupMenu::headerTextColourId, Palette::textDim },
        { juce::TextButton::buttonColourId, Colours::transparentBlack },
        { juce::TextButton::buttonOnColourId, Colours::transparentBlack },
        { juce::TextButton::textColourOffId, Palette::textMid },
        { juce::TextButton::textColourOnId, Palette::textBright },
        { juce::Label::textColourId, Palette::textDim },
        { juce::AlertWindow::backgroundColourId, Palette::dialogBackground },
        { juce::AlertWindow::textColourId, Palette::textBright },
        { juce::AlertWindow::outlineColourId, Palette::outline },
        { juce::TextEditor::backgroundColourId, Palette::background },
        { juce::TextEditor::textColourId, Palette::textBright },
        { juce::TextEditor::outlineColourId, Palette::outline },
        { juce::TextEditor::focusedOutlineColourId, Palette::accent },
    };
    // A failing id prints in hex because the framework's headers define colour ids that way, which
    // makes the row easy to look up.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id), c.colour) << std::hex << c.id;

    // Untouched ids keep the dark scheme.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId),
               juce::LookAndFeel_V4().findColour (juce::Slider::thumbColourId));

    // Typeface pointers are compared, so the look-and-feel has to hand out the same object that
    // uiTypefaces() holds; an equal face loaded a second time would fail.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f)), vesk::uiTypefaces().light);
}

// Shows a component on a 320 by 200 stage and samples pictures of it. Probe points are in stage
// units: a button shown at (20, 20) has its own point (10, 12) at (30, 32). A snapshot is a still
// picture, so after a state change or a mouse move a new one has to be taken before sampling.
class ComponentLooks : public ::testing::Test
{
protected:
    // Declared before the stage, which is built with it, so it is constructed first and destroyed
    // last.
    vesk::VeskLookAndFeel lookAndFeel;
    vesktest::EditorStage stage { lookAndFeel, 320, 200 };

    juce::Image snapshot() { return stage.snapshot (scale); }
    static Colour at (const juce::Image& image, Point<float> p) { return vesktest::colourAt (image, scale, p); }
};

TEST_F (ComponentLooks, ActionButtonUnderlineAndHoverFill)
{
    juce::TextButton button ("RANDOM");
    button.getProperties().set ("actionUnderline", true);
    stage.show (button, { 20, 20, 100, 24 });
    // The button spans y 20 to 44. Its underline fills the row from 42 to 43, hence 42.5, and
    // leaves the last row, probed at 43.5, bare. The corner point lies 2.5 units in and 3 down,
    // away from text and underline, so it shows the button's fill alone.
    const Point<float> underline { 30.0f, 42.5f }, corner { 22.5f, 23.0f };

    auto image = snapshot();
    EXPECT_TRUE (coloursMatch (at (image, underline), over (background, Palette::ink, 0.16f)));
    EXPECT_TRUE (coloursMatch (at (image, corner), background));
    EXPECT_TRUE (coloursMatch (at (image, { 30.0f, 43.5f }), background)); // one unit high

    // The position is relative to the button, not to the stage.
    vesktest::RealMouse mouse;
    mouse.moveTo (button, { 10.0f, 12.0f });
    image = snapshot();
    const auto hoverFill = over (background, Colours::white, 0.038f);
    EXPECT_TRUE (coloursMatch (at (image, corner), hoverFill, 1));
    // Hovering strengthens the underline from 16% to 55% ink, and it now lies on the hover fill,
    // so the expected colour is blended in that order.
    EXPECT_TRUE (coloursMatch (at (image, underline), over (hoverFill, Palette::ink, 0.55f)));

    mouse.press();
    image = snapshot();
    // The pressed fill replaces the hover fill instead of adding to it: 7% white straight over the
    // background.
    EXPECT_TRUE (coloursMatch (at (image, corner), over (background, Colours::white, 0.07f), 1));
    mouse.release();
}

TEST_F (ComponentLooks, ButtonTextFollowsToggleHoverAndEnablement)
{
    juce::TextButton button ("PANIC");
    stage.show (button, { 20, 20, 100, 24 });
    // The whole button can be searched because it has no underline property and no LED, which
    // leaves the text as the brightest thing in it. Glyph edges are blended with the background,
    // so the brightest pixel stands for the text colour, with a tolerance of 6.
    const juce::Rectangle<float> text { 20.0f, 20.0f, 100.0f, 24.0f };

    EXPECT_TRUE (coloursMatch (brightestIn (snapshot(), scale, text), Palette::textMid, 6));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (brightestIn (snapshot(), scale, text), Palette::textBright, 6));

    // Toggled off first, so that the disabled look is measured as a faded textMid and not as a
    // faded textBright.
    button.setToggleState (false, juce::dontSendNotification);
    button.setEnabled (false);
    EXPECT_TRUE (coloursMatch (brightestIn (snapshot(), scale, text), over (background, Palette::textMid, 0.45f), 6));

    button.setEnabled (true);
    vesktest::RealMouse mouse;
    // Hovering an untoggled button moves its text 45% of the way from textMid to textBright, short
    // of the full toggled colour.
    mouse.moveTo (button, { 4.0f, 4.0f });
    EXPECT_TRUE (coloursMatch (brightestIn (snapshot(), scale, text),
                               Palette::textMid.interpolatedWith (Palette::textBright, 0.45f), 6));
}

TEST_F (ComponentLooks, LedToggleDrawsItsLedBeforeTheCentredText)
{
    juce::TextButton toggle ("LATCH");
    toggle.getProperties().set ("ledToggle", true);
    stage.show (toggle, { 20, 20, 120, 24 });

    const float textWidth = vesk::uiTextWidth (lookAndFeel.getTextButtonFont (toggle, 24), "LATCH");
    // LED and text are centred as one block, with the text 10.9 units after the LED's left edge.
    // For a text 40 units wide the block is 50.9, so the LED starts at 20 + 60 - 25.45 = 54.55 and
    // the text at 65.45. The lower limit of 2 takes over once the text is wider than 105.1 units,
    // and keeps the LED inside the button.
    const float ledX = 20.0f + juce::jmax (2.0f, 60.0f - (textWidth + 10.9f) / 2.0f);
    const Point<float> led { ledX + 2.2f, 32.0f };

    auto image = snapshot();
    // An LED that is off is a hollow ring: 2 units from its centre lies the 52% textMid stroke,
    // while the centre itself shows the background.
    EXPECT_TRUE (coloursMatch (at (image, led + Point<float> (2.0f, 0.0f)), over (background, Palette::textMid, 0.52f)));
    EXPECT_TRUE (coloursMatch (at (image, led), background));
    // LED and text stand apart; the text begins at the LED's left edge plus 10.9.
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { ledX + 5.0f, 20.0f, 5.0f, 24.0f }), background));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { ledX + 10.9f, 20.0f, textWidth, 24.0f }), Palette::textMid, 6));

    toggle.setToggleState (true, juce::dontSendNotification);
    image = snapshot();
    EXPECT_TRUE (coloursMatch (at (image, led), Palette::accent));
    // The point 3.3 units below the centre is outside the LED, whose centre is 2.2 from its edge,
    // so this samples the glow that surrounds a lit one.
    EXPECT_TRUE (coloursMatch (at (image, led + Point<float> (0.0f, 3.3f)), over (background, Palette::accent, 0.28f)));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { ledX + 10.9f, 20.0f, textWidth, 24.0f }), Palette::textBright, 6));
}

TEST_F (ComponentLooks, LeftAlignedLedStartsAtTheEdge)
{
    juce::TextButton toggle ("MPE MODE");
    toggle.getProperties().set ("ledToggle", true);
    toggle.getProperties().set ("ledLeftAlign", true);
    // Toggled on because the centre of an LED that is off would show just the background.
    toggle.setToggleState (true, juce::dontSendNotification);
    stage.show (toggle, { 20, 20, 160, 24 });

    // The LED starts 4 units inside the button and its centre is 2.2 further on. In a button 160
    // wide, a centred block would begin there only with a text of about 141 units: 80 - (141.1 +
    // 10.9) / 2 = 4.
    EXPECT_TRUE (coloursMatch (at (snapshot(), { 20.0f + 4.0f + 2.2f, 32.0f }), Palette::accent));
}

TEST_F (ComponentLooks, ComboBoxHasALineAndArrowsThatBrightenUnderTheMouse)
{
    juce::ComboBox box;
    // Item ids count up from 1, since the framework keeps 0 for no selection; id 2 is therefore
    // "Triangle".
    box.addItemList ({ "Sine", "Triangle", "Saw" }, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    stage.show (box, { 20, 20, 140, 24 });
    // The arrows sit one above the other, 9 units from the box's right edge (x 151 of 160) and 2.4
    // above and below its middle at y 32.
    const Point<float> line { 60.0f, 42.5f }, upArrow { 20.0f + 131.0f, 32.0f - 2.4f },
        downArrow { 20.0f + 131.0f, 32.0f + 2.4f };

    auto image = snapshot();
    EXPECT_TRUE (coloursMatch (at (image, line), over (background, Colours::white, 0.14f)));
    EXPECT_TRUE (coloursMatch (at (image, upArrow), Palette::textDim.brighter (0.2f)));
    EXPECT_TRUE (coloursMatch (at (image, downArrow), Palette::textDim.brighter (0.2f)));
    EXPECT_TRUE (coloursMatch (at (image, { 110.0f, 32.0f }), background)); // no box is filled
    // The searched area ends at x 120, well before the arrows, so they cannot be taken for the
    // text.
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { 20.0f, 20.0f, 100.0f, 24.0f }), Palette::textBright, 6));

    // Over the box itself (its arrow end), not over the label that shows the text.
    vesktest::RealMouse mouse;
    mouse.moveTo (box, { 131.0f, 12.0f });
    image = snapshot();
    EXPECT_TRUE (coloursMatch (at (image, line), over (background, Palette::ink, 0.55f)));
    EXPECT_TRUE (coloursMatch (at (image, upArrow), Palette::textBright));
}

// Finds an open popup by the name the framework gives its menu windows, among the top-level
// components on the desktop. Returns null when no menu is open, which the test below uses to see
// that the menu has gone. With several open it returns the first, and the pointer is valid just as
// long as that window lives.
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu")
            return c;
    return nullptr;
}

// A real popup menu, opened as the view opens its menus: a separate window with the look-and-feel.
TEST_F (ComponentLooks, PopupMenuWindowDrawsItsBackgroundAndItems)
{
    juce::PopupMenu sub;
    // The submenu needs an item: the framework disables a submenu entry that has neither items nor
    // an id of its own.
    sub.addItem (10, "Inner");
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("BELLS");
    menu.addItem (1, "Plain");
    menu.addItem (2, "Ticked", true, true);
    menu.addItem (3, "Disabled", false, false);
    menu.addSeparator();
    menu.addSubMenu ("More", sub);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 60, 260, 10, 10 }).withMinimumWidth (180));

    // The menu is shown asynchronously, so the message loop has to run before its window can be
    // found. The search is repeated at each poll, and stopping here on failure keeps the code
    // below from using a null window.
    ASSERT_TRUE (vesktest::pumpUntil ([] { return findMenuWindow() != nullptr && findMenuWindow()->isShowing(); }, 3000));
    auto* window = findMenuWindow();
    // One child component per entry, in the order added: header, three items, separator, submenu.
    // The row indices 0 to 5 below depend on it.
    ASSERT_EQ (window->getNumChildComponents(), 6);
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, (float) scale);
    // Row bounds are relative to the window, as is the snapshot, so they serve as probe
    // coordinates without conversion.
    const auto row = [&] (int i) { return window->getChildComponent (i)->getBounds().toFloat(); };
    const Colour fill { 0xff11131a };

    // The first point is in the window's outline, 10% white over the fill; the second, 1.6 units
    // in, is already past it.
    EXPECT_TRUE (coloursMatch (at (image, { 0.1f, 0.5f * (float) window->getHeight() }), over (fill, Colours::white, 0.1f)));
    EXPECT_TRUE (coloursMatch (at (image, { 1.6f, 0.5f * (float) window->getHeight() }), fill));

    const auto header = row (0), plain = row (1), ticked = row (2), disabled = row (3), separator = row (4), more = row (5);
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, header), over (fill, Palette::textDim, 0.95f), 6));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, plain), Palette::textMid.brighter (0.18f), 6));
    // The tick is a dot 13 units into the row. Its height repeats the whole-number rounding of the
    // drawing, which leaves out one unit at top and bottom: a row at y 30 and 25 high gives 30 + 1
    // + 23 / 2 = 42, not 42.5.
    EXPECT_TRUE (coloursMatch (at (image, { ticked.getX() + 13.0f, (float) ((int) ticked.getY() + 1 + ((int) ticked.getHeight() - 2) / 2) }),
                               Palette::accent));
    // The first 20 units are cut off so that the tick's accent colour cannot count as text.
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, ticked.withTrimmedLeft (20.0f)), Palette::textBright, 6));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, disabled), Palette::textDim, 6));
    EXPECT_TRUE (coloursMatch (at (image, { separator.getCentreX(), separator.getY() + (float) ((int) separator.getHeight() / 2) }),
                               over (fill, Colours::white, 0.07f)));
    // Below its line the separator is plain fill. In one 9 units high the line is at 4 and the
    // search starts at 5.5; the 2 units cut from each side keep the window's outline out.
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, separator.withTrimmedTop (separator.getHeight() / 2.0f + 1.0f).reduced (2.0f, 0.0f)), fill));
    EXPECT_TRUE (coloursMatch (at (image, { more.getRight() - 4.0f - 9.0f - 0.5f, more.getY() + 1.0f + (float) ((int) (more.getHeight() - 2.0f) / 2) }),
                               Palette::textDim));

    // Dismissing is finished by the message loop, so the test waits until the window has gone,
    // before the look-and-feel it draws with is destroyed.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vesktest::pumpUntil ([] { return findMenuWindow() == nullptr; }, 2000));
}

// The highlighted item, drawn as the framework draws it when the mouse is over an item.
TEST (PopupMenuItems, HighlightedItemsAndSubMenuArrow)
{
    vesk::VeskLookAndFeel lookAndFeel;
    const juce::Rectangle<int> area { 0, 0, 200, 24 };
    const Colour fill { 0xff11131a };
    // Paints one item on top of the menu background, as the translucent highlight needs the fill
    // beneath it. The highlighted flag is passed as true in each call, so it is the item's active
    // flag alone that decides whether a highlight may appear.
    const auto draw = [&] (bool active, bool ticked, bool subMenu)
    {
        juce::Image image (juce::Image::RGB, area.getWidth() * scale, area.getHeight() * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        lookAndFeel.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());
        lookAndFeel.drawPopupMenuItem (g, area, false, active, true, ticked, subMenu, "Item", {}, nullptr, nullptr);
        return image;
    };

    const auto highlighted = over (fill, Colours::white, 0.065f);
    auto image = draw (true, true, true);
    // The point at x 7 lies left of the tick at 13 and of the text area from 24, so it shows the
    // row's fill. The arrow is 13.5 units from the right edge, as in the real window, but takes
    // the accent colour while highlighted.
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 7.0f, 12.0f }), highlighted, 1));
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 13.0f, 12.0f }), Palette::accent));
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 196.0f - 9.0f - 0.5f, 12.0f }), Palette::accent));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { 24.0f, 1.0f, 60.0f, 22.0f }), Palette::textBright, 6));

    // A disabled item is never drawn highlighted.
    image = draw (false, false, false);
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 7.0f, 12.0f }), fill, 1));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { 24.0f, 1.0f, 60.0f, 22.0f }), Palette::textDim, 6));
}

TEST (TooltipBounds, SizeFromTheTextAndPlacementBesideTheMouse)
{
    vesk::VeskLookAndFeel lookAndFeel;
    const auto font = vesk::makeUiFont (false, 12.5f, 0.015f);
    // Tip width is the text width cut to a whole number plus 24 units of padding: 356.25 becomes
    // 356 + 24 = 380, the greatest width a tip may have.
    const auto widthOf = [&] (const juce::String& s) { return (int) vesk::uiTextWidth (font, s) + 24; };
    const juce::Rectangle<int> parent { 0, 0, 960, 560 };
    const juce::String shortTip ("Decay");
    // In this face 45 capital Ws measure 356.25 units: the widest text that still fits one line.
    const juce::String widest = juce::String::repeatedString ("W", 45), wide = widest + "W";
    // Lengths on both sides of the steps in line count: 17 * 3 + 1 = 52 characters stay on one
    // line, 53 take two, 35 * 3 = 105 still two, and 106 three. One line makes a tip 30 high and
    // each further line adds 18. The assertion that 53 characters fit in 380 units proves that
    // their second line comes from the length and not from the width.
    const juce::String chars52 = juce::String::repeatedString ("ab ", 17) + "a", chars53 = chars52 + "b";
    const juce::String chars105 = juce::String::repeatedString ("ab ", 35), chars106 = chars105 + "c";
    ASSERT_EQ (chars52.length(), 52);
    ASSERT_EQ (chars105.length(), 105);
    ASSERT_EQ (widthOf (widest), 380);
    ASSERT_GT (widthOf (wide), 380);
    ASSERT_LE (widthOf (chars53), 380);

    const int w = widthOf (shortTip);
    // The tip opens towards the parent's middle. With the mouse in the left half, x is the mouse
    // plus 10, otherwise the mouse minus the width and 10; in the upper half y is the mouse plus
    // 16, otherwise the mouse minus the height and 14, as in 500 - 30 - 14 = 456. Halves are taken
    // from the parent's own area: in the one at (200, 200), sized 300 by 200, the middle is (350,
    // 300).
    const struct
    {
        juce::String text;
        Point<int> mouse;
        juce::Rectangle<int> parentArea, expected;
    } cases[] = {
        { shortTip, { 100, 100 }, parent, { 110, 116, w, 30 } },
        { shortTip, { 800, 100 }, parent, { 800 - w - 10, 116, w, 30 } },
        { shortTip, { 100, 500 }, parent, { 110, 456, w, 30 } },
        { shortTip, { 955, 555 }, parent, { 955 - w - 10, 511, w, 30 } },
        { shortTip, { 480, 280 }, parent, { 490, 296, w, 30 } },  // exactly in the middle counts as left and above
        { shortTip, { -40, 2 }, parent, { 0, 18, w, 30 } },        // kept inside the parent
        { shortTip, { 300, 300 }, { 200, 200, 300, 200 }, { 310, 316, w, 30 } },
        { chars52, { 10, 10 }, parent, { 20, 26, widthOf (chars52), 30 } },
        { chars53, { 10, 10 }, parent, { 20, 26, widthOf (chars53), 48 } },
        { chars105, { 10, 10 }, parent, { 20, 26, juce::jmin (380, widthOf (chars105)), 48 } },
        { chars106, { 10, 10 }, parent, { 20, 26, juce::jmin (380, widthOf (chars106)), 66 } },
        { widest, { 10, 10 }, parent, { 20, 26, 380, 30 } },
        { wide, { 10, 10 }, parent, { 20, 26, 380, 48 } },
        { wide, { 50, 5 }, { 0, 0, 200, 20 }, { 0, 0, 200, 20 } }, // a parent smaller than the tip
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTooltipBounds (c.text, c.mouse, c.parentArea), c.expected)
            << c.text << " at " << c.mouse.toString();
}

TEST (TooltipDrawing, RoundedBoxOutlineAndUpToThreeLines)
{
    vesk::VeskLookAndFeel lookAndFeel;
    // 160 characters, past the 105 that two lines hold, so the tip has three lines and is 30 + 2 *
    // 18 = 66 high. The line positions checked below rest on that height.
    const juce::String tip = juce::String::repeatedString ("resonance ", 16);
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 960, 560 });
    ASSERT_EQ (bounds.getHeight(), 66);

    juce::Image image (juce::Image::RGB, bounds.getWidth() * scale, bounds.getHeight() * scale, true);
    {
        juce::Graphics g (image);
        // The tip's fill is slightly transparent (0xf8 of 0xff, about 97%), so the image needs a
        // known colour beneath it. The bare corner is compared with the same colour.
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        lookAndFeel.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
    }
    const auto fill = over (background, Colour (0xff111215), 0xf8 / 255.0f);
    const float w = (float) bounds.getWidth(), h = (float) bounds.getHeight();

    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 4.0f, h / 2.0f }), fill));
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 0.1f, h / 2.0f }),
                               over (fill, Palette::tooltipOutline, 0.38f)));
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, { 0.3f, 0.3f }), background, 8)); // rounded corner
    // Three lines of 12.5 units, centred in the text area (10, 5, w - 20, h - 10).
    const float firstLine = 5.0f + (h - 10.0f - 3.0f * 12.5f) / 2.0f;
    // With h at 66 the first line starts at 5 + (56 - 37.5) / 2 = 14.25 and the others at 26.75
    // and 39.25. Each band starts 2 units into its line and is 8 high, so the bands do not overlap
    // and a missing line cannot be hidden by its neighbour.
    for (int line = 0; line < 3; ++line)
        EXPECT_TRUE (coloursMatch (brightestIn (image, scale, { 10.0f, firstLine + 12.5f * (float) line + 2.0f, w - 20.0f, 8.0f }),
                                   Palette::textBright, 8))
            << "line " << line;
}

} // namespace
