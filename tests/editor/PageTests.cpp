// The header and the pages, each built alone on a processor without a view: the marks they draw,
// where they take the mouse, and the actions their rows wire.
#include "CanvasViewFixture.h"
#include "PixelProbes.h"

#include "editor/Palette.h"
#include "editor/ViewHeader.h"
#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/ArpStepGridWidget.h"

#include <functional>

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;
using vesktest::EditorProcessorTest;

namespace
{
using vesktest::brightnessOf;

// Tells drawn areas from empty ones without knowing their colours. The tests take a spread above
// 0.15 as something drawn and one below 0.01 as a plain surface.
float spread (const juce::Image& image, juce::Rectangle<int> area)
{
    return vesktest::brightnessSpread (image, area);
}

// A faint rule: its pixel is brighter than the pixels two rows (or columns) beside it.
bool ruleAt (const juce::Image& image, int x, int y, bool horizontal)
{
    // Both neighbours have to be darker by more than 0.02, so the edge of a filled area does not
    // pass: one of its sides is as bright as the pixel itself. The point must be at least two
    // pixels inside the image, or a neighbour is read from outside it.
    const auto on = brightnessOf (image.getPixelAt (x, y));
    const auto a = horizontal ? image.getPixelAt (x, y - 2) : image.getPixelAt (x - 2, y);
    const auto b = horizontal ? image.getPixelAt (x, y + 2) : image.getPixelAt (x + 2, y);
    return on > brightnessOf (a) + 0.02f && on > brightnessOf (b) + 0.02f;
}

// What one page must show, in pixels of the 960 by 560 surface. The positions are written out by
// hand, so a change to a page's layout has to be repeated here.
struct PageMarks
{
    int page;
    std::vector<juce::Rectangle<int>> texts;       // titles, captions and labels
    std::vector<std::tuple<int, int, bool>> rules; // a point of each rule, horizontal or not
};
} // namespace

// Builds single pages on the fixture's processor and records what their callbacks report. A page
// borrows the fixture's look-and-feel and its callbacks point back to the fixture, so it must not
// outlive the test; the tests take the look-and-feel off again before the page goes.
class PageAlone : public EditorProcessorTest
{
public:
    // Last file request made by a Tune page; a later request overwrites it.
    juce::String browsedPatterns, browsedTitle;
    // Counts the update checks an Info page has asked for.
    int checks = 0;

    // The page of a mode, as the view would build it, but on its own.
    std::unique_ptr<vesk::CanvasPanel> build (int mode)
    {
        auto& p = *processor;
        std::unique_ptr<vesk::CanvasPanel> page;
        switch (mode)
        {
            case VeskCanvasView::Main: page = std::make_unique<vesk::MainPage> (p); break;
            case VeskCanvasView::Engine: page = std::make_unique<vesk::EnginePage> (p); break;
            case VeskCanvasView::Mod: page = std::make_unique<vesk::ModPage> (p); break;
            case VeskCanvasView::Fx: page = std::make_unique<vesk::FxPage> (p); break;
            case VeskCanvasView::Arp: page = std::make_unique<vesk::ArpPage> (p); break;
            case VeskCanvasView::Tune:
                page = std::make_unique<vesk::TunePage> (p, [this] (const juce::String& patterns, const juce::String& title)
                                                         {
                                                             browsedPatterns = patterns;
                                                             browsedTitle = title;
                                                         });
                break;
            // Any mode not named above also ends up here as the Info page.
            default: page = std::make_unique<vesk::InfoPage> (p, [this] { ++checks; }); break;
        }
        page->setLookAndFeel (lookAndFeel.get());
        page->setBounds (0, 0, 960, 560);
        // Hit testing skips invisible components, so getComponentAt would find nothing on a page
        // left hidden.
        page->setVisible (true);
        return page;
    }

    // A panel painted over the editor's background.
    juce::Image picture (juce::Component& panel)
    {
        // One pixel per unit, unlike the enlarged look-and-feel snapshots, so layout coordinates
        // can be used directly as pixel positions. The page is not on the desktop; it is painted
        // into the image together with its child components.
        juce::Image image (juce::Image::ARGB, 960, 560, true);
        juce::Graphics g (image);
        g.fillAll (vesk::Palette::background);
        panel.paintEntireComponent (g, false);
        return image;
    }

