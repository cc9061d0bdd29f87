/*
 * Shows one update status at a time and turns clicks into calls on the update manager. setStatus
 * keeps a copy of the status, and that copy decides the visible buttons, the title, the body and
 * what a click does. The same button can have a different meaning in another state, so buttonsFor
 * and the click handlers must be changed together. Actions that end the prompt go through
 * closeWith, while the others leave the panel open to show the next status it is given.
 */
#include "editor/UpdatePromptOverlay.h"

#include "editor/Palette.h"

#include <cmath>

namespace vesk
{

namespace
{
constexpr int buttonY = 336;
constexpr int buttonHeight = 26;

struct ButtonPlace
{
    const char* text = nullptr; // null: hidden
    int offset = 0;             // from the centre
    int width = 0;
};

struct ButtonRow
{
    ButtonPlace primary, secondary, close;
};

// Chooses labels and places for the three button roles. An entry left as {} has null text, which
// setStatus and resized take as hidden.
ButtonRow buttonsFor (const UpdateStatus& s)
{
    switch (s.state)
    {
        // Offsets are left edges: the first button ends at -134 + 122 = -12 and the second starts
        // at 12, so the pair is centred with a gap of 24.
        case UpdateState::UpdateAvailable: return { { "YES, UPDATE", -134, 122 }, { "NOT NOW", 12, 122 }, {} };
        case UpdateState::Downloading:     return { {}, { "CANCEL", -56, 112 }, {} };
        case UpdateState::Installed:       return { { "GOT IT", -64, 128 }, {}, {} };
        case UpdateState::SavedToDownloads:
            // With an installer to run, opening the folder moves to the secondary button and
            // closing to the third. Both handlers test canRunInstaller in the same way.
            if (s.canRunInstaller)
                return { { "RUN INSTALLER", -186, 124 }, { "OPEN FOLDER", -54, 114 }, { "CLOSE", 72, 96 } };
            return { { "OPEN FOLDER", -130, 124 }, { "CLOSE", 10, 112 }, {} };
        case UpdateState::Error:
            // RETRY is offered only when the status still carries an available release; otherwise
            // closing is the one choice.
            if (s.release.available)
                return { { "RETRY", -116, 106 }, { "CLOSE", 10, 106 }, {} };
            return { {}, { "CLOSE", -56, 112 }, {} };
        // Verifying and Installing show no buttons, so the user can neither cancel nor close from
        // this panel during those steps.
        case UpdateState::Idle:
        case UpdateState::Checking:
        case UpdateState::UpToDate:
        case UpdateState::Verifying:
        case UpdateState::Installing:
            break;
    }
    return {};
}

// States without a title give an empty string, so paint can draw the result without a test.
juce::String titleFor (UpdateState state)
{
    switch (state)
    {
        case UpdateState::UpdateAvailable:  return "UPDATE AVAILABLE";
        case UpdateState::Downloading:      return "DOWNLOADING UPDATE";
        case UpdateState::Verifying:        return "VERIFYING SHA-256";
        case UpdateState::Installing:       return "INSTALLING UPDATE";
        case UpdateState::Installed:        return "UPDATE INSTALLED";
        case UpdateState::SavedToDownloads: return "UPDATE READY";
        case UpdateState::Error:            return "UPDATE FAILED";
        case UpdateState::Idle:
        case UpdateState::Checking:
        case UpdateState::UpToDate:
            break;
    }
    return {};
}

// Divides by 1024 * 1024 and keeps one decimal: 5767168 bytes become "5.5".
juce::String mebibytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / 1048576.0, 1);
}

// A text box whose left edge is the integer part of its computed x.
juce::Rectangle<int> box (float x, int y, int w, int h)
{
    // The cast drops the fraction: at a width of 961 the centre is 480.5, so a box starting 200 to
    // its left begins at 280.
    return { (int) x, y, w, h };
}

