// The update prompt overlay in a real window: for every state its buttons (which, where, with
// which texts), its colours sampled against the palette, its texts compared with the same text
// drawn on its own, and its buttons clicked with the real pointer.
#include "EditorStage.h"

#include "editor/VeskLookAndFeel.h"
#include "editor/UpdatePromptOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

using juce::Colour;
using juce::Rectangle;
using vesk::Palette;
using vesk::UpdateState;
using vesk::UpdateStatus;
using vesktest::brightestIn;
using vesktest::coloursMatch;
using vesktest::over;

// The stage and the overlay share this size, and the areas compared below are written out for it:
// 280 to 680 and 240 to 720 both centre on 480, half the width. A new width means recalculating
// them.
constexpr int width = 960;
constexpr int height = 435;
constexpr float cx = 480.0f;
const Colour background = Palette::background;

// The settings file and the bundle the manager looks at belong to a home of the test's own.
class TemporaryHome
{
public:
    // The old HOME is read before it is replaced, and saved stays empty when there was none.
    // juce::TemporaryFile merely picks an unused name, so the directory has to be created here.
    TemporaryHome()
    {
        if (const char* h = std::getenv ("HOME"))
            saved = juce::String::fromUTF8 (h);
        ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        folder.getFile().createDirectory();
    }
    // A saved HOME goes back first, then the folder goes with its contents. The recursive delete
    // is needed because juce::TemporaryFile's own clean-up deletes a file or an empty directory,
    // not a full one.
    ~TemporaryHome()
    {
        if (saved.isNotEmpty())
            ::setenv ("HOME", saved.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

private:
    juce::TemporaryFile folder;
    juce::String saved;
};

// A status with a known release and the state the caller chooses. The size is 10 * 1024 * 1024
// bytes, which the overlay shows as 10.0 MB. statusText, the byte counts and canRunInstaller keep
// their defaults, so tests that depend on them set them.
UpdateStatus statusOf (UpdateState state)
{
    UpdateStatus s;
    s.state = state;
    s.release.version = "2.8.0";
    s.release.fileSize = 10485760;
    s.release.changelog = "Two new bells and a quieter reverb tail.";
    s.release.available = true;
    return s;
}

// A hidden button is the default value, so it still takes up its place in the list.
struct ButtonSeen
{
    juce::String text; // empty: hidden
    Rectangle<int> bounds;
};

// The order of the members matters: home is built before the manager and destroyed after it,
// lookAndFeel outlives the stage that refers to it, and the overlay comes last because it refers
// to the manager and to closes. GoogleTest builds a new fixture for each test, so closes starts at
// 0.
class UpdateOverlay : public ::testing::Test
{
protected:
    TemporaryHome home;
    vesk::VeskLookAndFeel lookAndFeel;
    vesktest::EditorStage stage { lookAndFeel, width, height };
    // The host name in this address is the one the fallback sentence in
    // WithoutNotesOrVersionOrSize mentions, so the two have to change together.
    vesk::UpdateManager manager { vesk::UpdateServiceConfig { "https://updates.example/", {} } };
    int closes = 0;
    vesk::UpdatePromptOverlay overlay { manager, [this] { ++closes; } };

    void SetUp() override { stage.show (overlay, { 0, 0, width, height }); }

    // At scale 1 for comparing texts pixel by pixel; colours are sampled at scale 4, where thin
    // strokes reach their full colour.
    juce::Image show (const UpdateStatus& s, int scale = 1)
    {
        // The status goes straight to the overlay, not through the manager, so a test can show a
        // state without a download or an installation taking place.
        overlay.setStatus (s);
        return stage.snapshot (scale);
    }

    // Reports the text buttons in the order the overlay holds its children, hidden ones included.
    // ButtonsByState compares by index, so adding the buttons in another order, or adding a
    // fourth, makes it fail.
    std::vector<ButtonSeen> buttons()
    {
        std::vector<ButtonSeen> seen;
        for (auto* child : overlay.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                seen.push_back (b->isVisible() ? ButtonSeen { b->getButtonText(), b->getBounds() } : ButtonSeen {});
        return seen;
    }

    // Hidden buttons are passed over even when their text matches, because a button may keep an
    // old label after a change of state. The result is null when nothing matches.
    juce::TextButton* visibleButton (const juce::String& text)
    {
        for (auto* child : overlay.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->isVisible() && b->getButtonText() == text)
                return b;
        return nullptr;
    }

    // The same text drawn by itself over the background, to compare with an area of the overlay.
    static juce::Image drawnAlone (const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        draw (g);
        return image;
    }

    // Stops at the first pixel that differs by more than the tolerance and reports its position.
    // The second image must be the one drawn alone, because the check for ink looks at that one.
    static ::testing::AssertionResult sameIn (const juce::Image& a, const juce::Image& b, Rectangle<int> area)
    {
        bool anyInk = false;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (! coloursMatch (a.getPixelAt (x, y), b.getPixelAt (x, y), 2))
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
                // Two empty areas would match as well. Requiring at least one pixel of the
                // reference to differ from the background makes a wrong rectangle, or a text that
                // was never drawn, fail instead of passing unnoticed.
                anyInk = anyInk || b.getPixelAt (x, y) != background;
            }
        if (! anyInk)
            return ::testing::AssertionFailure() << "nothing drawn in the area";
        return ::testing::AssertionSuccess();
    }

    static bool blankIn (const juce::Image& image, Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! coloursMatch (image.getPixelAt (x, y), background, 1))
                    return false;
        return true;
    }

    // drawFittedText wraps the text, and may squeeze or shorten it, to suit the area and the line
    // limit. The area, justification and number of lines given here must therefore be those the
    // overlay uses, or the letters land on other pixels.
    static void fitted (juce::Graphics& g, const juce::String& text, Colour colour, const juce::Font& font,
                        Rectangle<int> area, juce::Justification justification, int lines)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, area, justification, lines);
    }
};

} // namespace

