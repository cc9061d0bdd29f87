#pragma once

#include "update/UpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk
{

// The panel that walks the user through an update: the release with its versions, size and
// change notes, the progress of download, verification and installation, and the result, with
// up to three buttons that call the manager. It never polls: the view hands it every new status.
class UpdatePromptOverlay : public juce::Component
{
public:
    UpdatePromptOverlay (UpdateManager& manager, std::function<void()> onClose);
    ~UpdatePromptOverlay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setStatus (const UpdateStatus& newStatus);

    // Called after a close action (the view hides the overlay).
    std::function<void()> onClose;

private:
    void handlePrimaryButton();
    void handleSecondaryButton();
    void handleCloseButton();
    void closeWith (void (UpdateManager::*operation)());
    void paintBody (juce::Graphics& g, float cx) const;

    UpdateManager& manager;
    UpdateStatus status;
    juce::TextButton primaryButton, secondaryButton, closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdatePromptOverlay)
};

} // namespace vesk
