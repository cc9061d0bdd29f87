/*
 * Checks the built plug-in's editor in a real window by reading back the pixels it shows, and the
 * command-line host's screenshot command by running it as a separate process. The window tests
 * follow one path: load an instance, open a window on it, resize, drag or click, then wait for a
 * picture and measure it. Pictures of different sizes become comparable by mapping design points
 * to pixels, or pixels back to design units. The instance is declared before its window, so that
 * the window is destroyed first.
 */
#include "EditorWindow.h"
#include "HostFixture.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using veskhost::EditorLayout;
using veskhost::EditorWindow;

constexpr int paintTimeoutMs = 5000;

// A function that returns a value cannot use ASSERT, so a failed opening is recorded here with its
// reason and the null pointer is handed on. The calling test must stop on null before it uses the
// window.
std::unique_ptr<EditorWindow> openEditor (juce::AudioPluginInstance& instance)
{
    juce::String error;
    auto window = EditorWindow::open (instance, error);
    EXPECT_NE (window, nullptr) << error;
    return window;
}

// Accepts whatever picture the window shows, without asking that it differ from an earlier one.
// After a click that should change the page, waitForPicture is called directly with the earlier
// picture instead.
juce::Image picture (EditorWindow& window)
{
    auto image = window.waitForPicture (paintTimeoutMs);
    EXPECT_TRUE (image.isValid()) << "the editor showed nothing";
    return image;
}

float scaleOf (const juce::Image& image)
{
    // The smaller ratio is the scale at which the whole design fits. With a design of 960 x 560, a
    // picture of 1920 x 1120 gives 2 and one of 672 x 392 gives 0.7.
    return std::min ((float) image.getWidth() / (float) EditorLayout::designWidth,
                     (float) image.getHeight() / (float) EditorLayout::designHeight);
}

// The pixel that shows the middle of a design unit.
juce::Colour atDesignPoint (const juce::Image& image, int x, int y)
{
    // The half unit aims at the middle, away from edges where smoothing mixes neighbouring
    // colours. At scale 2, design unit 10 covers pixels 20 and 21, and its middle lies at 21.0.
    const auto p = EditorLayout::designToWindow ({ (float) x + 0.5f, (float) y + 0.5f }, image.getBounds());
    return image.getPixelAt (p.x, p.y);
}

// Compares red, green and blue separately and ignores alpha. The tolerance is inclusive: with 4,
// levels 100 and 104 match but 100 and 105 do not.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Design points where the picture at design size is one flat colour other than the background
// over 5 x 5 pixels (the fills of knobs, highlights and panels): there the colour does not depend
// on how edges are smoothed, so every size must show it at the same design point.
std::vector<juce::Point<int>> flatDesignPoints (const juce::Image& designSized)
{
    std::vector<juce::Point<int>> points;
    // The margin of 4 keeps the 5 x 5 neighbourhood inside the picture. x and y serve both as
    // pixels and as design coordinates, so the picture passed in must be at design size.
    for (int y = 4; y < EditorLayout::designHeight - 4; y += 6)
    {
        for (int x = 4; x < EditorLayout::designWidth - 4; x += 6)
        {
            const auto c = designSized.getPixelAt (x, y);
            // Background points are left out because they would agree at any size, even if the
            // drawing had moved. The flag is also the loops' condition, so the first differing
            // neighbour ends the search.
            bool flat = c != vesk::Palette::background;
            for (int dy = -2; flat && dy <= 2; ++dy)
                for (int dx = -2; flat && dx <= 2; ++dx)
                    flat = designSized.getPixelAt (x + dx, y + dy) == c;
            if (flat)
                points.push_back ({ x, y });
        }
    }
    return points;
}

// The area, in design units, of everything that is not the background; the editor's resizer
// corner is drawn at the window's own scale and is left out.
juce::Rectangle<float> inkInDesignUnits (const juce::Image& image)
{
    // Counted in window pixels, since the corner does not scale with the view: it hides 20 design
    // units at scale 1 but 10 at scale 2.
    constexpr int cornerSize = 20;
    // The bounds start inside out, so the first inked pixel sets all four. If there is none, right
    // stays at -1, which marks the empty result below.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (x >= image.getWidth() - cornerSize && y >= image.getHeight() - cornerSize)
                continue;
            if (image.getPixelAt (x, y) == vesk::Palette::background)
                continue;
            left = std::min (left, x);
            // One past the pixel, which makes right and bottom exclusive edges: ink in column 9
            // alone spans 9 to 10.
            right = std::max (right, x + 1);
            top = std::min (top, y);
            bottom = std::max (bottom, y + 1);
        }
    }
    if (right < 0)
        return {};
    const float s = scaleOf (image);
    // Ink from pixel 40 to 1880 at scale 2 becomes 20 to 940 in design units.
    return juce::Rectangle<float>::leftTopRightBottom ((float) left, (float) top, (float) right, (float) bottom) / s;
}