    template <typename C>
    static C& control (vesk::CanvasPanel& page, const char* id)
    {
        // The cast gives null both for an unknown id and for a control of another type. Throwing
        // then makes the test fail with the id in its message; an ASSERT cannot be used here,
        // since it needs a function that returns void.
        auto* c = dynamic_cast<C*> (page.findControl (id));
        if (c == nullptr)
            throw std::runtime_error (std::string ("no control ") + id);
        return *c;
    }
};

TEST_F (PageAlone, EachPageDrawsItsTitlesCaptionsAndRules)
{
    using V = VeskCanvasView;
    // In a rule, true means horizontal: { 100, 264, true } is a point at x 100 on a horizontal
    // line at y 264, compared with the pixels at y 262 and 266.
    const std::vector<PageMarks> pages = {
        { V::Main, { { 22, 62, 206, 14 }, { 22, 276, 206, 14 }, { 732, 62, 206, 14 } }, { { 100, 264, true }, { 800, 264, true } } },
        { V::Engine, { { 18, 58, 312, 14 }, { 344, 58, 276, 14 }, { 634, 58, 308, 14 }, { 18, 270, 312, 14 }, { 344, 270, 152, 14 }, { 510, 270, 432, 14 } },
          { { 300, 260, true }, { 337, 150, false }, { 627, 150, false }, { 337, 300, false }, { 503, 300, false } } },
        { V::Mod, { { 20, 54, 50, 18 }, { 20, 268, 50, 18 }, { 494, 54, 260, 16 }, { 494, 268, 200, 18 }, { 494, 87, 86, 14 }, { 494, 133, 86, 14 }, { 494, 179, 86, 14 }, { 494, 225, 86, 14 } },
          { { 481, 300, false }, { 100, 260, true }, { 600, 260, true } } },
        { V::Fx, { { 18, 48, 200, 16 }, { 18, 72, 218, 14 }, { 18, 284, 218, 14 }, { 250, 72, 220, 14 }, { 484, 72, 220, 14 }, { 718, 72, 224, 14 } },
          { { 100, 274, true }, { 243, 300, false }, { 477, 300, false }, { 711, 300, false } } },
        { V::Arp, { { 20, 54, 200, 16 }, { 310, 56, 630, 14 }, { 20, 218, 340, 16 }, { 20, 108, 120, 14 }, { 20, 152, 120, 14 } },
          { { 298, 100, false }, { 400, 210, true } } },
        { V::Tune, { { 20, 56, 200, 16 }, { 472, 56, 200, 16 }, { 762, 56, 170, 16 }, { 20, 214, 720, 16 }, { 20, 84, 80, 14 }, { 252, 84, 60, 14 }, { 762, 118, 120, 14 }, { 472, 170, 264, 20 } },
          { { 456, 100, false }, { 746, 100, false }, { 300, 204, true } } },
        { V::Info, { { 260, 74, 440, 30 }, { 240, 108, 480, 18 }, { 300, 212, 360, 16 }, { 294, 238, 114, 22 }, { 294, 264, 114, 22 }, { 294, 290, 114, 22 }, { 300, 348, 360, 16 }, { 220, 372, 520, 96 } },
          { { 400, 332, true } } },
    };

    for (const auto& marks : pages)
    {
        SCOPED_TRACE ("page " + std::to_string (marks.page));
        auto page = build (marks.page);
        const auto image = picture (*page);

        for (const auto& area : marks.texts)
            EXPECT_GT (spread (image, area), 0.15f) << area.toString();
        for (const auto& [x, y, horizontal] : marks.rules)
            EXPECT_TRUE (ruleAt (image, x, y, horizontal)) << x << "," << y;
        // The header's band is not the page's: nothing of it is drawn there.
        EXPECT_LT (spread (image, { 0, 0, 960, 46 }), 0.01f);
        page->setLookAndFeel (nullptr);
    }

    // The SPECTRAL & WAVEFOLD group has no caption; the MOD page draws nothing over its knobs' tops.
    auto mod = build (V::Mod);
    // The group is picked by its position, so it has to stay the first one the page creates.
    EXPECT_FALSE (mod->getGroups()[0]->captioned);
    mod->setLookAndFeel (nullptr);
}