// Which buttons each state shows, where and with which texts (y 336, height 26, x from the centre).
TEST_F (UpdateOverlay, ButtonsByState)
{
    struct Case
    {
        const char* label;
        UpdateState state;
        bool canRunInstaller, releaseKnown;
        std::vector<ButtonSeen> expected; // primary, secondary, close
    };
    // Offsets count from the centre at 480. For example, -134 with width 122 covers x 346 to 468,
    // and 12 with width 122 covers 492 to 614, so the pair has a gap of 24 and ends 134 away from
    // the centre on both sides.
    auto at = [] (const char* text, int offset, int w) { return ButtonSeen { text, { 480 + offset, 336, w, 26 } }; };
    const ButtonSeen hidden;
    const Case cases[] = {
        { "available", UpdateState::UpdateAvailable, false, true, { at ("YES, UPDATE", -134, 122), at ("NOT NOW", 12, 122), hidden } },
        { "downloading", UpdateState::Downloading, false, true, { hidden, at ("CANCEL", -56, 112), hidden } },
        { "installed", UpdateState::Installed, false, true, { at ("GOT IT", -64, 128), hidden, hidden } },
        { "installer saved", UpdateState::SavedToDownloads, true, true,
          { at ("RUN INSTALLER", -186, 124), at ("OPEN FOLDER", -54, 114), at ("CLOSE", 72, 96) } },
        { "saved", UpdateState::SavedToDownloads, false, true, { at ("OPEN FOLDER", -130, 124), at ("CLOSE", 10, 112), hidden } },
        { "error with a release", UpdateState::Error, false, true, { at ("RETRY", -116, 106), at ("CLOSE", 10, 106), hidden } },
        { "error without", UpdateState::Error, false, false, { hidden, at ("CLOSE", -56, 112), hidden } },
        { "idle", UpdateState::Idle, false, false, { hidden, hidden, hidden } },
        { "checking", UpdateState::Checking, false, false, { hidden, hidden, hidden } },
        { "up to date", UpdateState::UpToDate, false, false, { hidden, hidden, hidden } },
        { "verifying", UpdateState::Verifying, false, true, { hidden, hidden, hidden } },
        { "installing", UpdateState::Installing, false, true, { hidden, hidden, hidden } },
    };
    // One overlay goes through the rows in turn, so a button left visible from the row before also
    // shows up as a failure.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto s = statusOf (c.state);
        s.canRunInstaller = c.canRunInstaller;
        // statusOf marks the release as available, so the rows without one have to clear it. In
        // the Error state this decides between RETRY with CLOSE and CLOSE alone.
        s.release.available = c.releaseKnown;
        overlay.setStatus (s);
        const auto seen = buttons();
        ASSERT_EQ (seen.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (seen[i].text, c.expected[i].text) << i;
            if (c.expected[i].text.isNotEmpty())
            {
                EXPECT_EQ (seen[i].bounds, c.expected[i].bounds) << c.expected[i].text;
            }
        }
    }

    // The buttons keep their places when the framework lays the overlay out again.
    overlay.setStatus (statusOf (UpdateState::UpdateAvailable));
    // The new width moves the centre to 400, so the first button must start at 400 - 134 = 266.
    // The height is unchanged, and y stays at 336.
    overlay.setBounds (0, 0, 800, height);
    EXPECT_EQ (buttons()[0].bounds, Rectangle<int> (400 - 134, 336, 122, 26));
    overlay.setBounds (0, 0, width, height);
}