// Wraps the text over up to maxLines lines and may squeeze or shorten it to fit the area. The
// colour and font stay set on the graphics context afterwards.
void drawFitted (juce::Graphics& g, const juce::String& text, juce::Colour colour, const juce::Font& font,
                 juce::Rectangle<int> area, juce::Justification justification, int maxLines)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, area, justification, maxLines);
}
} // namespace

// Only a reference to the manager is kept, so the manager must outlive this component.
UpdatePromptOverlay::UpdatePromptOverlay (UpdateManager& managerIn, std::function<void()> onCloseIn)
    : onClose (std::move (onCloseIn)), manager (managerIn)
{
    setWantsKeyboardFocus (false);
    // Being opaque obliges paint to cover the whole area, which its fillAll does.
    setOpaque (true);
    for (auto* b : { &primaryButton, &secondaryButton, &closeButton })
    {
        b->setWantsKeyboardFocus (false);
        // Both background states are transparent, leaving the text colour to set the primary
        // action apart from the other two.
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, b == &primaryButton ? Palette::accent : Palette::textMid);
        b->setColour (juce::TextButton::textColourOnId, Palette::textBright);
        b->getProperties().set ("actionUnderline", true);
        addAndMakeVisible (*b);
    }
    primaryButton.onClick = [this] { handlePrimaryButton(); };
    secondaryButton.onClick = [this] { handleSecondaryButton(); };
    closeButton.onClick = [this] { handleCloseButton(); };
}

UpdatePromptOverlay::~UpdatePromptOverlay() = default;

// Stores the status before anything else, because the layout, the painting and the click handlers
// all read the stored copy.
void UpdatePromptOverlay::setStatus (const UpdateStatus& newStatus)
{
    status = newStatus;
    const auto row = buttonsFor (status);
    const std::pair<juce::TextButton*, ButtonPlace> places[] = {
        { &primaryButton, row.primary }, { &secondaryButton, row.secondary }, { &closeButton, row.close }
    };
    for (const auto& [button, place] : places)
    {
        // Hidden first, so a button without a place in the new state does not linger from the
        // previous one.
        button->setVisible (false);
        if (place.text != nullptr)
        {
            button->setButtonText (place.text);
            button->setVisible (true);
        }
    }
    // Called directly because a new status can move the buttons while the panel's size, which
    // normally triggers the layout, stays the same.
    resized();
    repaint();
}

// Works out the row again from the stored status, so a change of size keeps the current state's
// layout. At a width of 960 the centre is 480, which puts YES, UPDATE at 346 to 468 and NOT NOW at
// 492 to 614. Hidden buttons keep their old bounds.
void UpdatePromptOverlay::resized()
{
    const int cx = getWidth() / 2;
    const auto row = buttonsFor (status);
    const std::pair<juce::TextButton*, ButtonPlace> places[] = {
        { &primaryButton, row.primary }, { &secondaryButton, row.secondary }, { &closeButton, row.close }
    };
    for (const auto& [button, place] : places)
        if (place.text != nullptr)
            button->setBounds (cx + place.offset, buttonY, place.width, buttonHeight);
}

// Takes the manager call as a member pointer so that each closing action shares one order: the
// manager is told first, then onClose runs. The callback is public and may be empty, hence the
// test.
void UpdatePromptOverlay::closeWith (void (UpdateManager::*operation)())
{
    (manager.*operation)();
    if (onClose != nullptr)
        onClose();
}

// Decides from the stored status, the same one that gave the button its label. Starting a download
// does not close the panel.
void UpdatePromptOverlay::handlePrimaryButton()
{
    switch (status.state)
    {
        // The first download and RETRY after an error take the same path.
        case UpdateState::UpdateAvailable:
        case UpdateState::Error:
            manager.startDownload();
            break;
        case UpdateState::Installed:
            closeWith (&UpdateManager::hidePrompt);
            break;
        case UpdateState::SavedToDownloads:
            if (status.canRunInstaller)
                manager.runInstaller();
            else
                manager.openDownloadFolder();
            break;
        default:
            break;
    }
}