TEST (HostedEditor, OpensAtDesignSizeAndScalesTheViewAsOneTransform)
{
    auto instance = vesktest::loadPlugin();
    ASSERT_NE (instance, nullptr);
    auto window = openEditor (*instance);
    ASSERT_NE (window, nullptr);

    EXPECT_EQ (window->getSize(), juce::Rectangle<int> (960, 560));
    const auto designSized = picture (*window);
    ASSERT_EQ (designSized.getBounds(), juce::Rectangle<int> (960, 560));

    const auto flatPoints = flatDesignPoints (designSized);
    const auto designInk = inkInDesignUnits (designSized);
    // Two blank pictures would have equal empty areas and pass the edge comparisons below.
    ASSERT_FALSE (designInk.isEmpty()) << "the editor drew nothing but its background";

    // One size above and one below the design size, at 2 and 0.7 times, both exactly 12:7, so the
    // window must keep them unchanged.
    for (const auto size : { juce::Point<int> (1920, 1120), juce::Point<int> (672, 392) })
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
        window->resize (size.x, size.y);
        const auto scaled = picture (*window);
        ASSERT_EQ (window->getSize(), juce::Rectangle<int> (size.x, size.y));
        ASSERT_EQ (scaled.getBounds(), juce::Rectangle<int> (size.x, size.y));

        size_t same = 0;
        for (const auto& p : flatPoints)
            if (near (atDesignPoint (scaled, p.x, p.y), designSized.getPixelAt (p.x, p.y), 4))
                ++same;
        // The 3 % allowance is for points whose flat patch gets too small to stay clear of its
        // edges: at scale 0.7, five design units cover only 3.5 pixels.
        EXPECT_GE ((double) same, 0.97 * (double) flatPoints.size())
            << same << " of " << flatPoints.size() << " flat design points keep their colour";

        const auto ink = inkInDesignUnits (scaled);
        // Smoothing can push an edge outwards, as a faintly tinted pixel already counts as ink.
        // Three design units are 6 pixels at scale 2 and about 2 at 0.7.
        EXPECT_NEAR (ink.getX(), designInk.getX(), 3.0f);
        EXPECT_NEAR (ink.getY(), designInk.getY(), 3.0f);
        EXPECT_NEAR (ink.getRight(), designInk.getRight(), 3.0f);
        EXPECT_NEAR (ink.getBottom(), designInk.getBottom(), 3.0f);
    }
}

TEST (HostedEditor, HostResizesAndCornerDragsKeepTwelveToSevenWithinTheLimits)
{
    auto instance = vesktest::loadPlugin();
    ASSERT_NE (instance, nullptr);
    auto window = openEditor (*instance);
    ASSERT_NE (window, nullptr);

    struct Case
    {
        bool dragCorner;         // else the host resizes its window
        juce::Point<int> to;     // the size asked, or where the corner is dragged to
        juce::Point<int> expected; // 0 x 0: any size within the limits at 12:7
    };
    // The cases run on one window, so each starts from the size the one before left. 3000 x 1750
    // is already 12:7 and merely too large, 2000 x 1120 is too wide at an allowed height, and 1500
    // x 600 lies within the limits but has the wrong ratio, so only the general checks apply to
    // it.
    const Case cases[] = {
        { false, { 3000, 1750 }, { 1920, 1120 } }, { false, { 2000, 1120 }, { 1920, 1120 } },
        { false, { 400, 300 }, { 672, 392 } },     { false, { 1500, 600 }, {} },
        { true, { 2040, 1270 }, { 1920, 1120 } },  { true, { 1400, 600 }, {} },
        { true, { 5, 5 }, { 672, 392 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.dragCorner ? "corner dragged to " : "host asked for ") + juce::String (c.to.x) + ", "
                      + juce::String (c.to.y));
        if (c.dragCorner)
        {
            // Grabs the resizer 6 pixels inside the corner, computed from the current size because
            // earlier cases have moved it.
            const auto corner = window->getSize().getBottomRight() - juce::Point<int> (6, 6);
            juce::String error;
            ASSERT_TRUE (window->drag (corner, c.to, error)) << error;
        }
        else
        {
            window->resize (c.to.x, c.to.y);
        }

        // The size is read after the picture has arrived, since the editor may answer a request
        // with a different size.
        const auto shown = picture (*window);
        const auto size = window->getSize();
        if (! c.expected.isOrigin())
        {
            EXPECT_EQ (size, juce::Rectangle<int> (c.expected.x, c.expected.y));
        }
        EXPECT_GE (size.getWidth(), 672);
        EXPECT_LE (size.getWidth(), 1920);
        EXPECT_GE (size.getHeight(), 392);
        EXPECT_LE (size.getHeight(), 1120);
        // Whole pixels cannot always hit the ratio: a height of 600 calls for a width of 1028.57.
        EXPECT_NEAR ((double) size.getWidth(), size.getHeight() * 12.0 / 7.0, 1.0);
        EXPECT_EQ (shown.getBounds(), size) << "the plug-in's window follows the host's";
    }
}