TEST_F (UpdateOverlay, ButtonLooks)
{
    EXPECT_FALSE (overlay.getWantsKeyboardFocus());
    EXPECT_TRUE (overlay.isOpaque());
    const auto image = show (statusOf (UpdateState::UpdateAvailable), 4);
    for (auto* child : overlay.getChildren())
    {
        auto* b = dynamic_cast<juce::TextButton*> (child);
        ASSERT_NE (b, nullptr);
        EXPECT_FALSE (b->getWantsKeyboardFocus());
        // A property that was never set reads as an empty var, which converts to false, so this
        // fails when the overlay does not set it.
        EXPECT_TRUE ((bool) b->getProperties()["actionUnderline"]);
        EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOnId), Palette::textBright);
    }
    // The primary action in the accent, the other in the quiet text colour.
    EXPECT_TRUE (coloursMatch (brightestIn (image, 4, visibleButton ("YES, UPDATE")->getBounds().toFloat()), Palette::accent, 8));
    EXPECT_TRUE (coloursMatch (brightestIn (image, 4, visibleButton ("NOT NOW")->getBounds().toFloat()), Palette::textMid, 8));
}

TEST_F (UpdateOverlay, AnnouncesARelease)
{
    const auto image = show (statusOf (UpdateState::UpdateAvailable));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (20, 20), background, 0));
    // The two separator lines are one pixel high, so the row below each is background again. They
    // start at 480 - 230 = 250, which leaves x 245 outside.
    for (const int y : { 158, 312 })
    {
        EXPECT_TRUE (coloursMatch (image.getPixelAt (480, y), over (background, juce::Colours::white, 0.08f), 1));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (480, y + 1), background, 0));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (245, y), background, 0)) << "the line ends at cx - 230";
    }
    const auto fine = stage.snapshot (4);
    EXPECT_TRUE (coloursMatch (brightestIn (fine, 4, { 280, 78, 400, 18 }), Palette::accent, 8));
    EXPECT_TRUE (coloursMatch (brightestIn (fine, 4, { 340, 104, 118, 22 }), Palette::textMid, 8));
    EXPECT_TRUE (coloursMatch (brightestIn (fine, 4, { 502, 104, 118, 22 }), Palette::textBright, 8));
    // The arrow sits in the gap between the versions: the old one ends at 340 + 118 = 458 and the
    // new one starts at 502, each 22 away from the centre.
    EXPECT_TRUE (coloursMatch (brightestIn (fine, 4, { 472, 114, 6, 2 }), Palette::accent, 4)) << "the arrow";
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (fine, 4, { cx, 115.0f }), Palette::accent, 4));
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (fine, 4, { cx, 117.5f }), background, 4));

    const auto alone = drawnAlone ([] (juce::Graphics& g)
    {
        g.setColour (Palette::accent);
        g.setFont (vesk::makeUiFont (true, 10.0f, 0.22f));
        g.drawText ("UPDATE AVAILABLE", Rectangle<int> (280, 78, 400, 18), juce::Justification::centred, true);
        g.setFont (vesk::makeMonoFont (14.0f, 0.04f));
        g.setColour (Palette::textMid);
        // statusOf sets no running version, so this literal has to equal what the overlay shows as
        // running, and has to follow when that version changes.
        g.drawText ("v2.7.5", Rectangle<int> (340, 104, 118, 22), juce::Justification::centredRight, false);
        g.setColour (Palette::textBright);
        g.drawText ("v2.8.0", Rectangle<int> (502, 104, 118, 22), juce::Justification::centredLeft, false);
        g.setColour (Palette::textDim.brighter (0.15f));
        g.setFont (vesk::makeMonoFont (9.6f, 0.04f));
        g.drawText ("10.0 MB", Rectangle<int> (360, 130, 240, 16), juce::Justification::centred, false);
        fitted (g, "Two new bells and a quieter reverb tail.", Palette::textBright.withAlpha (0.9f),
                vesk::makeUiFont (false, 12.2f, 0.02f), { 240, 174, 480, 124 }, juce::Justification::centred, 6);
    });
    EXPECT_TRUE (sameIn (image, alone, { 280, 78, 400, 18 })) << "title";
    EXPECT_TRUE (sameIn (image, alone, { 340, 104, 118, 22 })) << "running version";
    EXPECT_TRUE (sameIn (image, alone, { 502, 104, 118, 22 })) << "new version";
    EXPECT_TRUE (sameIn (image, alone, { 360, 130, 240, 16 })) << "size";
    EXPECT_TRUE (sameIn (image, alone, { 240, 174, 480, 124 })) << "change notes";
}