void UpdatePromptOverlay::handleSecondaryButton()
{
    switch (status.state)
    {
        // NOT NOW is the one closing action that calls dismissUpdate; the others call hidePrompt.
        case UpdateState::UpdateAvailable:
            closeWith (&UpdateManager::dismissUpdate);
            break;
        case UpdateState::Downloading:
            manager.cancelDownload(); // the overlay stays open and follows the job back
            break;
        case UpdateState::SavedToDownloads:
            if (status.canRunInstaller)
                manager.openDownloadFolder();
            else
                closeWith (&UpdateManager::hidePrompt);
            break;
        // Covers the CLOSE button of the Error state, with or without RETRY beside it.
        default:
            closeWith (&UpdateManager::hidePrompt);
            break;
    }
}

// buttonsFor shows this button only when a saved update comes with an installer to run, so no
// switch on the state is needed.
void UpdatePromptOverlay::handleCloseButton()
{
    closeWith (&UpdateManager::hidePrompt);
}

void UpdatePromptOverlay::paint (juce::Graphics& g)
{
    // Kept as a float, unlike the integer centre in resized, so at odd widths the lines and the
    // buttons can differ by half a unit.
    const float cx = (float) getLocalBounds().getX() + (float) getWidth() / 2.0f;
    g.fillAll (Palette::background);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // The two rules frame the body: its tallest text boxes run from 174 to 298, between the lines
    // at 158 and 312, and the buttons start below at 336.
    for (const float y : { 158.0f, 312.0f })
        g.fillRect (cx - 230.0f, y, 460.0f, 1.0f);

    g.setColour (status.state == UpdateState::Error ? Palette::danger : Palette::accent);
    g.setFont (makeUiFont (true, 10.0f, 0.22f));
    g.drawText (titleFor (status.state), box (cx - 200.0f, 78, 400, 18), juce::Justification::centred, true);

    // Without a release version the whole comparison is left out, including the arrow and the
    // current version.
    if (status.release.version.isNotEmpty())
    {
        g.setFont (makeMonoFont (14.0f, 0.04f));
        g.setColour (Palette::textMid);
        // The current version ends at cx - 22 and the new one starts at cx + 22, leaving 44 units
        // for the arrow, which is 20 long.
        g.drawText ("v" + UpdateManager::getCurrentVersion(), box (cx - 140.0f, 104, 118, 22),
                    juce::Justification::centredRight, false);
        g.setColour (Palette::textBright);
        g.drawText ("v" + status.release.version, box (cx + 22.0f, 104, 118, 22), juce::Justification::centredLeft, false);
        g.setColour (Palette::accent);
        g.drawLine (cx - 10.0f, 115.0f, cx + 10.0f, 115.0f, 1.2f);
        g.drawLine (cx + 6.0f, 111.5f, cx + 10.0f, 115.0f, 1.2f);
        g.drawLine (cx + 6.0f, 118.5f, cx + 10.0f, 115.0f, 1.2f);
    }

    // A size of zero or less is treated as unknown and not shown.
    if (status.release.fileSize > 0)
    {
        g.setColour (Palette::textDim.brighter (0.15f));
        g.setFont (makeMonoFont (9.6f, 0.04f));
        g.drawText (mebibytes (status.release.fileSize) + " MB", box (cx - 120.0f, 130, 240, 16),
                    juce::Justification::centred, false);
    }

    paintBody (g, cx);
}