// Whether anything stands out from the background in the area: text or marks, not the faint
// shading of the header behind them.
bool showsMarks (const juce::Image& image, juce::Rectangle<int> area)
{
    // A single pixel with one channel more than 40 levels from the background is enough.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! near (image.getPixelAt (x, y), vesk::Palette::background, 40))
                return true;
    return false;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    // Sizes are compared first, so that each coordinate taken from a also exists in b. The pixels
    // must then match exactly.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Each tab is drawn where its clicks go, and clicked with the pointer shows a page of its own, at
// a size other than the design size; a click on the tab of the page shown brings back the main
// page as it was.
TEST (HostedEditor, ClickingTheTabsShowsTheirPages)
{
    auto instance = vesktest::loadPlugin();
    ASSERT_NE (instance, nullptr);
    auto window = openEditor (*instance);
    ASSERT_NE (window, nullptr);
    // At 1.4 times the design size, design x 100 lies at pixel 140, so drawing and clicks that
    // scaled differently would come apart.
    window->resize (1344, 784);
    const auto mainPage = picture (*window);
    ASSERT_TRUE (mainPage.isValid());

    const auto& names = EditorLayout::pageNames();
    for (const auto& page : names)
    {
        const auto tab = EditorLayout::tabBounds (page)->toFloat();
        const juce::Rectangle<int> tabArea (EditorLayout::designToWindow (tab.getTopLeft(), mainPage.getBounds()),
                                            EditorLayout::designToWindow (tab.getBottomRight(), mainPage.getBounds()));
        EXPECT_TRUE (showsMarks (mainPage, tabArea)) << "no " << page << " tab drawn where its clicks go";
    }

    // Starting with the main page makes a tab that leads back to it fail too. The last entry is
    // what the window shows at the moment.
    std::vector<juce::Image> pages { mainPage };
    for (const auto& page : names)
    {
        SCOPED_TRACE (page);
        juce::String error;
        ASSERT_TRUE (window->clickPage (page, error)) << error;
        // Without the earlier picture to differ from, one taken before the repaint could pass for
        // the new page.
        const auto shown = window->waitForPicture (paintTimeoutMs, &pages.back());
        ASSERT_TRUE (shown.isValid()) << "the picture did not change";
        for (const auto& earlier : pages)
            EXPECT_FALSE (samePicture (shown, earlier)) << "a page shown before";
        pages.push_back (shown);
    }

    juce::String error;
    // The loop ended on the last name, so this is the tab of the page now shown.
    ASSERT_TRUE (window->clickPage (names[names.size() - 1], error)) << error;
    const auto back = window->waitForPicture (paintTimeoutMs, &pages.back());
    ASSERT_TRUE (back.isValid());
    EXPECT_TRUE (samePicture (back, mainPage));
}

TEST (HostedEditor, ClosesAndOpensTenTimesLeavingNoWindowBehind)
{
    auto instance = vesktest::loadPlugin();
    ASSERT_NE (instance, nullptr);

    // A connection of the test's own, which counts windows on the server independently of what the
    // framework believes it has closed.
    vesktools::XDisplayClient display;
    std::string error;
    ASSERT_TRUE (display.open (error)) << error;
    const auto windowCount = [&display] { return display.descendants (display.rootWindow()).size(); };
    // A closed window leaves the server once the framework has sent its destruction, which a busy
    // machine may take a moment to do: the count is read once it has held still.
    const auto settledCount = [&] {
        // At least three pumps of 20 ms pass before a steady count is accepted, and at most a
        // hundred. With 14 at first and 12 from then on, the third pump ends the loop with 12. If
        // the count never settles, the last one read is returned.
        auto count = windowCount();
        for (int i = 0; i < 100; ++i)
        {
            EditorWindow::pump (20);
            const auto now = windowCount();
            if (now == count && i >= 2)
                break;
            count = now;
        }
        return count;
    };

    // The first opening also makes the framework's windows that live as long as its display.
    {
        auto first = openEditor (*instance);
        ASSERT_NE (first, nullptr);
        ASSERT_TRUE (picture (*first).isValid());
    }
    // Taken after one full opening and closing, or the framework's lasting windows would look like
    // a leak in the first round.
    const auto baseline = settledCount();

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        auto window = openEditor (*instance);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (picture (*window).getBounds(), juce::Rectangle<int> (960, 560));
        // Shows that the count does see an open editor; otherwise the equality after closing would
        // prove nothing.
        EXPECT_GT (windowCount(), baseline);
        window.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        EXPECT_EQ (settledCount(), baseline);
    }

    // The instance still plays after all that.
    veskhost::RenderJob job;
    job.numSamples = 24000;
    job.events.push_back (vesktest::note (60, 100, 0, 12000));
    const auto result = veskhost::PluginHost::renderWith (*instance, job);
    ASSERT_TRUE (result.ok()) << result.error;
    EXPECT_GT (result.peak, 0.0f);
}