TEST_F (UpdateOverlay, WithoutNotesOrVersionOrSize)
{
    auto s = statusOf (UpdateState::UpdateAvailable);
    s.release.changelog = {};
    auto image = show (s);
    const auto alone = drawnAlone ([] (juce::Graphics& g)
    {
        fitted (g, "A new version of Orvan Vesk is ready to install from updates.example.",
                Palette::textBright.withAlpha (0.9f), vesk::makeUiFont (false, 12.2f, 0.02f), { 240, 174, 480, 124 },
                juce::Justification::centred, 6);
    });
    EXPECT_TRUE (sameIn (image, alone, { 240, 174, 480, 124 }));

    s.release.version = {};
    s.release.fileSize = 0;
    image = show (s);
    // The area spans y 100 to 148, which covers the version row from 104, the arrow and the size
    // row down to 146, and stops above the separator line at 158.
    EXPECT_TRUE (blankIn (image, { 300, 100, 360, 48 })) << "no versions, no arrow, no size";
}

TEST_F (UpdateOverlay, FollowsTheDownload)
{
    auto s = statusOf (UpdateState::Downloading);
    // 1572864 of 10485760 bytes is 0.15, and the bar is 340 wide from x 310, so the accent part is
    // 51 wide and covers 310 to 360. In megabytes of 1048576 bytes that gives the 1.5 of 10.0 in
    // the text.
    s.totalBytes = 10485760;
    s.downloadedBytes = 1572864;
    auto image = show (s);
    const auto track = over (background, juce::Colours::white, 0.1f);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (310, 228), Palette::accent, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (360, 229), Palette::accent, 2)) << "51 of 340 units";
    EXPECT_TRUE (coloursMatch (image.getPixelAt (361, 228), track, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (649, 229), track, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (650, 229), background, 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (400, 230), background, 0)) << "two units high";
    auto alone = drawnAlone ([] (juce::Graphics& g)
    {
        g.setColour (Palette::textMid);
        g.setFont (vesk::makeMonoFont (10.5f, 0.04f));
        g.drawText ("15%   1.5 of 10.0 MB", Rectangle<int> (280, 244, 400, 20), juce::Justification::centred, true);
    });
    EXPECT_TRUE (sameIn (image, alone, { 280, 244, 400, 20 }));

    // Before the first progress: an empty bar and the status text.
    s.totalBytes = 0;
    // With a total of 0 there is no share to calculate: the bar must be empty from its first
    // column on, and the status text takes the place of the percentage.
    s.downloadedBytes = 0;
    s.statusText = "Connecting to updates.example...";
    image = show (s);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (310, 229), track, 2));
    alone = drawnAlone ([] (juce::Graphics& g)
    {
        g.setColour (Palette::textMid);
        g.setFont (vesk::makeMonoFont (10.5f, 0.04f));
        g.drawText ("Connecting to updates.example...", Rectangle<int> (280, 244, 400, 20), juce::Justification::centred, true);
    });
    EXPECT_TRUE (sameIn (image, alone, { 280, 244, 400, 20 }));

    // statusOf sets no byte counts, so the full bar has to come from the state itself. Column 649
    // is the last one, as 310 + 340 = 650, and accent there means that the bar is filled to its
    // end.
    for (const auto state : { UpdateState::Verifying, UpdateState::Installing })
    {
        s = statusOf (state);
        s.statusText = "Verifying SHA-256 checksum...";
        image = show (s);
        EXPECT_TRUE (coloursMatch (image.getPixelAt (649, 229), Palette::accent, 2)) << "a full bar";
        EXPECT_TRUE (coloursMatch (brightestIn (image, 1, { 280, 78, 400, 18 }), Palette::accent, 8));
    }
}

