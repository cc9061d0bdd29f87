/*
 * Shows the version, the update state, the links and the licence, and passes clicks on to others.
 * The update button runs the callback given to the constructor, and working links go through the
 * page's own launcher. showUpdateStatus stores the latest status and adapts the button, and
 * paintOwnMarks later reads that stored copy for the status line. The painted link captions and
 * the link buttons are placed separately and have to stay aligned.
 */
#include "editor/pages/InfoPage.h"

#include "editor/InfoLinks.h"
#include "editor/MarkStyles.h"
#include "editor/Palette.h"
#include "processor/EditorConnection.h"
#include "update/UpdateManager.h"

namespace vesk
{

namespace
{
constexpr int cx = viewLayout::designWidth / 2;
}

// checkUpdatesButton is a reference bound to the button that button() returns, so the base must be
// built before it, which C++ guarantees. The offset of 86 is half the width of 172 and centres the
// button on cx.
InfoPage::InfoPage (EditorConnection& processor, std::function<void()> checkOrReview)
    : CanvasPanel (processor.getParameterState()), checkUpdatesButton (button ("checkUpdatesButton", "CHECK FOR UPDATES",
                                                                          { cx - 86, 152, 172, 22 }))
{
    // Both background states are cleared, so the button shows as plain text whether it is on or
    // off.
    checkUpdatesButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    checkUpdatesButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    checkUpdatesButton.setColour (juce::TextButton::textColourOffId, Palette::textMid.brighter (0.12f));
    checkUpdatesButton.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    checkUpdatesButton.getProperties().set ("actionUnderline", true);
    // This one callback serves every caption the button can have. showUpdateStatus changes the
    // text and colour but not the action, so the callback itself has to tell a check from a
    // review.
    checkUpdatesButton.onClick = std::move (checkOrReview);

    // The index picks the entry of infoLinkSettings, and the y values 238, 264 and 290 match the
    // WEBSITE, X and DISCORD captions in paintOwnMarks. Reordering the settings would put a link
    // beside the wrong caption.
    addLink ("websiteLink", 0, { cx - 56, 238, 220, 22 });
    addLink ("socialLink", 1, { cx - 56, 264, 220, 22 });
    addLink ("communityLink", 2, { cx - 56, 290, 220, 22 });
}

InfoPage::~InfoPage() = default;

// Adds one link button, either live or as a dim placeholder. index must be a valid position in
// infoLinkSettings, since it is used directly as a subscript.
void InfoPage::addLink (const char* id, int index, LayoutBox box)
{
    // The framework's own link opening goes through a shell; the launcher starts xdg-open directly.
    const auto& settings = infoLinkSettings[index];
    // Trimming comes before the tests, so a text made only of spaces counts as empty and the
    // address is shown in its place.
    const auto url = juce::String::fromUTF8 (settings.url).trim();
    const auto text = juce::String::fromUTF8 (settings.text).trim();

    // Created without a URL, so the button's own link opening has nothing to launch and onClick is
    // the one route.
    auto link = std::make_unique<juce::HyperlinkButton>();
    link->setWantsKeyboardFocus (false);
    link->setFont (makeUiFont (false, 12.2f, 0.03f), false, juce::Justification::centredLeft);
    if (DesktopLauncher::isOpenableLink (url))
    {
        link->setButtonText (text.isNotEmpty() ? text : url);
        link->setTooltip (url);
        link->setColour (juce::HyperlinkButton::textColourId, Palette::ink);
        // url is captured by value because the local string is gone by the time of a click.
        link->onClick = [this, url] { launcher.openLink (url); };
    }
    else
    {
        link->setButtonText ("not set");
        link->setColour (juce::HyperlinkButton::textColourId, Palette::textDim);
        link->setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    // Hands over ownership and leaves link null, so any further setup has to come before this
    // line.
    adopt (id, std::move (link), box);
}

// Keeps a copy of the status for paintOwnMarks and updates the button. The three good states have
// captions of their own, and every other state, Error included, returns to the plain check. A
// release version of 2.5 would read UPDATE TO v2.5.
void InfoPage::showUpdateStatus (const UpdateStatus& newStatus)
{
    status = newStatus;
    const auto state = status.state;
    if (state == UpdateState::UpdateAvailable)
        checkUpdatesButton.setButtonText ("UPDATE TO v" + status.release.version);
    else if (state == UpdateState::Installed)
        checkUpdatesButton.setButtonText ("UPDATED - RESTART DAW");
    else if (state == UpdateState::SavedToDownloads)
        checkUpdatesButton.setButtonText ("VIEW DOWNLOADED UPDATE");
    else
        checkUpdatesButton.setButtonText ("CHECK FOR UPDATES");
    // Set on every call, so a button once shown in the accent colour goes back to the
    // constructor's grey when the news is no longer good.
    checkUpdatesButton.setColour (juce::TextButton::textColourOffId,
                                  isGoodUpdateNews (state) ? Palette::accent : Palette::textMid.brighter (0.12f));
}

juce::String InfoPage::licenceNotice()
{
    return "Orvan Vesk is a free instrument. Commercial audio use is permitted.\n\n"
           "Free for personal and commercial music and audio production, without royalties. Licensed under the "
           "GNU General Public License version 3, which lets anyone copy, modify and redistribute it under its terms.";
}

void InfoPage::paintOwnMarks (juce::Graphics& g)
{
    const auto centred = juce::Justification::centred;

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 23.5f, 0.22f));
    marks::text (g, "ORVAN VESK", { cx - 220, 74, 440, 30 }, centred);

