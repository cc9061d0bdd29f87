// What the view draws over its children: the tuning texts, the drop zone and the header over the
// update overlay, seen by pixel probes of the painted view.
#include "CanvasViewFixture.h"
#include "PixelProbes.h"

#include "editor/Palette.h"

#include <set>

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;

namespace
{
// Close to 0 where the area is one flat colour and larger where text is drawn in it, which is how
// the tests below tell whether a caption is there.
float spread (const juce::Image& image, juce::Rectangle<int> area)
{
    return vesktest::brightnessSpread (image, area);
}

bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return vesktest::differsIn (a, b, area);
}
} // namespace

class CanvasDrawing : public CanvasViewTest
{
public:
    // Painted at scale 1, so one pixel is one unit of the view and the probes can use layout
    // coordinates whatever the display's scale.
    juce::Image picture() { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }
};

TEST_F (CanvasDrawing, TuneCaptionAndTuningNameFollowTheScale)
{
    inspect().selectTab (VeskCanvasView::Tune);
    const auto before = picture();
    const auto caption = processor->getScaleReport().text;
    setPlain ("tuningScale", 5.0f); // 19-EDO: another step count in the caption
    // The tick lets the view take up the new scale before the second picture; no messages are
    // pumped here that would run its timer.
    inspect().timerTick();
    // A precondition: with an unchanged report the caption could not differ, and the picture check
    // would fail for the wrong reason.
    ASSERT_NE (processor->getScaleReport().text, caption);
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
    // Compares the whole view, so anything of the drop zone left behind after the drag would be
    // found.
    EXPECT_FALSE (differs (plain, picture(), view->getLocalBounds()));
}

TEST_F (CanvasViewTest, HeroAndCompactKnobsAreWhereTheirPagesWantThem)
{
    // The count over all knobs comes first: with exactly two heroes, finding them at the head of
    // the first two main groups rules out a third elsewhere.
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
    // Of the FX groups, only the first one has compact knobs.
    for (int g = 0; g < 5; ++g)
        for (const auto& knob : inspect().fxGroup (g).knobs)
            EXPECT_EQ (knob->isCompact(), g == 0);
}

TEST_F (CanvasDrawing, WhileTheUserHasTheUpdateOverlayOpenOnlyTheHeaderIsDrawnOver)
{
    inspect().updateButton().onClick();
    // The drag is never ended in this test. The drop zone is held back while the overlay is open
    // and has to appear, without another drag event, once the overlay closes.
    view->fileDragEnter ({ "/tmp/a.scl" }, 10, 10);
    const auto image = picture();

    EXPECT_GT (spread (image, { 20, 11, 140, 24 }), 0.3f); // the header title
    // The overlay starts at y = 46, so this area lies under it while the header title above does
    // not. The same area is probed again after closing, to show that the caption does come back.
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
    // Glyphs of one line share a baseline, so the number of different baselines is the number of
    // lines with text. The empty line has no visible glyph to rely on and is added by hand: a
    // heading and three wrapped lines make 4 + 1 = 5, the most allowed.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        lines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
    EXPECT_LE (lines.size() + 1, 5u) << "the empty line counts too";
}