TEST_F (UpdateOverlay, ResultsAndFailures)
{
    const auto body = vesk::makeUiFont (false, 12.2f, 0.02f);
    // The line fills y 182 to 200, right above the body text. The bodies begin at 200 or 202 and
    // end at 298, so the area from 182 with height 116 takes in both parts in one comparison.
    const auto accentLine = [] (juce::Graphics& g, const juce::String& text)
    {
        g.setColour (Palette::accent);
        g.setFont (vesk::makeMonoFont (10.0f, 0.08f));
        g.drawText (text, Rectangle<int> (280, 182, 400, 18), juce::Justification::centred, false);
    };

    auto image = show (statusOf (UpdateState::Installed));
    auto alone = drawnAlone ([&] (juce::Graphics& g)
    {
        accentLine (g, "SHA-256 VERIFIED   VST3 REPLACED");
        fitted (g, "Orvan Vesk v2.8.0 has been installed automatically.\n\nPlease restart your DAW to load the updated plugin.",
                Palette::textBright.withAlpha (0.9f), body, { 240, 202, 480, 96 }, juce::Justification::centredTop, 5);
    });
    EXPECT_TRUE (sameIn (image, alone, { 240, 182, 480, 116 })) << "installed";

    auto saved = statusOf (UpdateState::SavedToDownloads);
    saved.statusText = "No write permission to replace VST3. Saved to Downloads.";
    // The flag changes the instructions, while the accent line stays the status text in capitals
    // in both rounds.
    for (const bool installer : { false, true })
    {
        saved.canRunInstaller = installer;
        image = show (saved);
        alone = drawnAlone ([&] (juce::Graphics& g)
        {
            accentLine (g, "NO WRITE PERMISSION TO REPLACE VST3. SAVED TO DOWNLOADS.");
            fitted (g,
                    installer ? "Saved to your Downloads folder.\n\nClose your DAW before running the installer, then reopen your DAW."
                              : "Automatic replacement needed admin permission. Saved to Downloads instead.\n\n"
                                "Close your DAW, copy Orvan Vesk.vst3 to your VST3 folder, and reopen your DAW.",
                    Palette::textBright.withAlpha (0.88f), vesk::makeUiFont (false, 12.0f, 0.02f), { 240, 200, 480, 98 },
                    juce::Justification::centredTop, 5);
        });
        EXPECT_TRUE (sameIn (image, alone, { 240, 182, 480, 116 })) << (installer ? "installer" : "saved");
        EXPECT_TRUE (coloursMatch (brightestIn (image, 1, { 280, 78, 400, 18 }), Palette::accent, 8));
    }

    auto failed = statusOf (UpdateState::Error);
    failed.statusText = "SHA-256 verification failed. File deleted for safety.";
    image = show (failed);
    alone = drawnAlone ([&] (juce::Graphics& g)
    {
        g.setColour (Palette::danger);
        g.setFont (vesk::makeUiFont (true, 10.0f, 0.22f));
        g.drawText ("UPDATE FAILED", Rectangle<int> (280, 78, 400, 18), juce::Justification::centred, true);
        fitted (g, "SHA-256 verification failed. File deleted for safety.", Palette::textBright.withAlpha (0.9f), body,
                { 240, 174, 480, 124 }, juce::Justification::centred, 4);
    });
    EXPECT_TRUE (sameIn (image, alone, { 280, 78, 400, 18 })) << "title in the danger colour";
    EXPECT_TRUE (sameIn (image, alone, { 240, 174, 480, 124 }));

    for (const auto state : { UpdateState::Idle, UpdateState::Checking, UpdateState::UpToDate })
    {
        auto s = statusOf (state);
        s.release = {};
        image = show (s);
        // The two bands end at 150 and 300 and leave out rows 158 and 312, so these checks say
        // nothing about the separator lines that AnnouncesARelease looks for.
        EXPECT_TRUE (blankIn (image, { 0, 60, width, 90 })) << "no title";
        EXPECT_TRUE (blankIn (image, { 0, 170, width, 130 })) << "no body";
    }
}