TEST_F (PageAlone, TheHeaderDrawsTheTitleAndItsRule)
{
    vesk::ViewHeader header (*processor, {});
    header.setLookAndFeel (lookAndFeel.get());
    // Given the full surface like a page, so that the check of the area below the rule covers
    // ground the header could have painted.
    header.setBounds (0, 0, 960, 560);
    const auto image = picture (header);
    EXPECT_GT (spread (image, { 20, 11, 140, 24 }), 0.3f);
    EXPECT_TRUE (ruleAt (image, 300, 45, true));
    EXPECT_LT (spread (image, { 0, 60, 960, 400 }), 0.01f); // the page area is left to the pages
    header.setLookAndFeel (nullptr);
}

// A page covers the whole surface but takes the mouse only on its controls, so the header and the
// bottom strip beside it stay reachable.
TEST_F (PageAlone, APageTakesTheMouseOnlyWhereAControlIs)
{
    // Stepping through the modes by number relies on Main being the first page and Info the last,
    // with no gaps between them.
    for (int mode = VeskCanvasView::Main; mode <= VeskCanvasView::Info; ++mode)
    {
        SCOPED_TRACE ("page " + std::to_string (mode));
        auto page = build (mode);
        // A hit on the page's own surface would return the page itself, so null here means that
        // neither the page nor a child takes the click.
        EXPECT_EQ (page->getComponentAt (569, 21), nullptr);  // a header tab's place
        EXPECT_EQ (page->getComponentAt (500, 530), nullptr); // the keyboard's
        for (const auto& p : page->getControls())
        {
            // The centre is in the coordinates of the control's parent, which are the page's as
            // long as the control is its direct child.
            auto* hit = page->getComponentAt (p.component->getBounds().getCentre());
            bool takesClicks = false, childrenTake = false;
            p.component->getInterceptsMouseClicks (takesClicks, childrenTake);
            if (! takesClicks && ! childrenTake)
            {
                EXPECT_EQ (hit, nullptr) << p.id; // a chart only shows: the click goes through
                continue;
            }
            ASSERT_NE (hit, nullptr) << p.id;
            // The hit may be a part of the control, such as the label inside a combo box.
            EXPECT_TRUE (hit == p.component || p.component->isParentOf (hit)) << p.id;
        }
        page->setLookAndFeel (nullptr);
    }
}

TEST_F (CanvasViewTest, TheTabsTakeTheMouseOnEveryPage)
{
    view->setVisible (true);
    for (int mode = VeskCanvasView::Main; mode <= VeskCanvasView::Info; ++mode)
    {
        view->showPage (mode);
        // Starts at Engine, so no tab is looked up for Main, though Main is among the pages shown.
        for (int tab = VeskCanvasView::Engine; tab <= VeskCanvasView::Info; ++tab)
        {
            auto& t = view->getHeader().tab (tab);
            // Finding the tab itself at its centre means that nothing in front of it, such as the
            // page, takes the click. Tab bounds are used as view coordinates, which holds while
            // the header sits at the view's origin.
            EXPECT_EQ (view->getComponentAt (t.getBounds().getCentre()), &t) << mode << " " << tab;
        }
    }
}

