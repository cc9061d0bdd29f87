// The view's running behaviour: its timer, PANIC, the tuning-file dialogs and file drops.
#include "editor/VeskCanvasView.h"

#include "editor/Palette.h"
#include "processor/EditorConnection.h"
#include "update/UpdateManager.h"

namespace vesk
{

namespace
{
juce::Colour panicRestColour()
{
    return Palette::textDim.brighter (0.25f);
}

bool isTuningFileName (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".scl" || extension == ".kbm" || extension == ".tun";
}
} // namespace

void VeskCanvasView::timerCallback()
{
    tick();
}

void VeskCanvasView::tick()
{
    // Host changes of the scale, root or reference follow even while the editor is hidden.
    processor.refreshTuningIfChanged();

    // Copied even while hidden, so that the page never paints an old tuning when it shows.
    const int tuningCounter = processor.getTuningChangeCounter();
    if (tuningCounter != lastTuningCounter)
    {
        lastTuningCounter = tuningCounter;
        tunePage.takeTuning();
        if (viewMode == Tune)
            repaint(); // the chart, its caption and the tuning name
    }

    auto* peer = getPeer();
    if (! isShowing() || peer == nullptr || peer->isMinimised())
        return;

    if (panicFlash > 0.01f)
    {
        panicFlash = panicFlash > 0.25f ? panicFlash - 0.25f : 0.0f;
        auto& panicButton = header.panicButton();
        panicButton.setColour (juce::TextButton::textColourOffId,
                               panicRestColour().interpolatedWith (Palette::danger, panicFlash));
        panicButton.repaint();
        repaint (panicButton.getBounds().expanded (4));
    }

    const int presetCounter = processor.getPresetChangeCounter();
    if (presetCounter != lastPresetCounter)
    {
        lastPresetCounter = presetCounter;
        // Moved elsewhere: the host's program or state now sounds, not the user file.
        currentUserPresetFile = juce::File();
        applyDisplayedPresetNameFromProcessor();
        refreshPresetTitle();
    }

    const int updateCounter = processor.getUpdateManager().getChangeCounter();
    if (updateCounter == lastUpdateCounter)
        return;
    lastUpdateCounter = updateCounter;
    showUpdateStatus (processor.getUpdateManager().getStatus());
}

namespace
{
bool isPendingRelease (UpdateState state)
{
    return state >= UpdateState::UpdateAvailable && state <= UpdateState::SavedToDownloads;
}
} // namespace

void VeskCanvasView::showUpdateStatus (const UpdateStatus& status)
{
    lastStatus = status;
    applyUpdateStatus();
}

void VeskCanvasView::applyUpdateStatus()
{
    const auto state = lastStatus.state;
    const auto& version = lastStatus.release.version;
    auto& updateButton = header.updateButton();

    const bool busyOrDone = state >= UpdateState::Downloading && state <= UpdateState::SavedToDownloads;
    updateButton.setVisible (busyOrDone || (state == UpdateState::UpdateAvailable && ! lastStatus.latestIsDismissed));
    if (state == UpdateState::Installed)
        updateButton.setButtonText ("RESTART");
    else if (isPendingRelease (state) && version.isNotEmpty())
        updateButton.setButtonText ("v" + version);
    else
        updateButton.setButtonText ("UPDATE");

    infoPage.showUpdateStatus (lastStatus);

    if (lastStatus.showPrompt && isPendingRelease (state))
        overlayOpenedByUser = true;
    updateOverlay.setStatus (lastStatus);
    updateOverlay.setVisible (overlayOpenedByUser);
    if (overlayOpenedByUser)
        updateOverlay.toFront (false);
    repaint();
}

void VeskCanvasView::openUpdateOverlay()
{
    overlayOpenedByUser = true;
    updateOverlay.setStatus (lastStatus);
    updateOverlay.setVisible (true);
    updateOverlay.toFront (false);
}

void VeskCanvasView::checkOrReviewUpdates()
{
    if (isPendingRelease (lastStatus.state))
        openUpdateOverlay();
    else
        processor.getUpdateManager().checkForUpdates (true);
}

void VeskCanvasView::closeUpdateOverlay()
{
    overlayOpenedByUser = false;
    updateOverlay.setVisible (false);
    repaint();
}

void VeskCanvasView::triggerPanic()
{
    processor.panic();
    panicFlash = 1.0f;
    header.panicButton().setColour (juce::TextButton::textColourOffId, Palette::danger);
    repaint();
}

//==============================================================================
// Tuning files

void VeskCanvasView::browseTuningFile (const juce::String& patterns, const juce::String& title)
{
    tuningChooser = std::make_unique<juce::FileChooser> (title, juce::File(), patterns, true, false, nullptr);

    // The framework's native chooser moves the process into the dialog's start folder and never
    // moves it back; the host's working directory is not ours to change. The dialog answers with
    // absolute paths, so the folder can be restored at once.
    const auto hostWorkingDirectory = juce::File::getCurrentWorkingDirectory();
    juce::Component::SafePointer<VeskCanvasView> safeThis (this);
    tuningChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [safeThis] (const juce::FileChooser& chooser)
                                {
                                    if (auto* view = safeThis.getComponent())
                                        view->handleTuningFileChosen (chooser);
                                });
    hostWorkingDirectory.setAsCurrentWorkingDirectory();
}

void VeskCanvasView::handleTuningFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();
    if (! file.existsAsFile())
        return;
    processor.loadTuningFile (file);
    repaint();
}

bool VeskCanvasView::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (isTuningFileName (juce::File (path)))
            return true;
    return false;
}

void VeskCanvasView::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlight = true;
    repaint();
}

void VeskCanvasView::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void VeskCanvasView::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlight = false;
    // Only tuning files are read: a folder or any other file of the drop is left untouched.
    for (const auto& path : files)
    {
        const juce::File file (path);
        if (! file.isDirectory() && isTuningFileName (file))
            processor.loadTuningFile (file);
    }
    repaint();
}

} // namespace vesk