    g.setColour (Palette::textMid);
    g.setFont (makeUiFont (false, 12.2f, 0.04f));
    marks::text (g, "Physical Modeling Steel Resonator", { cx - 240, 108, 480, 18 }, centred);

    g.setColour (Palette::textDim.brighter (0.18f));
    g.setFont (makeMonoFont (10.0f, 0.06f));
    marks::text (g, "v" + UpdateManager::getCurrentVersion(), { cx - 100, 128, 200, 16 }, centred);

    // An automatic check shows only good news; a check the user asked for reports every outcome.
    if (status.statusText.isNotEmpty())
    {
        // A failed automatic check draws nothing, while a failed manual one is drawn in the danger
        // colour. Other manual results that aren't good news come out dim.
        const auto state = status.state;
        const bool good = isGoodUpdateNews (state);
        if (good || status.manualCheck)
        {
            g.setColour (good ? Palette::accent
                              : (state == UpdateState::Error ? Palette::danger : Palette::textDim.brighter (0.18f)));
            g.setFont (makeMonoFont (9.4f, 0.04f));
            marks::text (g, status.statusText, { cx - 220, 178, 440, 16 }, centred);
        }
    }

    marks::titleStyle (g);
    marks::text (g, "LINKS & COMMUNITY", { cx - 180, 212, 360, 16 }, centred);

    g.setColour (Palette::textDim.brighter (0.22f));
    g.setFont (makeMonoFont (9.2f, 0.1f));
    const auto right = juce::Justification::centredRight;
    marks::text (g, "WEBSITE", { cx - 186, 238, 114, 22 }, right);
    marks::text (g, "X", { cx - 186, 264, 114, 22 }, right);
    marks::text (g, "DISCORD", { cx - 186, 290, 114, 22 }, right);

    marks::hRule (g, 0.07f, 332, cx - 220, cx + 220);

    marks::titleStyle (g);
    marks::text (g, "LICENSE", { cx - 180, 348, 360, 16 }, centred);

    g.setColour (Palette::textMid);
    g.setFont (makeUiFont (false, 12.0f, 0.02f));
    g.drawFittedText (licenceNotice(), cx - 260, 372, 520, 96, juce::Justification::centredTop, 5);
}

} // namespace vesk