struct CommandResult
{
    juce::uint32 exitCode = 0;
    juce::String output;
};

// The command-line host, run as a person runs it: with no display set, so a screenshot starts its
// own.
CommandResult runHost (const juce::StringArray& arguments)
{
    // env -u removes DISPLAY for the child alone and leaves the test's own environment as it is.
    juce::StringArray command { "env", "-u", "DISPLAY", VESK_HOST_PATH };
    command.addArray (arguments);
    juce::ChildProcess process;
    CommandResult result;
    EXPECT_TRUE (process.start (command));
    // Reading comes before waiting: a child that fills its output pipe would block until someone
    // reads it. The exit code is asked for last, once the process has ended.
    result.output = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (30000));
    result.exitCode = process.getExitCode();
    return result;
}

TEST (HostedEditor, ScreenshotCommandWritesARenderingInThePalette)
{
    // createTempFile only picks an unused name, so the folder still has to be made.
    const auto folder = juce::File::createTempFile ("vesk-shot");
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        juce::StringArray options;
        juce::Point<int> size;
    };
    for (const auto& c : { Case { {}, { 960, 560 } }, Case { { "--size", "1344x784" }, { 1344, 784 } } })
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        const auto png = folder.getChildFile ("editor.png");
        // Removes the previous case's picture, so that the one loaded below must come from this
        // run.
        png.deleteFile();
        juce::StringArray arguments { "screenshot", VESK_BUNDLE_PATH, "--out", png.getFullPathName() };
        arguments.addArray (c.options);
        const auto run = runHost (arguments);
        ASSERT_EQ (run.exitCode, 0u) << run.output;
        EXPECT_TRUE (run.output.contains ("\"width\": " + juce::String (c.size.x))) << run.output;

        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (c.size.x, c.size.y));

        // Pixels per colour. The commonest colour stands for the backdrop, which is then compared
        // with the palette.
        std::map<juce::uint32, int> counts;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];
        const auto commonest = std::max_element (counts.begin(), counts.end(), [] (const auto& a, const auto& b) {
            return a.second < b.second;
        });
        // The backdrop's dark gradient lies over the background colour.
        EXPECT_TRUE (near (juce::Colour (commonest->first), vesk::Palette::background, 8))
            << juce::Colour (commonest->first).toDisplayString (false);
        EXPECT_GT (counts.size(), 8u) << "a flat picture";
        EXPECT_LT (commonest->second, image.getWidth() * image.getHeight()) << "nothing but the background";
    }
    folder.deleteRecursively();
}

TEST (HostedEditor, ScreenshotCommandRefusesBadOptionsAndWritesNothing)
{
    // Only a free name, with no file behind it, so a file found there after a run was written by
    // the command.
    const auto png = juce::File::createTempFile ("vesk-refused.png");
    struct Case
    {
        juce::StringArray options;
        const char* says;
    };
    // The sizes fail in different ways: no separator, a negative height, and a width beyond the
    // range of a 32-bit integer. The FX case names no output file, so it must be refused for that
    // alone.
    const Case cases[] = {
        { { "--out", png.getFullPathName(), "--size", "1920" }, "--size needs WIDTHxHEIGHT" },
        { { "--out", png.getFullPathName(), "--size", "1920x-5" }, "--size needs WIDTHxHEIGHT" },
        { { "--out", png.getFullPathName(), "--size", "99999999999x1" }, "--size needs WIDTHxHEIGHT" },
        { { "--out", png.getFullPathName(), "--page", "HOME" }, "unknown page HOME" },
        { { "--page", "FX" }, "needs --out" },
        { { "--out", png.getFullPathName(), "--zoom", "2" }, "unknown option --zoom" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        juce::StringArray arguments { "screenshot", VESK_BUNDLE_PATH };
        arguments.addArray (c.options);
        const auto run = runHost (arguments);
        // EXPECT rather than ASSERT, so one option wrongly accepted does not keep the remaining
        // cases from running.
        EXPECT_EQ (run.exitCode, 1u);
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
        EXPECT_FALSE (png.exists());
    }
}

} // namespace
