// What the view draws over its children: titles, captions, rules and the drop zone, seen by
// pixel probes of the painted view.
#include "CanvasViewFixture.h"
#include "PixelProbes.h"

#include "editor/Palette.h"

#include <set>

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;

namespace
{
using vesktest::brightnessOf;

float spread (const juce::Image& image, juce::Rectangle<int> area)
{
    return vesktest::brightnessSpread (image, area);
}

bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return vesktest::differsIn (a, b, area);
}

// A faint rule: its pixel is brighter than the pixels two rows (or columns) beside it.
bool ruleAt (const juce::Image& image, int x, int y, bool horizontal)
{
    const auto on = brightnessOf (image.getPixelAt (x, y));
    const auto a = horizontal ? image.getPixelAt (x, y - 2) : image.getPixelAt (x - 2, y);
    const auto b = horizontal ? image.getPixelAt (x, y + 2) : image.getPixelAt (x + 2, y);
    return on > brightnessOf (a) + 0.02f && on > brightnessOf (b) + 0.02f;
}

struct PageMarks
{
    int page;
    std::vector<juce::Rectangle<int>> texts;                // titles, captions and labels
    std::vector<std::tuple<int, int, bool>> rules;          // a point of each rule, horizontal or not
};
} // namespace

class CanvasDrawing : public CanvasViewTest
{
public:
    juce::Image picture() { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }
};

TEST_F (CanvasDrawing, EachPageDrawsItsTitlesCaptionsAndRules)
{
    using V = VeskCanvasView;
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
        if (marks.page != V::Main)
            inspect().selectTab (marks.page);
        const auto image = picture();

        // The header title and rule are on every page.
        EXPECT_GT (spread (image, { 20, 11, 140, 24 }), 0.3f);
        EXPECT_TRUE (ruleAt (image, 300, 45, true));

        for (const auto& area : marks.texts)
            EXPECT_GT (spread (image, area), 0.15f) << area.toString();
        for (const auto& [x, y, horizontal] : marks.rules)
            EXPECT_TRUE (ruleAt (image, x, y, horizontal)) << x << "," << y;
    }
}

TEST_F (CanvasDrawing, TuneCaptionAndTuningNameFollowTheScale)
{
    inspect().selectTab (VeskCanvasView::Tune);
    const auto before = picture();
    const auto caption = processor->scaleReportText;
    setPlain ("tuningScale", 5.0f); // 19-EDO: another step count in the caption
    inspect().timerTick();
    ASSERT_NE (processor->scaleReportText, caption);
    const auto after = picture();

    EXPECT_TRUE (differs (before, after, { 20, 214, 720, 16 }));  // the scale report's caption
    EXPECT_TRUE (differs (before, after, { 472, 170, 264, 20 })); // the tuning name
    EXPECT_FALSE (differs (before, after, { 20, 56, 200, 16 }));  // a fixed title
}

TEST_F (CanvasDrawing, DropZoneCoversTheViewWhileTuningFilesAreDragged)
{
    inspect().selectTab (VeskCanvasView::Fx);
    const auto plain = picture();
    view->fileDragEnter ({ "/tmp/a.scl" }, 10, 10);
    const auto highlighted = picture();

    // The outline runs 6 units in from each edge; outside it nothing changes.
    for (auto [x, y] : { std::pair { 6, 300 }, std::pair { 953, 300 }, std::pair { 480, 6 }, std::pair { 480, 553 } })
    {
        const auto c = highlighted.getPixelAt (x, y);
        EXPECT_GT (c.getFloatBlue(), c.getFloatRed() + 0.1f) << x << "," << y;
    }
    EXPECT_FALSE (differs (plain, highlighted, { 0, 0, 4, 560 }));
    EXPECT_TRUE (differs (plain, highlighted, { 300, 260, 360, 40 })); // the centred message

    view->fileDragExit ({ "/tmp/a.scl" });
    EXPECT_FALSE (differs (plain, picture(), view->getLocalBounds()));
}

TEST_F (CanvasViewTest, HeroAndCompactKnobsAreWhereTheirPagesWantThem)
{
    int heroes = 0;
    for (auto* knob : inspect().allKnobs())
        heroes += (bool) knob->getSlider().getProperties()["hero"] ? 1 : 0;
    EXPECT_EQ (heroes, 2);
    EXPECT_TRUE ((bool) inspect().mainGroup (0).knobs[0]->getSlider().getProperties()["hero"]);
    EXPECT_TRUE ((bool) inspect().mainGroup (1).knobs[0]->getSlider().getProperties()["hero"]);

    for (int g = 0; g < 3; ++g)
        for (const auto& knob : inspect().mainGroup (g).knobs)
            EXPECT_FALSE (knob->isCompact());
    for (int g = 0; g < 6; ++g)
        for (const auto& knob : inspect().engineGroup (g).knobs)
            EXPECT_TRUE (knob->isCompact());
    for (const auto& knob : inspect().spectralGroup().knobs)
        EXPECT_TRUE (knob->isCompact());
    for (int g = 0; g < 5; ++g)
        for (const auto& knob : inspect().fxGroup (g).knobs)
            EXPECT_EQ (knob->isCompact(), g == 0);
}

TEST_F (CanvasDrawing, WhileTheUserHasTheUpdateOverlayOpenOnlyTheHeaderIsDrawnOver)
{
    inspect().updateButton().onClick();
    view->fileDragEnter ({ "/tmp/a.scl" }, 10, 10);
    const auto image = picture();

    EXPECT_GT (spread (image, { 20, 11, 140, 24 }), 0.3f); // the header title
    EXPECT_LT (spread (image, { 22, 62, 206, 14 }), 0.02f); // no TONE caption over the overlay
    const auto edge = image.getPixelAt (6, 300);
    EXPECT_LT (edge.getFloatBlue(), edge.getFloatRed() + 0.05f); // and no drop zone

    inspect().closeOverlay();
    const auto closed = picture();
    EXPECT_GT (spread (closed, { 22, 62, 206, 14 }), 0.15f);
    EXPECT_GT (closed.getPixelAt (6, 300).getFloatBlue(), closed.getPixelAt (6, 300).getFloatRed() + 0.1f);
}

TEST (LicenceNotice, AHeadingAndAParagraphWithinFiveLinesOfItsBox)
{
    const auto notice = vesk::InfoPage::licenceNotice();
    EXPECT_EQ (juce::StringArray::fromLines (notice).size(), 3); // heading, empty line, paragraph
    EXPECT_TRUE (juce::StringArray::fromLines (notice)[1].isEmpty());
    EXPECT_TRUE (notice.contains ("GNU General Public License version 3"));

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (vesk::makeUiFont (false, 12.0f, 0.02f), notice, 0.0f, 0.0f, 520.0f,
                             juce::Justification::centredTop);
    std::set<int> lines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        lines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
    EXPECT_LE (lines.size() + 1, 5u) << "the empty line counts too";
}