// Clicks with the real pointer, and what each does to the manager and the overlay.
TEST_F (UpdateOverlay, ClicksCallTheManager)
{
    vesktest::RealMouse mouse;
    // The assertion leaves the lambda, not the test: a missing button is recorded as a failure and
    // the test goes on without a click. Pumping messages afterwards lets the pointer events arrive
    // and the button react before the caller checks anything.
    auto click = [&] (const juce::String& text)
    {
        auto* b = visibleButton (text);
        ASSERT_NE (b, nullptr) << text;
        mouse.click (*b, b->getLocalBounds().getCentre().toFloat());
        vesktest::pumpMessages (20);
    };

    overlay.setStatus (statusOf (UpdateState::UpdateAvailable));
    click ("YES, UPDATE");
    EXPECT_EQ (closes, 0) << "the overlay stays open for the download";

    // Read after the first click, so that changes already caused by YES, UPDATE do not count
    // towards the dismissal, which must add exactly one.
    auto counter = manager.getChangeCounter();
    click ("NOT NOW");
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (manager.getStatus().latestIsDismissed);
    EXPECT_EQ (manager.getChangeCounter(), counter + 1);

    overlay.setStatus (statusOf (UpdateState::Downloading));
    click ("CANCEL");
    EXPECT_EQ (closes, 1) << "CANCEL keeps the overlay open";

    // closesAfter serves for two counts: how often the close callback runs, and how far the
    // manager's change counter moves. A button that closes must add one to both, and one that
    // stays open must leave both alone.
    struct Case
    {
        UpdateState state;
        bool installer;
        const char* text;
        int closesAfter;
    };
    for (const auto& c : { Case { UpdateState::Installed, false, "GOT IT", 1 },
                           Case { UpdateState::SavedToDownloads, false, "CLOSE", 1 },
                           Case { UpdateState::SavedToDownloads, false, "OPEN FOLDER", 0 },
                           Case { UpdateState::SavedToDownloads, true, "CLOSE", 1 },
                           Case { UpdateState::SavedToDownloads, true, "OPEN FOLDER", 0 },
                           Case { UpdateState::SavedToDownloads, true, "RUN INSTALLER", 0 },
                           Case { UpdateState::Error, false, "CLOSE", 1 },
                           Case { UpdateState::Error, false, "RETRY", 0 } })
    {
        SCOPED_TRACE (c.text);
        auto s = statusOf (c.state);
        s.canRunInstaller = c.installer;
        overlay.setStatus (s);
        const int before = closes;
        counter = manager.getChangeCounter();
        click (c.text);
        EXPECT_EQ (closes - before, c.closesAfter);
        EXPECT_EQ (manager.getChangeCounter() - counter, c.closesAfter) << "closing hides the prompt";
    }
}
