// The view's side of the update manager: the header's UPDATE button, the INFO page's button and
// status line, and when the update overlay opens and closes.
#include "CanvasViewFixture.h"
#include "PixelProbes.h"

#include "editor/Palette.h"

using vesk::UpdateState;
using vesk::UpdateStatus;
using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;

namespace
{
// The state is set by hand and given straight to the view, so a test can show Installing or
// Installed without any download taking place. The defaults describe a release that is neither
// dismissed nor asking for the prompt.
UpdateStatus statusOf (UpdateState state, const char* version = "2.8.0", bool dismissed = false, bool prompt = false)
{
    UpdateStatus s;
    s.state = state;
    s.release.version = version;
    // Set for every state, Idle and Error included. The Idle case still expects a hidden header
    // button, so the view has to decide by the state and not by this flag.
    s.release.available = true;
    s.latestIsDismissed = dismissed;
    s.showPrompt = prompt;
    return s;
}
} // namespace

TEST_F (CanvasViewTest, UpdateButtonsFollowTheStatus)
{
    // One status and the four things it must lead to. infoAccent picks the text colour of the INFO
    // button: the accent when there is something to act on, else a brightened textMid.
    struct Case
    {
        UpdateStatus status;
        bool headerShown;
        const char* headerText;
        const char* infoText;
        bool infoAccent;
    };
    // The rows run in this order on one view, so each must also undo what the row before it left.
    // SavedToDownloads shows "v2.8.0" in the header, and the Error row after it must hide the
    // button and put "UPDATE" back. The dismissed row hides just the header button: the INFO page
    // still offers "UPDATE TO v2.8.0".
    const Case cases[] = {
        { statusOf (UpdateState::Idle, ""), false, "UPDATE", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::Checking, ""), false, "UPDATE", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::UpToDate, ""), false, "UPDATE", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::UpdateAvailable), true, "v2.8.0", "UPDATE TO v2.8.0", true },
        { statusOf (UpdateState::UpdateAvailable, "2.8.0", true), false, "v2.8.0", "UPDATE TO v2.8.0", true },
        { statusOf (UpdateState::Downloading), true, "v2.8.0", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::Verifying, ""), true, "UPDATE", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::Installing), true, "v2.8.0", "CHECK FOR UPDATES", false },
        { statusOf (UpdateState::Installed), true, "RESTART", "UPDATED - RESTART DAW", true },
        { statusOf (UpdateState::SavedToDownloads), true, "v2.8.0", "VIEW DOWNLOADED UPDATE", true },
        { statusOf (UpdateState::Error), false, "UPDATE", "CHECK FOR UPDATES", false },
    };

    EXPECT_FALSE (inspect().updateButton().isVisible());
    EXPECT_FALSE (inspect().overlay().isVisible());
    for (const auto& c : cases)
    {
        // Names the state in a failure message. Two rows share UpdateAvailable, so there the
        // compared values have to tell which one failed.
        SCOPED_TRACE (vesk::getUpdateStateName (c.status.state).toStdString());
        inspect().showStatus (c.status);
        // isVisible() reads the button's own flag, so this works on a view that was never put in a
        // window.
        EXPECT_EQ (inspect().updateButton().isVisible(), c.headerShown);
        EXPECT_EQ (inspect().updateButton().getButtonText(), c.headerText);
        EXPECT_EQ (inspect().checkUpdatesButton().getButtonText(), c.infoText);
        EXPECT_EQ (inspect().checkUpdatesButton().findColour (juce::TextButton::textColourOffId),
                   c.infoAccent ? vesk::Palette::accent : vesk::Palette::textMid.brighter (0.12f));
        EXPECT_FALSE (inspect().overlay().isVisible()) << "no status here asks for the prompt";
    }
}

TEST_F (CanvasViewTest, OverlayOpensOnAPromptOrAClickAndClosesThroughItsButtons)
{
    // A status that asks for the prompt opens it, in any state from a known release to a saved one.
    inspect().showStatus (statusOf (UpdateState::UpdateAvailable, "2.8.0", false, true));
    EXPECT_TRUE (inspect().overlay().isVisible());
    // JUCE draws children in index order, so the last index is the front. Anywhere lower, a
    // sibling could cover the overlay or take its clicks.
    EXPECT_EQ (view->getIndexOfChildComponent (&inspect().overlay()), view->getNumChildComponents() - 1);
    // Each step starts from a closed overlay. One left open would stay open through the next
    // status and hide whether that status opened it.
    inspect().closeOverlay();
    EXPECT_FALSE (inspect().overlay().isVisible());

    // An error never opens it, nor a status without the prompt.
    inspect().showStatus (statusOf (UpdateState::Error, "2.8.0", false, true));
    EXPECT_FALSE (inspect().overlay().isVisible());
    inspect().showStatus (statusOf (UpdateState::UpdateAvailable));
    EXPECT_FALSE (inspect().overlay().isVisible());

    // The header button opens it; an open overlay follows every status, also an error.
    inspect().updateButton().onClick();
    EXPECT_TRUE (inspect().overlayOpenedByUser());
    EXPECT_TRUE (inspect().overlay().isVisible());
    // The state that could not open the overlay above must not close it either, or a failed
    // download would vanish before the user could read why.
    inspect().showStatus (statusOf (UpdateState::Error));
    EXPECT_TRUE (inspect().overlay().isVisible());
    inspect().closeOverlay();

    // CHECK FOR UPDATES reviews a pending release instead of checking again.
    inspect().showStatus (statusOf (UpdateState::Installed));
    // The counter is read just before the click and must be the same after it: the button opens
    // the overlay for the Installed status the view was last shown and leaves the manager alone.
    const int counter = processor->getUpdateManager().getChangeCounter();
    inspect().checkUpdatesButton().onClick();
    EXPECT_TRUE (inspect().overlay().isVisible());
    EXPECT_EQ (processor->getUpdateManager().getChangeCounter(), counter);
}