// The rows' actions reach the part of the processor they name: LFO 2's buttons LFO 2's curve.
TEST_F (PageAlone, TheModPageButtonsActOnTheirOwnLfoAndThePartials)
{
    auto page = build (VeskCanvasView::Mod);
    // Copies the 16 points, so a curve taken before a click can be compared with the one after it.
    // The index counts from 0 while the control ids count from 1: curve (1) belongs to the lfo2
    // controls.
    auto curve = [this] (int lfo)
    {
        std::vector<float> points;
        for (int i = 0; i < 16; ++i)
            points.push_back (processor->getCustomData().lfoCurve (lfo).get (i));
        return points;
    };

    // Each LFO's boxes and knobs are bound to that LFO's parameters.
    EXPECT_EQ (control<vesk::QuietKnob> (*page, "lfo2DepthBKnob").getParameter()->paramID, "lfo2DepthB");
    EXPECT_EQ (control<vesk::QuietKnob> (*page, "lfo1RateKnob").getParameter()->paramID, "lfo1Rate");
    // Box ids start at 1 and parameter values at 0, so id 3 stores 2. The synchronous notification
    // writes the parameter before the call returns, and no messages need pumping.
    control<juce::ComboBox> (*page, "lfo2ShapeBox").setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("lfo2Shape"), 2.0f);
    EXPECT_FLOAT_EQ (plain ("lfo1Shape"), 0.0f);

    // A new curve switches its own LFO, and only that one, to the drawn waveform.
    const auto lfo1 = curve (0), lfo2 = curve (1);
    // triggerClick only posts the click; the button's action runs once the message loop does,
    // hence the pumping after it.
    control<juce::TextButton> (*page, "lfo2RandomButton").triggerClick();
    vesktest::pumpMessages (50);
    EXPECT_EQ (curve (0), lfo1);
    EXPECT_NE (curve (1), lfo2);
    // The shape was set to 2 above, so reading 5 shows that the button changed it, while LFO 1
    // keeps its 0.
    EXPECT_FLOAT_EQ (plain ("lfo2Shape"), 5.0f);
    EXPECT_FLOAT_EQ (plain ("lfo1Shape"), 0.0f);

    // LFO 2 now has a new curve, and that one has to survive the click on LFO 1's button.
    const auto lfo2Random = curve (1);
    control<juce::TextButton> (*page, "lfo1RandomButton").triggerClick();
    vesktest::pumpMessages (50);
    EXPECT_NE (curve (0), lfo1);
    EXPECT_EQ (curve (1), lfo2Random);

    control<juce::TextButton> (*page, "oddButton").triggerClick();
    vesktest::pumpMessages (50);
    const auto& odd = vesk::additiveShapeLevels (vesk::AdditiveShape::Odd);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ (processor->getCustomData().additiveLevels.get (i), odd[(size_t) i]) << i;

    page->setLookAndFeel (nullptr);
}

TEST_F (PageAlone, TheArpPatternButtonsWriteTheirPatternIntoTheSteps)
{
    auto page = build (VeskCanvasView::Arp);
    control<juce::TextButton> (*page, "arpPolyButton").triggerClick();
    vesktest::pumpMessages (50);
    // The expected steps come from the same function that defines the patterns, so this checks
    // that the button is wired to Poly and that both velocities and ratchets arrive, not what the
    // pattern contains.
    const auto& poly = vesk::arpPatternSteps (vesk::ArpPattern::Poly);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ (processor->getCustomData().arpStepVelocities.get (i), poly[(size_t) i].velocity) << i;
        EXPECT_EQ (processor->getCustomData().arpStepRatchets.get (i), poly[(size_t) i].ratchet) << i;
    }
    page->setLookAndFeel (nullptr);
}

TEST_F (PageAlone, TheTuneFileButtonsAskForTheirFilesAndTheInfoButtonForACheck)
{
    auto tune = build (VeskCanvasView::Tune);
    // The page hands the request to the callback given in build(), which just notes it, so no file
    // chooser opens. Clicking the second button has to replace both strings.
    control<juce::TextButton> (*tune, "loadScaleButton").triggerClick();
    vesktest::pumpMessages (50);
    EXPECT_EQ (browsedPatterns, "*.scl;*.tun");
    EXPECT_EQ (browsedTitle, "Load Scala (.scl) or AnaMark (.tun) Scale");
    control<juce::TextButton> (*tune, "loadKbmButton").triggerClick();
    vesktest::pumpMessages (50);
    EXPECT_EQ (browsedPatterns, "*.kbm");
    EXPECT_EQ (browsedTitle, "Load Scala Keyboard Mapping (.kbm)");
    tune->setLookAndFeel (nullptr);

    auto info = build (VeskCanvasView::Info);
    control<juce::TextButton> (*info, "checkUpdatesButton").triggerClick();
    vesktest::pumpMessages (50);
    // Exactly one check per click; building the page must not start one by itself.
    EXPECT_EQ (checks, 1);
    info->setLookAndFeel (nullptr);
}