// Fills the space between the two rules according to the state. Each branch sets its own colour
// and font, since paint leaves the graphics context with whatever it used last.
void UpdatePromptOverlay::paintBody (juce::Graphics& g, float cx) const
{
    const auto bodyFont = makeUiFont (false, 12.2f, 0.02f);
    const auto bright = Palette::textBright.withAlpha (0.9f);

    switch (status.state)
    {
        case UpdateState::UpdateAvailable:
        {
            // Release notes take priority; an empty changelog is replaced by a sentence naming the
            // service host.
            const auto notes = status.release.changelog.isNotEmpty()
                                   ? status.release.changelog
                                   : "A new version of Orvan Vesk is ready to install from " + manager.getServiceHost() + ".";
            drawFitted (g, notes, bright, bodyFont, box (cx - 240.0f, 174, 480, 124), juce::Justification::centred, 6);
            break;
        }

        case UpdateState::Downloading:
        case UpdateState::Verifying:
        case UpdateState::Installing:
        {
            const bool downloading = status.state == UpdateState::Downloading;
            // The bar is full while verifying and installing, and empty while downloading with an
            // unknown total, which also avoids a division by zero. The cast prevents integer
            // division, and the limit keeps the bar inside its track if more bytes arrive than
            // announced. With 3145728 of 12582912 bytes the fraction is 0.25 and the bar is 85
            // wide.
            const double fraction = ! downloading ? 1.0
                                    : status.totalBytes > 0
                                        ? juce::jlimit (0.0, 1.0, (double) status.downloadedBytes / (double) status.totalBytes)
                                        : 0.0;
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.fillRect (cx - 170.0f, 228.0f, 340.0f, 2.0f);
            g.setColour (Palette::accent);
            g.fillRect (cx - 170.0f, 228.0f, 340.0f * (float) fraction, 2.0f);

            // The same numbers read "25%   3.0 of 12.0 MB". Without a known total, or after the
            // download, the manager's own status text is shown instead.
            const auto line = downloading && status.totalBytes > 0
                                  ? juce::String (std::lround (fraction * 100.0)) + "%   " + mebibytes (status.downloadedBytes)
                                        + " of " + mebibytes (status.totalBytes) + " MB"
                                  : status.statusText;
            g.setColour (Palette::textMid);
            g.setFont (makeMonoFont (10.5f, 0.04f));
            g.drawText (line, box (cx - 200.0f, 244, 400, 20), juce::Justification::centred, true);
            break;
        }

        case UpdateState::Installed:
            g.setColour (Palette::accent);
            g.setFont (makeMonoFont (10.0f, 0.08f));
            g.drawText ("SHA-256 VERIFIED   VST3 REPLACED", box (cx - 200.0f, 182, 400, 18), juce::Justification::centred, false);
            drawFitted (g,
                        "Orvan Vesk v" + status.release.version + " has been installed automatically.\n\n"
                            "Please restart your DAW to load the updated plugin.",
                        bright, bodyFont, box (cx - 240.0f, 202, 480, 96), juce::Justification::centredTop, 5);
            break;

        // The caption comes from the status, while the instructions depend on canRunInstaller, as
        // the buttons do.
        case UpdateState::SavedToDownloads:
            g.setColour (Palette::accent);
            g.setFont (makeMonoFont (10.0f, 0.08f));
            g.drawText (status.statusText.toUpperCase(), box (cx - 200.0f, 182, 400, 18), juce::Justification::centred, false);
            drawFitted (g,
                        status.canRunInstaller
                            ? "Saved to your Downloads folder.\n\nClose your DAW before running the installer, then reopen your DAW."
                            : "Automatic replacement needed admin permission. Saved to Downloads instead.\n\n"
                              "Close your DAW, copy Orvan Vesk.vst3 to your VST3 folder, and reopen your DAW.",
                        Palette::textBright.withAlpha (0.88f), makeUiFont (false, 12.0f, 0.02f),
                        box (cx - 240.0f, 200, 480, 98), juce::Justification::centredTop, 5);
            break;

        // The error text takes the same box as the release notes but is limited to four lines.
        case UpdateState::Error:
            drawFitted (g, status.statusText, bright, bodyFont, box (cx - 240.0f, 174, 480, 124),
                        juce::Justification::centred, 4);
            break;

        case UpdateState::Idle:
        case UpdateState::Checking:
        case UpdateState::UpToDate:
            break;
    }
}

} // namespace vesk