TEST_F (CanvasViewTest, CheckForUpdatesAsksForAManualCheckWhenNothingIsPending)
{
    // Lets work already under way end first, so that the manual check awaited below comes from the
    // click.
    ASSERT_TRUE (vesktest::pumpUntil ([this] { return ! processor->getUpdateManager().isWorking(); }, 5000));
    inspect().showStatus (statusOf (UpdateState::UpToDate, ""));
    inspect().checkUpdatesButton().onClick();
    // Reads the manager's own status, since the view is not ticked here. The flag is enough:
    // whether the check then succeeds or fails does not matter to this test.
    ASSERT_TRUE (vesktest::pumpUntil ([this] { return processor->getUpdateManager().getStatus().manualCheck; }, 5000));
    EXPECT_FALSE (inspect().overlay().isVisible());
}

TEST_F (CanvasViewTest, TheFirstVisibleTickTakesTheStatus)
{
    EXPECT_EQ (inspect().lastUpdateCounter(), 0);
    // The counter has to stay put while the view is hidden. If this tick took it, the first tick
    // on screen would see no change and the status would not be shown.
    inspect().timerTick(); // not showing yet: nothing is taken
    EXPECT_EQ (inspect().lastUpdateCounter(), 0);
    showOnDesktop();
    inspect().timerTick();
    EXPECT_EQ (inspect().lastUpdateCounter(), processor->getUpdateManager().getChangeCounter());
}

// The INFO page's status line: an automatic check shows only good news, a manual one every outcome.
TEST_F (CanvasViewTest, InfoStatusLineShowsGoodNewsOrWhatTheUserAskedFor)
{
    // The snapshot draws visible children, so the INFO page must be the chosen tab before the line
    // can appear in it.
    inspect().selectTab (VeskCanvasView::Info);
    // In the view's coordinates at the fixture's size of 960 by 560: x from 260 to 699 and y from
    // 178 to 193. It must move along with the page's layout.
    const juce::Rectangle<int> line (260, 178, 440, 16);
    struct Case
    {
        UpdateState state;
        bool manual;
        bool shown;
        juce::Colour colour;
    };
    // Error and UpToDate each appear twice and differ just in the manual flag, which alone turns
    // the line from hidden to shown. Hidden rows leave the colour empty because it is not
    // compared.
    const Case cases[] = {
        { UpdateState::UpdateAvailable, false, true, vesk::Palette::accent },
        { UpdateState::Error, false, false, {} },
        { UpdateState::UpToDate, false, false, {} },
        { UpdateState::Error, true, true, vesk::Palette::danger },
        { UpdateState::UpToDate, true, true, vesk::Palette::textDim.brighter (0.18f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (vesk::getUpdateStateName (c.state).toStdString() + (c.manual ? " manual" : " automatic"));
        auto status = statusOf (c.state);
        status.manualCheck = c.manual;
        // The same text for each row, so a difference in the picture comes from the state and the
        // flag and not from the wording.
        status.statusText = "SOME STATUS TEXT";
        inspect().showStatus (status);
        // Paints the view into an image without a window. The scale of 1.0 makes one pixel one
        // unit of the view, so the rectangle above can be used as it is.
        const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
        // Text stands out from its background, so a spread above 0.1 within the strip counts as a
        // shown line.
        EXPECT_EQ (vesktest::brightnessSpread (image, line) > 0.1f, c.shown);
        if (c.shown)
        {
            // The brightest pixel of the line is its colour.
            juce::Colour brightest;
            // Smoothed glyph edges are mixed with the background, so just the brightest pixels
            // come near the real text colour. This relies on text that is lighter than what lies
            // behind it. getBottom() and getRight() lie one past the strip, hence the strict
            // comparisons.
            for (int y = line.getY(); y < line.getBottom(); ++y)
                for (int x = line.getX(); x < line.getRight(); ++x)
                    if (vesktest::brightnessOf (image.getPixelAt (x, y)) > vesktest::brightnessOf (brightest))
                        brightest = image.getPixelAt (x, y);
            // Thin glyphs may not reach the full colour, so each channel may be off by 0.15, about
            // 38 of 255 steps.
            EXPECT_NEAR (brightest.getFloatRed(), c.colour.getFloatRed(), 0.15f);
            EXPECT_NEAR (brightest.getFloatGreen(), c.colour.getFloatGreen(), 0.15f);
            EXPECT_NEAR (brightest.getFloatBlue(), c.colour.getFloatBlue(), 0.15f);
        }
    }
}
