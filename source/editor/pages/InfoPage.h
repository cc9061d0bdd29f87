#pragma once

#include "editor/CanvasPanel.h"
#include "editor/DesktopLauncher.h"
#include "update/UpdateStatus.h"

#include <functional>

namespace vesk
{

class EditorConnection;

// The plug-in's version, the update check with its status line, the links and the licence.
class InfoPage : public CanvasPanel
{
public:
    // checkOrReview is the CHECK FOR UPDATES button's action.
    InfoPage (EditorConnection& processor, std::function<void()> checkOrReview);
    ~InfoPage() override;

    // The update manager's last status: the button's text and the status line follow it.
    void showUpdateStatus (const UpdateStatus& status);

    // The licence notice of the page.
    static juce::String licenceNotice();

    // A release is known, installed or saved: the states the page announces.
    static bool isGoodUpdateNews (UpdateState state) noexcept
    {
        return state == UpdateState::UpdateAvailable || state == UpdateState::Installed
               || state == UpdateState::SavedToDownloads;
    }

private:
    void addLink (const char* id, int index, LayoutBox box);
    void paintOwnMarks (juce::Graphics& g) override;

    juce::TextButton& checkUpdatesButton;
    UpdateStatus status;
    DesktopLauncher launcher;
};

} // namespace vesk
